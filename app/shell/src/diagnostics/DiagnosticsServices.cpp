#include "shell/diagnostics/DiagnosticsServices.h"

#include "shell/DiagnosticReportSender.h"
#include "shell/DiagnosticsLog.h"
#include "shell/DiagnosticsReportingSetting.h"
#include "shell/Errors.h"

#include <crashreport/CrashReporter.h>

namespace shell {

namespace {

QCoro::Task<std::optional<QString>> noWorkspace()
{
    co_return std::nullopt;
}

// Until the OCR cache service is handed in, a clear must not report a success it never had.
QCoro::Task<int> noOcrCacheService(QString)
{
    throw StateError(QStringLiteral("The OCR cache service is not available"));
    co_return 0;
}

} // namespace

DiagnosticsServices &DiagnosticsServices::program()
{
    static DiagnosticsServices *services = [] {
        auto *s = new DiagnosticsServices;
        s->log = &DiagnosticsLog::instance();
        s->reportSender = &DiagnosticReportSender::instance();
        s->crashReporter = &crashreport::CrashReporter::instance();
        // One setting for the run; it loads the stored choice as it is created.
        s->reportingSetting = new DiagnosticsReportingSetting;
        s->ocrCacheFolderId = &noWorkspace;
        s->clearOcrCache = &noOcrCacheService;
        return s;
    }();
    return *services;
}

void DiagnosticsServices::setOcrCacheSteps(
    std::function<QCoro::Task<std::optional<QString>>()> ocrCacheFolderId,
    std::function<QCoro::Task<int>(QString)> clearOcrCache)
{
    DiagnosticsServices &services = program();
    services.ocrCacheFolderId = std::move(ocrCacheFolderId);
    services.clearOcrCache = std::move(clearOcrCache);
}

} // namespace shell
