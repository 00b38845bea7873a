#include "shell/ErrorCapture.h"

#include "shell/Async.h"
#include "shell/DiagnosticReportSender.h"
#include "shell/DiagnosticsLog.h"
#include "shell/Errors.h"
#include "shell/PreferenceFiles.h"

#include <crashreport/StackTrace.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaEnum>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace shell {

namespace {

constexpr std::chrono::milliseconds kTerminateLogDrain{1000};

std::terminate_handler g_previousTerminate = nullptr;

QString nullIfEmpty(const QString &stack)
{
    return stack.isEmpty() ? QStringLiteral("null") : stack;
}

QString describeDelivery(QObject *receiver, QEvent *event)
{
    const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    QString text = QStringLiteral("while delivering ") +
                   (type ? QString::fromLatin1(type) : QString::number(int(event->type()))) +
                   QStringLiteral(" to ") +
                   QString::fromLatin1(receiver->metaObject()->className());
    if (!receiver->objectName().isEmpty())
        text += QStringLiteral(" \"") + receiver->objectName() + QLatin1Char('"');
    return text;
}

// Runs before Qt delivers an event. On the UI thread it delivers the event itself inside a try
// block and reports it as delivered, so Qt's own delivery is skipped; an escaping exception
// becomes a toolkit error and the event counts as not handled. Events of other threads take
// Qt's normal way. Delivering here skips Qt's per-delivery scope count, which only dates
// deleteLater() requests; those then count from the event loop alone, which defers a deletion
// requested inside nested deliveries to the same loop that would otherwise run it, never sooner.
bool guardedEventDelivery(void **data)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    auto *receiver = static_cast<QObject *>(data[0]);
    auto *event = static_cast<QEvent *>(data[1]);
    auto *result = static_cast<bool *>(data[2]);
    if (!receiver || !event || !result)
        return false;
    try {
        *result = app->notify(receiver, event);
    } catch (...) {
        ToolkitError error;
        error.errorText = errorText(std::current_exception());
        error.context = describeDelivery(receiver, event);
        error.stack = currentStackText();
        toolkitErrorHook(error);
        *result = false;
    }
    return true;
}

[[noreturn]] void terminateWithLog()
{
    if (std::exception_ptr error = std::current_exception()) {
        DiagnosticsLog::instance().append(QStringLiteral("CRASH (uncaught): ") + errorText(error) +
                                          QLatin1Char('\n') + currentStackText());
        DiagnosticsLog::instance().drain(kTerminateLogDrain);
    }
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}

} // namespace

QString currentStackText() noexcept
{
    try {
        // Drop this function's own frame.
        return nullIfEmpty(crashreport::StackTrace::current(1).toString());
    } catch (...) {
        return QStringLiteral("null");
    }
}

void toolkitErrorHook(const ToolkitError &error) noexcept
{
    try {
        const QString stack = nullIfEmpty(error.stack);
        DiagnosticsLog::instance().append(QStringLiteral("CRASH (Viewhost): ") + error.errorText +
                                          QLatin1Char('\n') + stack);
        // The toolkit's own presentation: the console, nothing shown to the user.
        std::fprintf(stderr, "Exception caught by the event dispatcher %s:\n%s\n%s\n",
                     qUtf8Printable(error.context), qUtf8Printable(error.errorText),
                     qUtf8Printable(stack));
        std::fflush(stderr);
    } catch (...) {
    }
    startReportCrash();
}

bool uncaughtErrorHook(std::exception_ptr error, const QString &stack) noexcept
{
    try {
        DiagnosticsLog::instance().append(QStringLiteral("CRASH (uncaught): ") + errorText(error) +
                                          QLatin1Char('\n') + nullIfEmpty(stack));
    } catch (...) {
    }
    startReportCrash();
    return false;
}

QCoro::Task<void> reportCrash()
{
    try {
        const std::optional<bool> consent = co_await readDiagnosticsReportingPreference();
        // Only an explicit yes: false, an empty or missing file all mean no report.
        if (consent.value_or(false)) {
            QString kind = QString::fromLatin1(DiagnosticReportSender::kCrash);
            co_await DiagnosticReportSender::instance().send(std::move(kind));
        }
    } catch (...) {
    }
}

void startReportCrash() noexcept
{
    try {
        // reportCrash swallows its own errors, so dropping the task loses nothing.
        reportCrash();
    } catch (...) {
    }
}

void installToolkitErrorHook()
{
    static const bool installed =
        QInternal::registerCallback(QInternal::EventNotifyCallback, &guardedEventDelivery);
    Q_UNUSED(installed);
}

void installUncaughtErrorHook()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    setUncaughtErrorHook([](std::exception_ptr error, QString stack) {
        if (!uncaughtErrorHook(error, stack)) {
            // Not handled: the default report, on the console.
            std::fprintf(stderr, "Unhandled exception:\n%s\n%s\n", qUtf8Printable(errorText(error)),
                         qUtf8Printable(stack.isEmpty() ? QStringLiteral("null") : stack));
            std::fflush(stderr);
        }
    });
    g_previousTerminate = std::set_terminate(&terminateWithLog);
}

} // namespace shell
