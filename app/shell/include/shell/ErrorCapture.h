#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>

namespace shell {

// An error the toolkit layer caught itself: an exception that escaped an event handler (build,
// layout, paint, input) on the UI thread.
struct ToolkitError
{
    QString errorText; // the error's own text
    QString context;   // what was being done, for the console ("while delivering Paint to …")
    QString stack;     // empty when none could be taken
};

// Logs "CRASH (Viewhost): <error>\n<stack>", prints the error to the console and starts the crash
// callback. Never throws.
void toolkitErrorHook(const ToolkitError &error) noexcept;

// Logs "CRASH (uncaught): <error>\n<stack>" and starts the crash callback. Returns false (not
// handled), so the caller still prints the error as it would by default. Never throws.
bool uncaughtErrorHook(std::exception_ptr error, const QString &stack) noexcept;

// The crash callback: sends a diagnostic report of kind "crash" only when the preference file
// reads exactly true at this moment. Never throws.
QCoro::Task<void> reportCrash();
// Starts reportCrash without waiting for it.
void startReportCrash() noexcept;

// Guards event delivery on the UI thread: an exception escaping a receiver's event handling is
// caught there, handed to toolkitErrorHook, and the event counts as not handled. The
// QApplication belongs to the host, so the guard hooks in below QApplication::notify.
void installToolkitErrorHook();
// Makes uncaughtErrorHook the handler of errors that escape detached work (launchDetached) and,
// after it, prints them to the console. An exception that would end the process
// (std::terminate) gets its log entry too, and the log is given a moment to reach the disk.
void installUncaughtErrorHook();

// The stack of the caller as text, "null" when none can be taken.
QString currentStackText() noexcept;

} // namespace shell
