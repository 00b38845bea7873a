#pragma once

// What happens to a saved receipt opened again: after a corrected save its file is moved and
// renamed to match the new record and the old rows are deleted (the new rows are already
// appended); when that half fails the file gets a "needs review" prefix so the user can find
// it. Deleting removes the receipt's rows (its own and its linked expenses') and moves the
// file to "Rubbish".

#include "review/save/FilePlacement.h"

#include <shell/RegionConfig.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace review {

inline const QString kNeedsReviewPrefix = QStringLiteral("NEEDS REVIEW — reprocess incomplete — ");
inline const QString kWorkspaceNotResolved = QStringLiteral("Workspace not resolved.");

struct ReprocessServices
{
    std::shared_ptr<workspace::DriveGateway> drive;
    std::shared_ptr<workspace::CashbookService> cashbook;
    // Awaited: a value still loading is waited for, none means missing.
    std::function<QCoro::Task<std::optional<workspace::AppWorkspace>>()> workspace;
    std::function<QCoro::Task<std::optional<shell::RegionConfig>>()> regionConfig;
    // The diagnostics log when empty.
    std::function<void(const QString &)> log;

    void append(const QString &line) const;
};

// The old rows of one opened receipt, deleted one at a time and remembered, so a retry after a
// failure part-way neither fails on a row already gone nor leaves one behind. A row whose
// delete failed once and is then not found counts as deleted (its answer was lost); a row
// never tried that is not found is an error.
class OldRowRemoval
{
public:
    QCoro::Task<void> remove(workspace::CashbookService &cashbook, QString referenceListsId,
                             QString cashbookId, QString rowId, QString tab);
    bool wasDeleted(const QString &rowId) const { return m_deleted.contains(rowId); }
    const QSet<QString> &deleted() const { return m_deleted; }

private:
    QSet<QString> m_deleted;
    QSet<QString> m_tried;
};

// The receipt opened again: its saved record, the tab it was read from, its linked expenses.
struct ReprocessRecord
{
    workspace::ReceiptEntry saved;
    QString sourceTab;
    QList<workspace::ReceiptEntry> linked;
};

// File first (its year folder found or created, renamed when the new record calls for another
// name), then the old main row and each linked row, in order. Never throws: a failure is
// logged and answered with the file's name as read before the move.
QCoro::Task<FilePlacementResult> refileReprocessedReceipt(ReprocessServices services,
                                                          std::shared_ptr<OldRowRemoval> removal,
                                                          ReprocessRecord record,
                                                          workspace::ReceiptEntry newRecord);

// Puts the prefix in front of the name, once. Nothing without an id or a name; a failure is
// logged and swallowed.
QCoro::Task<void> flagNeedsReview(ReprocessServices services, QString fileId, QString name);

// The confirmation's title and text for the linked records about to go with the receipt.
QString deleteConfirmTitle(qsizetype linkedCount);
QString deleteConfirmText(const QList<workspace::ReceiptEntry> &linked,
                          const std::optional<shell::RegionConfig> &region);

// What a delete did, for the closing message.
struct DeleteOutcome
{
    bool fileMoved = false;
    bool hadFile = false;
    qsizetype rowsRemoved = 0;
};
// "Receipt deleted"'s text, true to what happened to the file.
QString receiptDeletedText(const DeleteOutcome &outcome);

// The rows (main, then linked, from the source tab), then the file into "Rubbish" when there
// is a file and that folder. Rows deleted before a failure stay deleted; a retry skips them.
// Throws what stopped it.
QCoro::Task<DeleteOutcome> deleteSavedReceipt(ReprocessServices services,
                                              std::shared_ptr<OldRowRemoval> removal,
                                              ReprocessRecord record);

} // namespace review
