#pragma once

// Runs a coroutine to its end on a local event loop and hands back its value or rethrows its
// exception. (QCoro::waitFor hangs when the task throws.)

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace testsupport {

struct TaskTimedOut : std::runtime_error
{
    TaskTimedOut() : std::runtime_error("task did not finish in time") {}
};

namespace detail {

// What a run's driver writes. It lives on the heap, shared by the run and its driver: after a
// time-out the driver stays suspended on the task, and when the task ends later it finds this
// state (with no loop to stop) instead of the stack of a call that has returned.
template <typename T> struct RunState
{
    QEventLoop *loop = nullptr;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
};

template <typename T>
QCoro::Task<void> driveRun(QCoro::Task<T> task, std::shared_ptr<RunState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->result = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace detail

template <typename T>
T runTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto state = std::make_shared<detail::RunState<T>>();
    {
        QEventLoop loop;
        state->loop = &loop;
        QCoro::Task<void> running = detail::driveRun(std::move(task), state);
        if (!state->done) {
            QTimer::singleShot(limit, &loop, [&loop] { loop.quit(); });
            loop.exec();
        }
        state->loop = nullptr;
    }
    if (!state->done)
        throw TaskTimedOut();
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

// Processes events until pred() holds or the limit passes; returns pred().
template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > limit.count())
            return pred();
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace testsupport
