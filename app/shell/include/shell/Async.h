#pragma once

// Helpers every asynchronous screen action and service uses.
//
// - launchDetached(task): fire-and-forget. The task runs on; an exception it lets out goes to
//   the uncaught-error hook instead of vanishing inside the task.
// - setUncaughtErrorHook(hook): the program's handler of such errors (start-up installs the one
//   that logs "CRASH (uncaught): …" and sends the crash report). Without one, the error is
//   written to the diagnostics log.
// - withTimeout(task, limit, message): the task's result, or TimeoutError when the limit passes
//   first. It runs on and its late result is dropped, so it must end by itself (end of file).
// - ScreenGuard: after every co_await a screen action checks that its screen still exists
//   and stops quietly otherwise:
//       shell::ScreenGuard guard(this);
//       auto rows = co_await load();
//       if (!guard) co_return;

#include "shell/Errors.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace shell {

using UncaughtErrorHook = std::function<void(std::exception_ptr error, QString stack)>;

// Installs the hook (an empty function restores the default: a diagnostics log line).
void setUncaughtErrorHook(UncaughtErrorHook hook);

// Hands an error nobody caught to the hook. Never throws, also when the hook does.
void reportUncaughtError(std::exception_ptr error, const QString &stack = {}) noexcept;

namespace detail {
QCoro::Task<void> runDetached(QCoro::Task<void> task, QString origin);
// The stack text an escaped error is reported with: the stack where it surfaced, then
// "Launched by: <origin>" when the work was given a label.
QString uncaughtStackText(const QString &origin);

template <typename T> QCoro::Task<void> discardResult(QCoro::Task<T> task)
{
    (void)co_await std::move(task);
}
} // namespace detail

// Runs the task without waiting for it. An error escaping it reaches the hook with the stack
// where it surfaced; `origin` (for example "Home: refresh counts") ends that stack text, so a log
// line also says which work was started.
inline void launchDetached(QCoro::Task<void> task, QString origin = {})
{
    // Dropping a running QCoro task leaves the coroutine running; it frees itself at the end.
    (void)detail::runDetached(std::move(task), std::move(origin));
}

template <typename T> void launchDetached(QCoro::Task<T> task, QString origin = {})
{
    launchDetached(detail::discardResult<T>(std::move(task)), std::move(origin));
}

namespace detail {

template <typename T> struct RaceState
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool finished = false; // the awaiter has been given an outcome
    std::coroutine_handle<> waiter;

    void settle()
    {
        finished = true;
        if (auto h = std::exchange(waiter, nullptr))
            h.resume();
    }
};

template <typename T>
QCoro::Task<void> feedRace(QCoro::Task<T> task, std::shared_ptr<RaceState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (!state->finished)
                state->value = true;
        } else {
            auto result = co_await std::move(task);
            if (!state->finished)
                state->value = std::move(result);
        }
    } catch (...) {
        if (!state->finished)
            state->error = std::current_exception();
    }
    if (!state->finished)
        state->settle();
}

template <typename T> struct RaceAwaiter
{
    std::shared_ptr<RaceState<T>> state;
    bool await_ready() const noexcept { return state->finished; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    void await_resume() const noexcept {}
};

} // namespace detail

// The task's outcome, or TimeoutError(message, limit) when `limit` passes first.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit,
                           QString message = QStringLiteral("Future not completed"))
{
    auto state = std::make_shared<detail::RaceState<T>>();
    std::weak_ptr<detail::RaceState<T>> weak = state;
    QTimer::singleShot(limit, [weak, limit, message] {
        if (auto s = weak.lock(); s && !s->finished) {
            s->error = std::make_exception_ptr(TimeoutError(message, limit));
            s->settle();
        }
    });
    (void)detail::feedRace<T>(std::move(task), state);
    detail::RaceAwaiter<T> outcome{state}; // built apart: no braces inside co_await (GCC 12)
    co_await outcome;
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*state->value);
}

// True while the screen (any QObject) still exists.
class ScreenGuard
{
public:
    explicit ScreenGuard(QObject *screen) : m_screen(screen) {}

    bool isShown() const { return !m_screen.isNull(); }
    explicit operator bool() const { return isShown(); }

private:
    QPointer<QObject> m_screen;
};

// Tasks start when they are made; this waits for every one of them and then fails with the
// first failure, so no work is left running unobserved.
QCoro::Task<void> awaitAll(std::vector<QCoro::Task<void>> tasks);

} // namespace shell

// withTimeout cannot stop the task it races: the wrapped work must end by itself, each request
// it makes bounded by its own transport, or the caller cancels what is left. The callers and
// how their work ends:
//   - OnboardingState::finishSteps (the project's storage set-up, setupLimit): every Google
//     request goes through AuthorisedHttpClient, whose transport bounds each answer (40 s and
//     1 s per 100 KiB sent); the token refresh before it is bounded too (refreshWithin); while
//     the work runs on, Finish stays off (m_storageRunning).
//   - ItemSuggestionService::requestText (requestBound): the cloud function call gets the same
//     bound for its transport's head and body (CloudFunctionClient::call).
//   - OcrEnginePair::run (cloudRequestBound): the cloud OCR call's transport is bounded the
//     same way (cloudOcrFunctionCall).
//   - attemptPage in OcrPageLoop.cpp (pageBound): the attempt is cancelled (abandon(): no local
//     program starts after it), and a local program already running is killed at its own
//     programBound.
