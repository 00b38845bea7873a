#pragma once

// A lost response is a failed spreadsheet call that leaves open whether the service carried it
// out: a time-out, or a transport failure (refused, reset or closed connection). Every other
// failure (an error status, a malformed reply, a programming error) is real and never retried.

#include "shell/DiagnosticsLog.h"
#include "shell/Errors.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace workspace {

// Runs the operation; after a lost response logs "<label>: lost response (<failure>) —
// retrying once", waits `delay` and runs it once more. Any other failure, and any failure of
// the second run, reaches the caller.
template <typename T>
QCoro::Task<T> retryOnceOnLostResponse(std::function<QCoro::Task<T>()> operation, QString label,
                                       std::chrono::milliseconds delay)
{
    std::exception_ptr lost;
    try {
        co_return co_await operation();
    } catch (...) {
        if (!shell::isLostResponse(std::current_exception()))
            throw;
        lost = std::current_exception();
    }
    shell::DiagnosticsLog::instance().append(label + QStringLiteral(": lost response (") +
                                             shell::errorText(lost) +
                                             QStringLiteral(") — retrying once"));
    co_await QCoro::sleepFor(delay);
    co_return co_await operation();
}

} // namespace workspace
