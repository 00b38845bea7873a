#include "shell/Async.h"

#include "shell/DiagnosticsLog.h"

namespace shell {

namespace {

UncaughtErrorHook &installedHook()
{
    static UncaughtErrorHook hook;
    return hook;
}

} // namespace

void setUncaughtErrorHook(UncaughtErrorHook hook)
{
    installedHook() = std::move(hook);
}

void reportUncaughtError(std::exception_ptr error, const QString &stack) noexcept
{
    try {
        // A copy, so a hook that replaces itself while it runs stays valid.
        const UncaughtErrorHook hook = installedHook();
        if (hook) {
            hook(error, stack);
            return;
        }
        DiagnosticsLog::instance().append(QStringLiteral("CRASH (uncaught): ") + errorText(error) +
                                          QLatin1Char('\n') +
                                          (stack.isEmpty() ? QStringLiteral("null") : stack));
    } catch (...) {
        // The hook is the last line: nothing is left to tell.
    }
}

namespace detail {

QCoro::Task<void> runDetached(QCoro::Task<void> task, QString origin)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUncaughtError(std::current_exception(), origin);
    }
}

} // namespace detail

QCoro::Task<void> awaitAll(std::vector<QCoro::Task<void>> tasks)
{
    std::exception_ptr first;
    for (auto &task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

} // namespace shell
