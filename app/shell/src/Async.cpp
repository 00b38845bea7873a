#include "shell/Async.h"

#include "shell/DiagnosticsLog.h"
#include "shell/ErrorCapture.h"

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

QString uncaughtStackText(const QString &origin)
{
    // A C++ error carries no stack of its own: the stack where it surfaced here runs through the
    // coroutines that passed it on, which says more than the label alone. The label stays as the
    // last line, naming the work that was started.
    QString stack = currentStackText();
    if (!origin.isEmpty())
        stack += QStringLiteral("\nLaunched by: ") + origin;
    return stack;
}

QCoro::Task<void> runDetached(QCoro::Task<void> task, QString origin)
{
    try {
        co_await std::move(task);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        reportUncaughtError(error, uncaughtStackText(origin));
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
