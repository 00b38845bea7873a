#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace crashreport {
class CrashReporter;
}

namespace shell {

class DiagnosticsLog;

// Sends the whole diagnostics log as one event of the crash-report client: the message names why
// ("after a crash" or "manual"), and the log rides along as "diagnostic_log.txt" for that event
// only, with the user and breadcrumbs the client holds. It does not look at the opt-in: the crash
// callback checks that before calling.
class DiagnosticReportSender
{
public:
    static constexpr const char *kCrash = "crash";
    static constexpr const char *kManual = "manual";

    // The program's sender, over the program's log and client.
    static DiagnosticReportSender &instance();

    DiagnosticReportSender(DiagnosticsLog &log, crashreport::CrashReporter &client);

    // Completes once the upload has ended: true when the service accepted the report; false for an
    // all-blank log (nothing is sent), when the client sends nothing (disabled, or paused by the
    // service), when the service refused it or could not be reached, and on any error. Never
    // throws.
    QCoro::Task<bool> send(QString kind);

private:
    DiagnosticsLog &m_log;
    crashreport::CrashReporter &m_client;
};

} // namespace shell
