/*
 * Moves the stored file of a reprocessed or deleted receipt, removes the spreadsheet rows that go
 * with it, and words the dialogs shown around a deletion. Refiling and deleting both work through
 * an OldRowRemoval that the caller shares by pointer, which is how a repeated attempt skips rows
 * that are already gone. Refiling reports its failures inside the result it returns, whereas
 * deleting lets exceptions reach the caller.
 */
#include "review/reprocess/ReprocessOperations.h"

#include <intake/prescan/PreScan.h>
#include <intake/ProcessedFileNaming.h>
#include <shell/DiagnosticsLog.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>

#include <exception>

namespace review {

namespace {

// Looked up by this exact name in the workspace's subfolder ids; with no such entry the id comes
// back empty and the file is left where it is.
const QString kRubbishFolder = QStringLiteral("Rubbish");
const QString kNoRowPrefix = QStringLiteral("No row with RowId ");

// Rethrows the stored exception because an exception_ptr can't be inspected in place. The test
// rests on the message text: only a StateError starting with the prefix counts, so a change to
// that wording would turn this into false.
bool isRowMissing(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const shell::StateError &error) {
        return error.message().startsWith(kNoRowPrefix);
    } catch (...) {
        return false;
    }
}

} // namespace

// Uses the shared diagnostics log when no log callback was supplied, so callers can write a line
// without checking first.
void ReprocessServices::append(const QString &line) const
{
    if (log)
        log(line);
    else
        shell::DiagnosticsLog::instance().append(line);
}

// Deletes a row and remembers it, so that a later call for the same id returns at once. Say the
// first call for row 7 fails with a timeout: 7 is then in m_tried only. If the second call reports
// "No row with RowId 7", that counts as success and 7 enters m_deleted. The same message on a
// first attempt is rethrown, since no earlier attempt could explain the missing row.
QCoro::Task<void> OldRowRemoval::remove(workspace::CashbookService &cashbook,
                                        QString referenceListsId, QString cashbookId,
                                        QString rowId, QString tab)
{
    if (m_deleted.contains(rowId))
        co_return;
    const bool triedBefore = m_tried.contains(rowId);
    // Recorded before the await, so an attempt that throws still counts as tried.
    m_tried.insert(rowId);
    std::exception_ptr failure;
    try {
        co_await cashbook.deleteRowByRowId(referenceListsId, cashbookId, rowId, tab);
    } catch (...) {
        failure = std::current_exception();
    }
    // A row not found after an attempt whose answer never came back was deleted by it.
    if (failure && !(triedBefore && isRowMissing(failure)))
        std::rethrow_exception(failure);
    m_deleted.insert(rowId);
}

// The file is moved first and the old rows are removed afterwards, so a failed move leaves those
// rows in place. Parameters are taken by value because references could dangle once the coroutine
// suspends.
QCoro::Task<FilePlacementResult> refileReprocessedReceipt(ReprocessServices services,
                                                          std::shared_ptr<OldRowRemoval> removal,
                                                          ReprocessRecord record,
                                                          workspace::ReceiptEntry newRecord)
{
    FilePlacementResult result;
    const QString fileId = newRecord.processedFileId.value_or(QString());
    result.fileId = fileId;
    std::optional<workspace::AppWorkspace> ws;
    std::optional<shell::RegionConfig> region;
    std::exception_ptr failure;
    QString trace;
    try {
        ws = co_await services.workspace();
        region = co_await services.regionConfig();
    } catch (...) {
        failure = std::current_exception();
        trace = shell::currentStackText();
    }
    // Either lookup can finish without throwing and still give nothing. That ends the work here,
    // before a file or row is touched.
    if (!failure && (!ws || !region)) {
        result.error = kWorkspaceNotResolved;
        result.exception = std::make_exception_ptr(shell::StateError(kWorkspaceNotResolved));
        result.stackTrace = shell::currentStackText();
        co_return result;
    }
    QString previousName;
    if (!failure) {
        try {
            const QString processed = ws->subfolderIds.value(intake::kProcessedFolderName);
            // With no file, or no processed folder in the workspace, the move is skipped but the
            // old rows are still removed.
            if (!fileId.isEmpty() && !processed.isEmpty()) {
                workspace::DriveGateway &drive = *services.drive;
                const QString yearFolder = co_await drive.findOrCreateFolder(
                    intake::processedYearFolderName(newRecord.date, *region), processed);
                previousName = co_await drive.getFileName(fileId);
                const bool isPdf = previousName.toLower().endsWith(QStringLiteral(".pdf"));
                const QString newName =
                    intake::formatProcessedFileName(newRecord, previousName, isPdf);
                // Stays empty when the file already has the right name, so the move then asks for
                // no rename.
                std::optional<QString> rename;
                if (newName != previousName)
                    rename = newName;
                co_await drive.moveToFolder(fileId, yearFolder, rename);
            }
            QStringList oldIds{record.saved.rowId};
            for (const workspace::ReceiptEntry &linked : record.linked)
                oldIds.append(linked.rowId);
            for (const QString &id : oldIds)
                co_await removal->remove(*services.cashbook, ws->referenceListsSpreadsheetId,
                                         ws->spreadsheetId, id, record.sourceTab);
        } catch (...) {
            failure = std::current_exception();
            trace = shell::currentStackText();
        }
    }
    // This is the name the file had before any rename; it is empty if the name was never read.
    result.fileName = previousName;
    if (failure) {
        const QString error = shell::errorText(failure);
        services.append(QStringLiteral("Reprocess: file placement/old-row removal failed — ") +
                        error);
        result.ok = false;
        result.error = error;
        result.stackTrace = trace;
        result.exception = failure;
        co_return result;
    }
    result.ok = true;
    co_return result;
}

// A name that already carries the prefix is left alone, so repeated calls don't stack it. A failed
// rename is logged and goes no further, so the awaiting caller carries on.
QCoro::Task<void> flagNeedsReview(ReprocessServices services, QString fileId, QString name)
{
    if (fileId.isEmpty() || name.isEmpty() || name.startsWith(kNeedsReviewPrefix))
        co_return;
    try {
        co_await services.drive->renameFile(fileId, kNeedsReviewPrefix + name);
    } catch (...) {
        services.append(QStringLiteral("Reprocess: flagging file=") + fileId +
                        QStringLiteral(" failed: ") + shell::errorText(std::current_exception()));
    }
}

QString deleteConfirmTitle(qsizetype linkedCount)
{
    return linkedCount == 0 ? QStringLiteral("Delete this receipt?")
                            : QStringLiteral("Delete this receipt and its linked expenses?");
}

// Lists what else will go. One linked entry in category Fuel with amount 12.5 and symbol $ gives
// "1 linked expense entry" and the line "• Fuel: $12.50"; the dollar sign is also the fallback
// when no region is known.
QString deleteConfirmText(const QList<workspace::ReceiptEntry> &linked,
                          const std::optional<shell::RegionConfig> &region)
{
    if (linked.isEmpty())
        return QStringLiteral("The spreadsheet row will be removed and the file moved to "
                              "Rubbish. This can't be undone from here.");
    const QString symbol = region ? region->currencySymbol : QStringLiteral("$");
    QStringList lines;
    for (const workspace::ReceiptEntry &entry : linked)
        lines.append(QStringLiteral("• ") + entry.category + QStringLiteral(": ") + symbol +
                     QString::number(entry.amount, 'f', 2));
    return QStringLiteral("This will also delete ") + QString::number(linked.size()) +
           (linked.size() == 1 ? QStringLiteral(" linked expense entry")
                               : QStringLiteral(" linked expense entries")) +
           QStringLiteral(":\n") + lines.join(QLatin1Char('\n')) +
           QStringLiteral("\n\nThe spreadsheet rows will be removed and the file moved to "
                          "Rubbish. This can't be undone from here.");
}

// Tells apart three endings: file moved, no file to move, and a file left in place. The plural
// wording starts at two rows.
QString receiptDeletedText(const DeleteOutcome &outcome)
{
    const QString rows = outcome.rowsRemoved > 1 ? QStringLiteral("The spreadsheet rows were removed")
                                                 : QStringLiteral("The spreadsheet row was removed");
    if (outcome.fileMoved)
        return rows + QStringLiteral(" and the file moved to Rubbish.");
    if (!outcome.hadFile)
        return rows + QStringLiteral("; this receipt had no file to move.");
    return rows + QStringLiteral("; the file stays where it was, as there is no \"Rubbish\" "
                                 "folder.");
}

// Here the rows go first and the file last, so a row that can't be removed stops the work with the
// file unmoved. Calling again with the same removal object passes over the rows already deleted.
QCoro::Task<DeleteOutcome> deleteSavedReceipt(ReprocessServices services,
                                              std::shared_ptr<OldRowRemoval> removal,
                                              ReprocessRecord record)
{
    const std::optional<workspace::AppWorkspace> ws = co_await services.workspace();
    if (!ws)
        throw shell::StateError(kWorkspaceNotResolved);
    DeleteOutcome outcome;
    QStringList ids{record.saved.rowId};
    for (const workspace::ReceiptEntry &linked : record.linked)
        ids.append(linked.rowId);
    for (const QString &id : ids)
        co_await removal->remove(*services.cashbook, ws->referenceListsSpreadsheetId,
                                 ws->spreadsheetId, id, record.sourceTab);
    // Counts the rows requested, including those an earlier attempt removed: if a retry deletes
    // only the last of three, this is still 3.
    outcome.rowsRemoved = ids.size();
    const QString fileId = record.saved.processedFileId.value_or(QString());
    outcome.hadFile = !fileId.isEmpty();
    const QString rubbish = ws->subfolderIds.value(kRubbishFolder);
    if (outcome.hadFile && !rubbish.isEmpty()) {
        co_await services.drive->moveFile(fileId, rubbish);
        outcome.fileMoved = true;
    }
    co_return outcome;
}

} // namespace review
