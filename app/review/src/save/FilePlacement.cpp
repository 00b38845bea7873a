/*
 * Moves a saved receipt's Drive file into the folder of its year under a new name, or marks a file
 * with a name prefix through flagSavedInboxFile. placeReceiptFile checks that the workspace,
 * settings and folders are there, finds or creates the year folder, moves the file with retries
 * and then clears cached data. A failure along that path is logged and returned in the result
 * rather than thrown, so callers must read ok.
 */
#include "review/save/FilePlacement.h"

#include <intake/prescan/PreScan.h>
#include <intake/ProcessedFileNaming.h>
#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>
#include <workspace/cashbook/YearTabs.h>

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <stdexcept>

namespace review {

namespace {

const QString kProcessedReceipts = QStringLiteral("Processed Receipts");

void logLine(const intake::ReceiptDeleteServices &services, const QString &line)
{
    if (services.log)
        services.log(line);
    else
        shell::DiagnosticsLog::instance().append(line);
}

QCoro::Task<void> pause(const FilePlacementOptions &options, std::chrono::milliseconds wait)
{
    if (options.sleep)
        co_await options.sleep(wait);
    else
        co_await QCoro::sleepFor(wait);
}

// Raised for the placements that cannot start; caught below like any Drive failure.
struct PlacementNotPossible : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

} // namespace

QCoro::Task<FilePlacementResult> placeReceiptFile(intake::ReceiptDeleteServices services,
                                                  workspace::ReceiptEntry entry, QString fileId,
                                                  bool isPdf, FilePlacementOptions options)
{
    FilePlacementResult result;
    result.fileId = fileId;
    try {
        // An unset callback counts as missing data: it yields nullopt, and the check below turns
        // that into PlacementNotPossible.
        const std::optional<workspace::AppWorkspace> ws =
            services.workspace ? services.workspace() : std::nullopt;
        const std::optional<shell::RegionConfig> config =
            services.regionConfig ? services.regionConfig() : std::nullopt;
        if (!ws || !config || !services.drive)
            throw PlacementNotPossible("the workspace and its settings haven't loaded yet");
        const QString processed = ws->subfolderIds.value(kProcessedReceipts);
        const QString inbox = ws->subfolderIds.value(intake::kInboxFolderName);
        if (processed.isEmpty() || inbox.isEmpty())
            throw PlacementNotPossible(
                "the workspace has no \"Processed Receipts\" or inbox folder");
        if (fileId.isEmpty())
            throw PlacementNotPossible("the receipt has no file to file");

        const QString yearFolder = co_await services.drive->findOrCreateFolder(
            workspace::yearTabName(entry.date, *config), processed);
        // The current name feeds the new one and goes into the result at once, so a move that
        // fails later still reports it. A failure before this line leaves it unset.
        result.fileName = co_await services.drive->getFileName(fileId);
        const QString newName = intake::formatProcessedFileName(entry, result.fileName, isPdf);

        const int attempts = std::max(1, options.timings.attempts);
        for (int attempt = 1;; ++attempt) {
            std::exception_ptr failure;
            try {
                co_await services.drive->moveReplacingParents(fileId, yearFolder, newName);
            } catch (...) {
                // C++ forbids co_await inside a catch handler, so the exception is parked here and
                // the folder check and the wait run after the block.
                failure = std::current_exception();
            }
            if (!failure)
                break;
            bool there = false;
            try {
                // An error doesn't prove that the move failed: the request may have gone through
                // and only its answer been lost. Finding the file in the year folder counts as
                // success; if this lookup fails too, the file counts as not moved.
                there = co_await services.drive->isInFolder(fileId, yearFolder);
            } catch (...) {
                there = false;
            }
            if (there) {
                logLine(services, QStringLiteral("Save: file=") + fileId +
                                      QStringLiteral(" — move answer lost, file is already in "
                                                     "its year folder"));
                break;
            }
            if (attempt >= attempts)
                std::rethrow_exception(failure);
            // The wait grows with each failed try: with attempts = 3 it is one retryStep, then
            // two, and the third failure is rethrown above without a wait.
            co_await pause(options, options.timings.retryStep * attempt);
        }

        // The caches are cleared only once the move has succeeded. The removals are launched
        // without being awaited, so the result doesn't wait for them.
        if (services.ocrCache && !ws->ocrCacheFolderId.isEmpty())
            shell::launchDetached(services.ocrCache->remove(ws->ocrCacheFolderId, fileId),
                                  QStringLiteral("Save: OCR cache"));
        if (services.fileCache)
            shell::launchDetached(services.fileCache->remove(fileId),
                                  QStringLiteral("Save: receipt file cache"));
        if (services.refreshProcessedCount)
            services.refreshProcessedCount();
        result.ok = true;
    } catch (...) {
        const QString error = shell::errorText(std::current_exception());
        logLine(services, QStringLiteral("Save: file=") + fileId +
                              QStringLiteral(" — move to Processed failed after retries: ") +
                              error);
        result.ok = false;
        result.error = error;
        result.stackTrace = shell::currentStackText();
        result.exception = std::current_exception();
    }
    co_return result;
}

QCoro::Task<void> flagSavedInboxFile(intake::ReceiptDeleteServices services, QString fileId,
                                     QString name)
{
    // A name that already carries the prefix is left alone, so repeated calls don't stack
    // prefixes.
    if (name.isEmpty() || name.startsWith(intake::kAlreadySavedPrefix) || !services.drive)
        co_return;
    try {
        co_await services.drive->renameFile(fileId, intake::kAlreadySavedPrefix + name);
    } catch (...) {
        // The failure ends here as a log line, so a caller can't tell from the task that the file
        // kept its old name.
        logLine(services, QStringLiteral("Flagging file=") + fileId +
                              QStringLiteral(" for manual review failed: ") +
                              shell::errorText(std::current_exception()));
    }
}

} // namespace review
