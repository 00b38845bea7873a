#include "shell/DiagnosticReportSender.h"

#include "shell/DiagnosticsLog.h"

#include <crashreport/CrashReporter.h>

namespace shell {

DiagnosticReportSender &DiagnosticReportSender::instance()
{
    static DiagnosticReportSender *sender = new DiagnosticReportSender(
        DiagnosticsLog::instance(), crashreport::CrashReporter::instance());
    return *sender;
}

DiagnosticReportSender::DiagnosticReportSender(DiagnosticsLog &log,
                                               crashreport::CrashReporter &client)
    : m_log(log), m_client(client)
{
}

QCoro::Task<bool> DiagnosticReportSender::send(QString kind)
{
    try {
        const QString text = co_await m_log.readAll();
        if (text.trimmed().isEmpty())
            co_return false;
        QString message = kind == QLatin1String(kCrash)
                              ? QStringLiteral("Diagnostic report (after a crash)")
                              : QStringLiteral("Diagnostic report (manual)");
        crashreport::Attachment attachment;
        attachment.bytes = text.toUtf8();
        attachment.filename = QStringLiteral("diagnostic_log.txt");
        attachment.contentType = QStringLiteral("text/plain");
        // Only the service's acceptance counts: the user is told the report went out only when it
        // did, and a refused or unreachable upload ends in the "check your connection" dialog.
        // A named callback: a temporary one inside the co_await expression is destroyed twice by
        // this compiler.
        const crashreport::ScopeCallback addLog = [attachment](crashreport::Scope &scope) {
            scope.addAttachment(attachment);
        };
        const bool accepted =
            co_await m_client.sendMessage(message, crashreport::Level::Info, addLog);
        co_return accepted;
    } catch (...) {
        co_return false;
    }
}

} // namespace shell
