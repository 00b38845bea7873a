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
        m_client.captureMessage(
            message, crashreport::Level::Info,
            [&attachment](crashreport::Scope &scope) { scope.addAttachment(attachment); });
        co_return true;
    } catch (...) {
        co_return false;
    }
}

} // namespace shell
