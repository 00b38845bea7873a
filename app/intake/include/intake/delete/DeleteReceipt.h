#pragma once

// Deleting the receipt on show in the process-receipt screen: the inbox file goes to "Rubbish"
// (from where it can be restored), unless a saved cashbook row already names it; such a file
// is filed into "Processed Receipts" under that row's processed name instead, since a row
// pointing into Rubbish would lose its receipt. Either way the file's local caches go and the
// Home counts are refreshed.

#include "intake/ocr/OcrCacheService.h"
#include "intake/ProcessedFileNaming.h"

#include <shell/RegionConfig.h>
#include <shell/caches/ReceiptFileCache.h>
#include <state/Container.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace intake {

// The prefix an earlier save gave an inbox file whose row was written but whose move failed:
// warning sign, space, "ALREADY SAVED", space, em dash, space. 18 UTF-16 units.
inline const QString kAlreadySavedPrefix = QStringLiteral("⚠ ALREADY SAVED — ");
inline constexpr qsizetype kAlreadySavedPrefixLength = 18;

inline const QString kDeletingReceiptMessage = QStringLiteral("Deleting receipt…");

// What a delete works with. The screen hands it over when the delete starts; the delete keeps
// it to the end, so the counters and counts still hear of a move that finishes after the
// screen has closed. Empty functions and pointers are skipped (a missing cashbook means a
// flagged file's own row is not looked up).
struct ReceiptDeleteServices
{
    std::shared_ptr<workspace::DriveGateway> drive;
    std::shared_ptr<workspace::CashbookService> cashbook;
    std::shared_ptr<OcrCacheService> ocrCache;
    std::shared_ptr<shell::ReceiptFileCache> fileCache;
    // Current values: none while loading or missing. Never awaited.
    std::function<std::optional<workspace::AppWorkspace>()> workspace;
    std::function<std::optional<shell::RegionConfig>()> regionConfig;
    // ReceiptRefreshTicks: the first counter (a file filed as saved) and the third (a file
    // moved to Rubbish).
    std::function<void()> bumpSaved;
    std::function<void()> bumpThird;
    // The Home "Processed" and "Deleted" counts.
    std::function<void()> refreshProcessedCount;
    std::function<void()> refreshDeletedCount;
    // The "Delete: " lines; the diagnostics log when empty.
    std::function<void(const QString &)> log;
};

// The services of the app's providers: the current Drive gateway, the app's cashbook service,
// the OCR cache and the receipt file cache, the current workspace and regional settings, and
// the ReceiptRefreshTicks bumps (saved; deleted for the Rubbish path). The Home counts live
// above intake, so the screen adds those. The container must outlive the functions (the
// app-wide one lives for the run).
ReceiptDeleteServices receiptDeleteServicesOf(state::ProviderContainer &container);

// What the delete needs of the process-receipt screen. The screen widget and the object
// implementing this share one life: once the widget is destroyed the delete calls nothing
// here again.
class ReceiptDeleteScreen : public CurrentReceiptFile
{
public:
    // The screen: the parent of the delete's dialogs; the delete stops once it has gone.
    virtual QWidget *screenWidget() = 0;
    // The entry on show leaves the queue (skipCurrent false) and the next one is shown.
    virtual QCoro::Task<void> advanceOrFinish(bool skipCurrent) = 0;
    virtual ReceiptDeleteServices deleteServices() = 0;
};

// Whether the saved record names the file as its source or its processed file.
bool recordNamesFile(const workspace::ReceiptEntry &record, const QString &fileId);

// Deletes the file on show; `record` is the saved row the new receipt duplicates, when the
// delete comes from the duplicate warning. Never throws. The branches:
// - a saved row names the file (the record given, or for a file flagged "⚠ ALREADY SAVED — "
//   its own row, looked up by file id in the year tabs newest first): it is filed into
//   "Processed Receipts" under that row's name, the first counter rises and the queue moves
//   on; when that fails a message says why and the receipt stays on screen;
// - a flagged file whose row is not found but a record is given: filed under that record's
//   name as above, falling back to Rubbish when it cannot be;
// - otherwise it goes to Rubbish behind the "Deleting receipt…" dialog; only a move that
//   succeeded raises the third counter, drops the caches, refreshes "Deleted" and moves on.
//   Without a workspace or a "Rubbish" folder, or when the move fails, a message says why
//   and the receipt stays on screen.
// Once the screen has gone nothing more is moved and the queue is left alone.
QCoro::Task<void> deleteReceipt(ReceiptDeleteScreen &screen,
                                std::optional<workspace::ReceiptEntry> record);

// Files the inbox file into the record's year folder inside "Processed Receipts" under the
// record's processed name (the flag prefix left out of the source name), drops its caches and
// refreshes "Processed". False when the workspace, that folder or the settings are missing,
// or on any failure (logged). Never throws.
QCoro::Task<bool> recoverAlreadySavedFile(ReceiptDeleteServices services,
                                          workspace::ReceiptEntry record, QString fileId,
                                          QString fileName, bool isPdf);
QCoro::Task<bool> recoverAlreadySavedFile(ReceiptDeleteScreen &screen,
                                          workspace::ReceiptEntry record, QString fileId,
                                          QString fileName);

// The first saved row, in the newest year tab that has one, whose source or processed file is
// the file; none without a cashbook, workspace or settings, and on any failure (logged).
QCoro::Task<std::optional<workspace::ReceiptEntry>>
findSavedRowNamingFile(ReceiptDeleteServices services, QString fileId);

} // namespace intake
