#pragma once

// The error panel's report: what "Copy full details" puts on the clipboard, for one failure or
// for several at once.

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <vector>

class QWidget;

namespace shell {

// At most this many lines of a stack trace go into a report.
inline constexpr int kReportStackLines = 25;

// The stack text cut to its first 25 lines, followed by "\n… (<n> more lines truncated)" when
// longer; 25 lines or fewer come back unchanged.
QString cutStackText(const QString &stack);

// The name of the error's type as the report shows it ("TimeoutError", "PlatformException");
// "Null" without an error.
QString errorTypeName(const std::exception_ptr &error);

// The running system's product name and build, "<product name> (build <build>)", read anew each
// time; "unavailable (<error>)" when it cannot be read.
QCoro::Task<QString> deviceDescription();

// The report of one failure: context, error type and text, the device and the cut stack trace,
// each line ended by "\n".
QCoro::Task<QString> buildErrorReport(QString contextLabel, std::exception_ptr error,
                                      QString stackTrace);

struct FailedItem
{
    QString label;
    std::exception_ptr error;
    QString stackTrace;
};

// The reports of every failed item, built together and joined by a line of 40 hyphens, put on
// the clipboard with the snack message "Failure details copied to clipboard" once all are done,
// only while `screen` is still there.
QCoro::Task<void> copyFailureDetails(QWidget *screen, std::vector<FailedItem> items);

// The separator between the reports of copyFailureDetails.
QString failureReportSeparator();

} // namespace shell
