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
        const QString message = kind == QLatin1String(kCrash)
                                    ? QStringLiteral("Diagnostic report (after a crash)")
                                    : QStringLiteral("Diagnostic report (manual)");
        crashreport::Attachment attachment;
        attachment.bytes = text.toUtf8();
        attachment.filename = QStringLiteral("diagnostic_log.txt");
        attachment.contentType = QStringLiteral("text/plain");
        const QString eventId = m_client.captureMessage(
            message, crashreport::Level::Info,
            [&attachment](crashreport::Scope &scope) { scope.addAttachment(attachment); });
        // No event id: the client took nothing (no service address in this build, or the service
        // asked us to wait), so the user must not be told the report went out.
        co_return !eventId.isEmpty();
    } catch (...) {
        co_return false;
    }
}

} // namespace shell
