#pragma once

// Runs a task to its end on a local event loop and gives its result (or rethrows its failure):
// the benchmarks drive the app's coroutines from plain timed loops.

#include <QCoro/QCoroTask>

#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace benchsupport {

template <typename T> T run(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    bool done = false;
    auto driver = [&]() -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(task);
            else
                result = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = driver();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace benchsupport
