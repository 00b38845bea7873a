/*
 * Builds the plain-text report of a failure and copies one or several such reports to the
 * clipboard. buildErrorReport first waits for the device description, which is read on a pool
 * thread, and then joins the context, the exception's type and text, and a shortened stack.
 * copyFailureDetails does this for a list of failures and joins the results.
 */
#include "shell/screens/ErrorReport.h"

#include "shell/Errors.h"
#include "shell/widgets/SnackMessage.h"

#include <QClipboard>
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>
#include <QSysInfo>
#include <QWidget>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace shell {

namespace {

// "shell::auth::AuthError" → "AuthError": the namespaces say nothing to the reader.
QString demangledName(const std::type_info &type)
{
    int status = 0;
    // __cxa_demangle returns a buffer made with malloc, so it is released with free. If it fails,
    // the raw type name is used.
    std::unique_ptr<char, void (*)(void *)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    QString text = QString::fromUtf8(status == 0 && name ? name.get() : type.name());
    const qsizetype templateStart = text.indexOf(QLatin1Char('<'));
    // The search runs backwards from the template bracket, so scopes inside the arguments are
    // ignored: "a::Box<b::C>" becomes "Box<b::C>". Without a bracket it starts at the end.
    const qsizetype lastScope =
        text.lastIndexOf(QStringLiteral("::"), templateStart < 0 ? -1 : templateStart);
    if (lastScope >= 0)
        text = text.mid(lastScope + 2);
    return text;
}

QString readDeviceDescription()
{
    const QString product = QSysInfo::prettyProductName();
    const QString build = QSysInfo::kernelVersion();
    if (product.isEmpty())
        throw StateError(QStringLiteral("The system did not name its product."));
    return QStringLiteral("%1 (build %2)").arg(product, build.isEmpty() ? QStringLiteral("?")
                                                                        : build);
}

} // namespace

// Keeps the first kReportStackLines lines; a stack three lines longer ends with "… (3 more lines
// truncated)".
QString cutStackText(const QString &stack)
{
    const QStringList lines = stack.split(QLatin1Char('\n'));
    if (lines.size() <= kReportStackLines)
        return stack;
    return lines.mid(0, kReportStackLines).join(QLatin1Char('\n')) + QStringLiteral("\n… (") +
           QString::number(lines.size() - kReportStackLines) +
           QStringLiteral(" more lines truncated)");
}

QString errorTypeName(const std::exception_ptr &error)
{
    if (!error)
        return QStringLiteral("Null");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // typeid on a reference to a polymorphic class gives the thrown type, not std::exception.
        return demangledName(typeid(e));
    } catch (...) {
        // An exception without the std::exception base can only be named through the C++ runtime,
        // and only while it is being handled.
        const std::type_info *type = abi::__cxa_current_exception_type();
        return type ? demangledName(*type) : QStringLiteral("Unknown");
    }
}

QCoro::Task<QString> deviceDescription()
{
    // Read off the UI thread: the system's answer may take a moment.
    QFuture<QString> reading = QtConcurrent::run([]() -> QString {
        // Caught inside the worker, a failed read becomes text in the report instead of an
        // exception at the co_await.
        try {
            return readDeviceDescription();
        } catch (...) {
            return QStringLiteral("unavailable (") + errorText(std::current_exception()) +
                   QStringLiteral(")");
        }
    });
    co_return co_await reading;
}

// The parameters are values because they are used after the first suspension, when a caller's
// references might be gone.
QCoro::Task<QString> buildErrorReport(QString contextLabel, std::exception_ptr error,
                                      QString stackTrace)
{
    const QString device = co_await deviceDescription();
    QString report;
    report += QStringLiteral("Context: ") + contextLabel + QLatin1Char('\n');
    report += QStringLiteral("Error type: ") + errorTypeName(error) + QLatin1Char('\n');
    report += QStringLiteral("Error: ") + errorText(error) + QLatin1Char('\n');
    report += QLatin1Char('\n');
    report += QStringLiteral("Device: ") + device + QLatin1Char('\n');
    report += QLatin1Char('\n');
    report += QStringLiteral("Stack trace:") + QLatin1Char('\n');
    report += cutStackText(stackTrace) + QLatin1Char('\n');
    co_return report;
}

QString failureReportSeparator()
{
    return QStringLiteral("\n\n") + QString(40, QLatin1Char('-')) + QStringLiteral("\n\n");
}

QCoro::Task<void> copyFailureDetails(QWidget *screen, std::vector<FailedItem> items)
{
    QPointer<QWidget> guard(screen);
    // Each report is started before any is awaited, so the device reads run side by side.
    std::vector<QCoro::Task<QString>> running;
    running.reserve(items.size());
    for (const FailedItem &item : items)
        running.push_back(buildErrorReport(item.label, item.error, item.stackTrace));
    // Awaiting in list order keeps the reports in the order of the items, whichever finishes
    // first.
    QStringList reports;
    for (auto &task : running)
        reports.append(co_await std::move(task));
    // If the screen was destroyed during the wait, the clipboard is left as it was.
    if (!guard)
        co_return;
    QGuiApplication::clipboard()->setText(reports.join(failureReportSeparator()));
    if (guard)
        showSnackMessage(guard, QStringLiteral("Failure details copied to clipboard"));
}

} // namespace shell
