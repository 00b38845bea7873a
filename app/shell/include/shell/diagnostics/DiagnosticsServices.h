#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace crashreport {
class CrashReporter;
}

namespace shell {

class DiagnosticReportSender;
class DiagnosticsLog;
class DiagnosticsReportingSetting;

// What the diagnostics screen works with. The program's set (program()) is over the program's
// log, report sender, crash-report client and opt-in setting; the two OCR-cache steps come from
// the workspace and the receipt intake, which the shell cannot see, so they are handed in at
// start-up (setOcrCacheSteps). Tests build their own set.
struct DiagnosticsServices
{
    DiagnosticsLog *log = nullptr;
    DiagnosticReportSender *reportSender = nullptr;
    crashreport::CrashReporter *crashReporter = nullptr;
    DiagnosticsReportingSetting *reportingSetting = nullptr;

    // Waits for the workspace and yields its OCR cache folder id; none without a workspace.
    std::function<QCoro::Task<std::optional<QString>>()> ocrCacheFolderId;
    // Empties the OCR cache (this device's and the Drive folder's); the count trashed in Drive.
    std::function<QCoro::Task<int>(QString ocrCacheFolderId)> clearOcrCache;

    // The program's services. Until setOcrCacheSteps has run, there is no workspace to clear.
    static DiagnosticsServices &program();
    static void
    setOcrCacheSteps(std::function<QCoro::Task<std::optional<QString>>()> ocrCacheFolderId,
                     std::function<QCoro::Task<int>(QString)> clearOcrCache);
};

} // namespace shell
