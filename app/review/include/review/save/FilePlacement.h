#pragma once

// Filing a saved receipt's file: out of the inbox into its year folder inside "Processed
// Receipts" under its processed name, and the flag an inbox file gets when that could not be
// done, so the next look at the inbox shows it was saved.

#include <intake/delete/DeleteReceipt.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace review {

struct FilePlacementResult
{
    bool ok = false;
    QString fileId;
    QString fileName; // the name before the move; "" when unknown
    std::optional<QString> error;      // none when ok
    std::optional<QString> stackTrace; // none when ok
    std::exception_ptr exception;      // the failure itself, for the error panel's wording
};

struct FilePlacementTimings
{
    int attempts = 3;
    // Before attempt n + 1 the placement waits n times this (2 s, then 4 s).
    std::chrono::milliseconds retryStep{2000};
};

struct FilePlacementOptions
{
    FilePlacementTimings timings;
    // A real timer when empty; tests pass their own.
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> sleep;
};

// Files the receipt: the year folder of the entry's date (found or created), the file's
// current name, the processed name, then up to `attempts` moves; a failed move counts as done
// when the file already lies in the year folder (a move whose answer was lost). On success the
// file's OCR cache entry and cached copy are dropped and "Processed" refreshed. A missing
// workspace, settings or folder is a failed placement: the file stays in the inbox and the
// caller flags it. Never throws.
QCoro::Task<FilePlacementResult> placeReceiptFile(intake::ReceiptDeleteServices services,
                                                  workspace::ReceiptEntry entry, QString fileId,
                                                  bool isPdf, FilePlacementOptions options);

// Renames the inbox file "⚠ ALREADY SAVED — <name>" unless the name is empty or already
// flagged. A failure is logged and swallowed.
QCoro::Task<void> flagSavedInboxFile(intake::ReceiptDeleteServices services, QString fileId,
                                     QString name);

} // namespace review
