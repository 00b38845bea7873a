/*
 * Empties the chosen financial years one at a time: it moves a year's receipt files out, deletes
 * that year's spreadsheet tab, then deletes its quotes and invoices and moves their files to
 * Rubbish. clearYears() drives the work, reads the records once before the first year and sends
 * its file moves through withMoveRetries(). The order matters: a year's tab is not deleted when
 * one of its files failed to move, and a failed year stops the run before the next. Progress goes
 * out through a callback, and the totals come back in a ClearOutcome that clearSummaryText() turns
 * into a sentence.
 */
#include "home/settings/ClearYears.h"

#include <invoicing/records/InvoiceRecord.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <workspace/cashbook/YearTabs.h>

#include <QCoro/QCoroTimer>

namespace home {

namespace {

// These names are the keys into the workspace's subfolder ids, and Rubbish and the inbox name also
// appear in the summary text, so a change here alters both the lookup and what the user reads.
const QString kProcessedReceipts = QStringLiteral("Processed Receipts");
const QString kRubbish = QStringLiteral("Rubbish");
const QString kInbox = QStringLiteral("Receipts To Be Processed");

void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(line);
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString plural(int n, const QString &word)
{
    // Adds a plain "s" for any count but one: 1 gives "1 file", 0 gives "0 files" and 3 gives "3
    // files". A word with an irregular plural would come out wrong.
    return QString::number(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
}

std::optional<QString> folderOf(const workspace::AppWorkspace &workspace, const QString &name)
{
    const QString id = workspace.subfolderIds.value(name);
    // An unknown name and a stored empty id both end up as none, so callers have a single case to
    // test.
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

// The year a document belongs to: the year it was paid in, else the one it was issued in; none
// when neither date could be read (the record then holds the time it was read, which says
// nothing about its year).
std::optional<QString> yearOfRecord(const invoicing::InvoiceRecord &record,
                                    const shell::RegionConfig &config)
{
    // The payment date is tested first, so a record issued late in one financial year and paid
    // early in the next belongs to the next.
    if (record.paymentDate && record.paymentDate->isValid())
        return workspace::yearTabName(record.paymentDate->date(), config);
    if (record.unreadIssueDateCell || !record.issueDate.isValid())
        return std::nullopt;
    return workspace::yearTabName(record.issueDate.date(), config);
}

QString kindWord(const invoicing::InvoiceRecord &record)
{
    return record.kind == invoicing::InvoiceKind::quote ? QStringLiteral("quote")
                                                        : QStringLiteral("invoice");
}

} // namespace

QString clearPhaseLabel(ClearPhase phase)
{
    // There is no default case, which lets the compiler warn when a new phase has no label; a
    // value outside the enum falls through to the empty string below.
    switch (phase) {
    case ClearPhase::listingFiles:
        return QStringLiteral("Looking for files");
    case ClearPhase::movingFiles:
        return QStringLiteral("Moving files");
    case ClearPhase::updatingSpreadsheet:
        return QStringLiteral("Updating the spreadsheet");
    case ClearPhase::clearingInvoices:
        return QStringLiteral("Clearing quotes & invoices");
    }
    return {};
}

ClearTimings &clearTimings()
{
    // One instance lives for the whole program and is handed out by reference, so a caller that
    // changes it changes what later callers read.
    static ClearTimings timings;
    return timings;
}

// Runs a move up to three times, waiting firstRetry after the first failure and secondRetry after
// the second; the third failure is passed on to the caller. It takes a function rather than a task
// because a task stands for one run, so each attempt needs a new one.
QCoro::Task<void> withMoveRetries(std::function<QCoro::Task<void>()> move, ClearTimings timings)
{
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            QCoro::Task<void> task = move();
            co_await std::move(task);
        } catch (...) {
            // A handler may not contain co_await, so the exception is kept here and the waiting is
            // done after the catch block.
            failure = std::current_exception();
        }
        if (!failure)
            break;
        if (attempt >= 3)
            std::rethrow_exception(failure);
        log(QStringLiteral("Clear spreadsheet: move attempt ") + QString::number(attempt) +
            QStringLiteral(" failed — ") + shell::errorText(failure) +
            QStringLiteral(" — retrying"));
        co_await QCoro::sleepFor(attempt == 1 ? timings.firstRetry : timings.secondRetry);
    }
}

// The arguments are taken by value, so they live in the coroutine's frame and the references taken
// from the request below stay valid across each co_await. The first year that fails throws, and
// the totals gathered so far are then not returned; what was already moved or deleted stays that
// way.
QCoro::Task<ClearOutcome> clearYears(ClearServices services, ClearRequest request,
                                     std::function<void(const MoveProgress &)> progress)
{
    workspace::DriveGateway &drive = services.drive;
    workspace::SpreadsheetGateway &sheets = services.sheets;
    const workspace::AppWorkspace &ws = request.workspace;
    const QString ledger = ws.spreadsheetId;
    const std::optional<QString> processed = folderOf(ws, kProcessedReceipts);
    // Both preconditions are tested before the first gateway call, so a run that can't proceed
    // changes nothing. They also allow the plain dereferences of processed and request.config
    // further down.
    if (request.clearReceipts && !processed)
        throw shell::StateError(QStringLiteral("Processed Receipts folder not found."));
    if (request.clearInvoices && !request.config)
        throw shell::StateError(QStringLiteral("Region settings not loaded yet — try again."));
    co_await services.invoices.ensureHeader(ledger);
    QList<invoicing::InvoiceRecord> records;
    // The records are read once and reused for each year; the year is matched in memory instead of
    // reading the sheet again.
    if (request.clearInvoices)
        records = co_await services.invoices.readAll(ledger);
    const std::optional<QString> rubbish = folderOf(ws, kRubbish);
    const std::optional<QString> inbox = folderOf(ws, kInbox);

    ClearOutcome outcome;
    const int total = int(request.years.size());
    for (int i = 0; i < total; ++i) {
        const QString year = request.years.at(i);
        const int index = i + 1;
        // The year index sent out is one-based: with three years, the first reports 1 of 3. The
        // callback may be empty, in which case progress is dropped.
        auto report = [&](ClearPhase phase, int done, int count) {
            if (progress)
                progress(MoveProgress{year, index, total, phase, done, count});
        };
        if (request.clearReceipts) {
            report(ClearPhase::listingFiles, 0, 0);
            const QString folder = co_await drive.findOrCreateFolder(year, *processed);
            const QList<workspace::DriveItem> files = co_await drive.listFilesInFolder(folder);
            const int n = int(files.size());
            report(ClearPhase::movingFiles, 0, n);
            // Failures are gathered by name instead of thrown at once, so each file of the year
            // gets its attempts before the year is given up.
            QStringList failedNames;
            int handled = 0;
            for (const workspace::DriveItem &file : files) {
                const QString fileId = file.id;
                try {
                    if (request.destination == ReceiptFileDestination::rubbish) {
                        // This throw is caught a few lines below, so a missing folder shows up as
                        // failed files in the final message. It is raised outside
                        // withMoveRetries(), as trying again would not help.
                        if (!rubbish)
                            throw shell::StateError(QStringLiteral("Rubbish folder not found."));
                        const QString target = *rubbish;
                        // The id and target are captured by value, while the gateway is captured
                        // by reference and must outlive the run.
                        std::function<QCoro::Task<void>()> move = [&drive, fileId, target] {
                            return drive.moveFile(fileId, target);
                        };
                        co_await withMoveRetries(std::move(move), services.timings);
                    } else {
                        if (!inbox)
                            throw shell::StateError(QStringLiteral("Inbox folder not found."));
                        const QString target = *inbox;
                        std::function<QCoro::Task<void>()> move = [&drive, fileId, target] {
                            return drive.moveFile(fileId, target);
                        };
                        co_await withMoveRetries(std::move(move), services.timings);
                    }
                } catch (...) {
                    log(QStringLiteral("Clear spreadsheet: moving file=") + fileId +
                        QStringLiteral(" for ") + year + QStringLiteral(" failed — ") +
                        shell::errorText(std::current_exception()));
                    failedNames.append(file.name);
                }
                // Failed files count as handled too, so the bar still reaches n.
                report(ClearPhase::movingFiles, ++handled, n);
            }
            // Throwing here, ahead of the tab deletion, keeps the year's tab while some of its
            // files are still in the folder.
            if (!failedNames.isEmpty()) {
                QStringList listed;
                // At most three names are listed: with five failures the text shows the first
                // three, then ", and 2 more".
                for (qsizetype k = 0; k < failedNames.size() && k < 3; ++k)
                    listed.append(quoted(failedNames.at(k)));
                QString names = listed.join(QStringLiteral(", "));
                if (failedNames.size() > 3)
                    names += QStringLiteral(", and ") + QString::number(failedNames.size() - 3) +
                             QStringLiteral(" more");
                throw shell::StateError(
                    QString::number(failedNames.size()) + QStringLiteral(" of ") +
                    plural(n, QStringLiteral("file")) +
                    QStringLiteral(" couldn't be moved for ") + quoted(year) +
                    QStringLiteral(" (") + names +
                    QStringLiteral(") — it was left in place, and nothing after it was "
                                   "touched, so nothing is lost. Try again."));
            }
            report(ClearPhase::updatingSpreadsheet, n, n);
            const workspace::TabIds tabs = co_await sheets.listTabs(ledger);
            const std::optional<qint64> tabId = workspace::findTabId(tabs, year);
            // The file count tells the two missing-tab cases apart: no tab and no files means the
            // year is already done, while no tab with files listed is an error.
            if (tabId) {
                co_await sheets.deleteTab(*tabId, ledger);
            } else if (n == 0) {
                // Cleared by an earlier run that stopped after it: nothing is left to do, and a
                // Retry goes on with the years after it.
                log(QStringLiteral("Clear spreadsheet: ") + quoted(year) +
                    QStringLiteral(" has no tab and no files left — already cleared"));
            } else {
                throw shell::StateError(QStringLiteral("Could not find the ") + quoted(year) +
                                        QStringLiteral(" tab to delete."));
            }
            // Added once the tab step has passed, so the total covers completed years.
            outcome.movedFiles += n;
        }
        if (request.clearInvoices) {
            QList<invoicing::InvoiceRecord> toClear;
            for (const invoicing::InvoiceRecord &record : records) {
                const std::optional<QString> recordYear = yearOfRecord(record, *request.config);
                if (!recordYear) {
                    // Such a record turns up again in each year's pass, so it is logged in the
                    // first pass alone.
                    if (i == 0)
                        log(QStringLiteral("Clear spreadsheet: kept ") + kindWord(record) +
                            QStringLiteral(" id=") + record.id +
                            QStringLiteral(" — its payment and issue dates can't be read"));
                    continue;
                }
                if (*recordYear != year)
                    continue;
                // A sent invoice still awaits payment, so it is counted and kept. A quote with the
                // same status is not held back and is cleared.
                if (record.kind == invoicing::InvoiceKind::invoice &&
                    record.status == invoicing::InvoiceStatus::sent) {
                    ++outcome.outstandingInvoices;
                    continue;
                }
                toClear.append(record);
            }
            const int k = int(toClear.size());
            report(ClearPhase::clearingInvoices, 0, k);
            int failed = 0;
            int handled = 0;
            for (const invoicing::InvoiceRecord &record : toClear) {
                const QString id = record.id;
                try {
                    co_await services.invoices.deleteById(ledger, id);
                    // Without a Rubbish folder the attached files stay where they are, and the
                    // record still counts as cleared.
                    if (rubbish) {
                        const QString target = *rubbish;
                        for (const std::optional<QString> &file :
                             {record.processedFileId, record.receiptFileId}) {
                            // Either file id may be absent or empty, for instance on a record with
                            // no receipt attached.
                            if (!file || file->isEmpty())
                                continue;
                            const QString fileId = *file;
                            std::function<QCoro::Task<void>()> move = [&drive, fileId, target] {
                                return drive.moveFile(fileId, target);
                            };
                            co_await withMoveRetries(std::move(move), services.timings);
                        }
                    }
                } catch (...) {
                    log(QStringLiteral("Clear spreadsheet: clearing invoice/quote id=") + id +
                        QStringLiteral(" for ") + year + QStringLiteral(" failed — ") +
                        shell::errorText(std::current_exception()));
                    // Counted once per record, whether the deletion or one of its file moves
                    // threw; the loop then goes on to the next record.
                    ++failed;
                }
                report(ClearPhase::clearingInvoices, ++handled, k);
            }
            if (failed > 0)
                throw shell::StateError(QString::number(failed) + QStringLiteral(" of ") +
                                        QString::number(k) +
                                        QStringLiteral(" quote/invoice record(s) for ") +
                                        quoted(year) +
                                        QStringLiteral(" couldn't be fully cleared — anything "
                                                       "already cleared stays cleared. Try "
                                                       "again."));
            outcome.clearedRecords += k;
        }
    }
    co_return outcome;
}

// Builds one sentence and leaves out the parts whose count is zero. Two years, one file moved to
// Rubbish and two invoices kept give "Cleared 2 financial years — moved 1 receipt file to Rubbish,
// kept 2 outstanding invoices still awaiting payment."
QString clearSummaryText(const QStringList &years, ReceiptFileDestination destination,
                         const ClearOutcome &outcome)
{
    QString text = QStringLiteral("Cleared ") +
                   (years.size() == 1
                        ? years.front()
                        : QString::number(years.size()) + QStringLiteral(" financial years"));
    QStringList parts;
    if (outcome.movedFiles > 0)
        parts.append(QStringLiteral("moved ") + plural(outcome.movedFiles,
                                                       QStringLiteral("receipt file")) +
                     QStringLiteral(" to ") +
                     (destination == ReceiptFileDestination::rubbish ? kRubbish : quoted(kInbox)));
    if (outcome.clearedRecords > 0)
        parts.append(QStringLiteral("deleted ") +
                     plural(outcome.clearedRecords, QStringLiteral("quote/invoice")));
    if (outcome.outstandingInvoices > 0)
        parts.append(QStringLiteral("kept ") +
                     plural(outcome.outstandingInvoices, QStringLiteral("outstanding invoice")) +
                     QStringLiteral(" still awaiting payment"));
    // With nothing moved, deleted or kept, the dash is dropped and the text is just "Cleared", the
    // year and a full stop.
    if (!parts.isEmpty())
        text += QStringLiteral(" — ") + parts.join(QStringLiteral(", "));
    return text + QLatin1Char('.');
}

} // namespace home
