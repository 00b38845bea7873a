#include "logbook/LogbookSync.h"

#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <workspace/KeyedSerialiser.h>
#include <workspace/settings/DriveSettings.h>
#include <workspace/settings/PropertyKeys.h>

#include <QHash>
#include <QMap>
#include <QSet>

namespace logbook {

namespace {

using workspace::CellRow;
using workspace::CellRows;
using workspace::CellValue;

const QString kDefaultTab = QStringLiteral("Sheet1");

void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(kLogPrefix + line);
}

workspace::KeyedSerialiser &creationTurns()
{
    static workspace::KeyedSerialiser turns;
    return turns;
}

// One sync run per spreadsheet at a time.
workspace::KeyedSerialiser &syncTurns()
{
    static workspace::KeyedSerialiser turns;
    return turns;
}

// The queue of one spreadsheet against its sheet: a sync's check, append and removal of one
// trip; the delete of a queued trip; a reset. None starts while another runs, so a trip taken
// off the queue is never appended afterwards, and a reset never clears the sheet under an
// append that lands after it.
workspace::KeyedSerialiser &queueTurns()
{
    static workspace::KeyedSerialiser turns;
    return turns;
}

// The other marked logbook spreadsheets of the chosen one's workspace, as its last look-up in
// this process found them (replaced by every look-up). Trips this device queued under one of
// them are moved to the chosen one by its next sync.
QHash<QString, QStringList> &otherLogbooks()
{
    static QHash<QString, QStringList> others;
    return others;
}

QString textAt(const CellRow &row, qsizetype i)
{
    return i < row.size() ? row[i].toText().trimmed() : QString();
}

bool isHeaderRow(const CellRow &row)
{
    for (qsizetype i = 0; i < kLogbookHeader.size(); ++i)
        if (textAt(row, i) != kLogbookHeader[i])
            return false;
    return true;
}

// The rows the program itself wrote under an old table: the totals block.
bool isTotalsRow(const CellRow &row)
{
    const QString label = textAt(row, 0);
    return label == QLatin1String("Totals") || label.startsWith(QLatin1String("Total Business Distance"))
           || label.startsWith(QLatin1String("Total Personal Distance"))
           || label == QLatin1String("Business %") || label == QLatin1String("Personal %");
}

bool isBlank(const CellRow &row)
{
    for (const CellValue &cell : row)
        if (!cell.toText().trimmed().isEmpty())
            return false;
    return true;
}

// The trip rows of an old in-ledger tab as they go into the new tab, or none (with the reason)
// when some row under its header is neither a trip nor part of its totals block.
struct OldTabRows
{
    CellRows rows;
    QString keepReason; // empty: every row is accounted for
};

OldTabRows tripRowsOfOldTab(const CellRows &cells)
{
    OldTabRows out;
    qsizetype header = -1;
    for (qsizetype i = 0; i < cells.size() && header < 0; ++i)
        if (isHeaderRow(cells[i]))
            header = i;
    if (header < 0) {
        bool empty = true;
        for (const CellRow &row : cells)
            empty = empty && isBlank(row);
        if (!empty)
            out.keepReason = QStringLiteral("it has no logbook header");
        return out;
    }
    for (qsizetype i = header + 1; i < cells.size(); ++i) {
        const CellRow &row = cells[i];
        if (isBlank(row) || isTotalsRow(row))
            continue;
        const std::optional<LogbookTrip> trip = LogbookTrip::fromRow(row);
        if (!trip) {
            out.keepReason = QStringLiteral("row %1 holds no trip id").arg(i + 1);
            continue;
        }
        CellRow copy = trip->toRow();
        // A date shown in the sheet's own order goes over as shown, for the new sheet to read
        // in the same order; anything that would be taken for a formula stays text.
        const QString date = textAt(row, 0);
        if (!parseIsoDateTime(date)) {
            const bool formulaLike = !date.isEmpty() && QStringLiteral("=+-@").contains(date.front());
            copy[0] = formulaLike ? CellValue::text(date) : CellValue::entered(date);
        }
        out.rows.append(copy);
    }
    return out;
}

// Copies the trips of the cashbook's old "Vehicle Logbook" tab into the new spreadsheet, then
// deletes the old tab when nothing of it was left behind. Never fails: the old tab is kept
// whenever anything went wrong. False when a step failed that trying again can finish (a trip
// already copied by an earlier try is not copied again).
QCoro::Task<bool> moveOldLedgerTab(LogbookSheet &sheet, QString cashbookId, QString logbookId)
{
    workspace::SpreadsheetGateway &sheets = sheet.gateway();
    std::optional<qint64> oldTab;
    try {
        const workspace::TabIds tabs = co_await sheets.listTabs(cashbookId);
        oldTab = workspace::findTabId(tabs, kLogbookTitle);
    } catch (...) {
        log(QStringLiteral("could not remove the old in-ledger tab after creating its own "
                           "spreadsheet — ")
            + shell::errorText(std::current_exception())
            + QStringLiteral(" (harmless; it just sits there unused from now on)"));
        co_return false;
    }
    if (!oldTab)
        co_return true;
    OldTabRows old;
    try {
        const CellRows cells = co_await sheets.readRangeRendered(
            QStringLiteral("A1:H"), cashbookId, kLogbookTitle,
            workspace::CellRendering::numbersUnformatted);
        old = tripRowsOfOldTab(cells);
        const QStringList copied = co_await sheet.readTripIds(logbookId);
        for (const CellRow &row : old.rows)
            if (!copied.contains(row.last().toText()))
                co_await sheets.appendRow(row, logbookId, kLogbookTitle, kAppendAnchor);
    } catch (...) {
        log(QStringLiteral("kept the old in-ledger tab: copying its trips into the new "
                           "spreadsheet failed — ")
            + shell::errorText(std::current_exception()));
        co_return false;
    }
    if (!old.keepReason.isEmpty()) {
        log(QStringLiteral("copied %1 trips from the old in-ledger tab but kept that tab: ")
                .arg(old.rows.size())
            + old.keepReason);
        co_return true;
    }
    if (!old.rows.isEmpty())
        log(QStringLiteral("copied %1 trips from the old in-ledger tab").arg(old.rows.size()));
    try {
        co_await sheets.deleteTab(*oldTab, cashbookId);
    } catch (...) {
        log(QStringLiteral("could not remove the old in-ledger tab after creating its own "
                           "spreadsheet — ")
            + shell::errorText(std::current_exception())
            + QStringLiteral(" (harmless; it just sits there unused from now on)"));
        co_return false;
    }
    co_return true;
}

// Logbook spreadsheets made by this process whose set-up (the logbook tab, "Sheet1" gone,
// the old in-ledger tab's trips) was not seen to end; the next look-up that finds one
// finishes it.
QSet<QString> &unfinishedLogbooks()
{
    static QSet<QString> ids;
    return ids;
}

QCoro::Task<void> finishLogbook(const workspace::AppWorkspace &workspace,
                                const workspace::GatewayPair &gateways, LogbookSheet &sheet,
                                QString id)
{
    workspace::SpreadsheetGateway &sheets = *gateways.spreadsheets;
    const workspace::TabIds tabs = co_await sheets.listTabs(id);
    const std::optional<qint64> defaultTab = workspace::findTabId(tabs, kDefaultTab);
    // The old tab's trips go in under a finished tab only: its totals are written only while
    // it holds none.
    co_await sheet.ensureSetUpTab(id);
    if (defaultTab)
        co_await sheets.deleteTab(*defaultTab, id);
    if (co_await moveOldLedgerTab(sheet, workspace.spreadsheetId, id))
        unfinishedLogbooks().remove(id);
}

} // namespace

QCoro::Task<QString> findOrCreateLogbookSpreadsheet(workspace::AppWorkspace workspace,
                                                    workspace::GatewayPair gateways,
                                                    std::shared_ptr<LogbookSheet> sheet)
{
    const workspace::KeyedSerialiser::Turn turn =
        co_await creationTurns().enter(workspace.rootFolderId);
    workspace::DriveSettings settings(gateways.properties, gateways.drive,
                                      workspace::WorkspaceScope{workspace.rootFolderId,
                                                                {workspace.rootFolderId}});
    // Two devices (or a restart within Drive's search lag) can each make one; every launch
    // uses the oldest, the same one.
    const QStringList found = co_await settings.findLogbookSpreadsheets(workspace.rootFolderId);
    if (!found.isEmpty()) {
        const QString id = found.front();
        if (found.size() > 1)
            log(QStringLiteral("%1 logbook spreadsheets found; using %2 (the oldest)")
                    .arg(found.size())
                    .arg(id));
        otherLogbooks().insert(id, found.mid(1));
        // A set-up that did not finish is finished now; an old in-ledger tab left by a failed
        // move (kept, as that step never fails the look-up) is moved again.
        if (unfinishedLogbooks().contains(id))
            co_await finishLogbook(workspace, gateways, *sheet, id);
        else
            (void)co_await moveOldLedgerTab(*sheet, workspace.spreadsheetId, id);
        co_return id;
    }
    workspace::SpreadsheetGateway &sheets = *gateways.spreadsheets;
    // Made through Drive in the root with its mark, a spreadsheet whose answer was lost is
    // found by the next look-up instead of being made twice (one made through Sheets lands
    // unmarked in My Drive until it is moved and marked).
    QMap<QString, QString> mark;
    mark.insert(workspace::propertykeys::kLogbook, workspace::propertykeys::kTrue);
    std::optional<QString> made =
        co_await gateways.drive->createSpreadsheetFile(kLogbookTitle, workspace.rootFolderId, mark);
    if (!made) {
        const QStringList noTabs;
        const QString id = co_await sheets.createSpreadsheet(noTabs, kLogbookTitle);
        co_await gateways.drive->moveIntoFolderFromRoot(id, workspace.rootFolderId);
        co_await settings.markLogbookSpreadsheet(id);
        made = id;
    }
    const QString id = *made;
    log(QStringLiteral("created its spreadsheet ") + id);
    unfinishedLogbooks().insert(id);
    co_await finishLogbook(workspace, gateways, *sheet, id);
    otherLogbooks().insert(id, {});
    co_return id;
}

QCoro::Task<bool> syncPendingTrips(std::shared_ptr<LogbookSheet> sheet, QString spreadsheetId,
                                   std::shared_ptr<PendingTripStore> store)
{
    const workspace::KeyedSerialiser::Turn run = co_await syncTurns().enter(spreadsheetId);
    bool changed = false;
    {
        const workspace::KeyedSerialiser::Turn turn = co_await queueTurns().enter(spreadsheetId);
        for (const QString &other : otherLogbooks().value(spreadsheetId)) {
            try {
                const int moved = co_await store->moveTrips(other, spreadsheetId);
                if (moved > 0) {
                    log(QStringLiteral("moved %1 trips queued for the logbook spreadsheet %2 to "
                                       "%3, the one in use")
                            .arg(moved)
                            .arg(other, spreadsheetId));
                    changed = true;
                }
            } catch (...) {
                log(QStringLiteral("could not move the trips queued for ") + other
                    + QStringLiteral(" — ") + shell::errorText(std::current_exception()));
            }
        }
    }
    const QList<LogbookTrip> queued = co_await store->load(spreadsheetId);
    if (queued.isEmpty())
        co_return changed;
    try {
        co_await sheet->ensureTab(spreadsheetId);
        // A trip whose append was answered too late may be in the sheet already.
        const QStringList inSheet = co_await sheet->readTripIds(spreadsheetId);
        const QSet<QString> present(inSheet.cbegin(), inSheet.cend());
        for (const LogbookTrip &trip : queued) {
            const workspace::KeyedSerialiser::Turn turn =
                co_await queueTurns().enter(spreadsheetId);
            // Deleted, or cleared by a reset, since the queue was read.
            if (!co_await store->contains(spreadsheetId, trip.id))
                continue;
            if (present.contains(trip.id))
                log(QStringLiteral("queued trip ") + trip.id
                    + QStringLiteral(" is already in the sheet; taking it off the queue"));
            else
                co_await sheet->appendTrip(spreadsheetId, trip, false);
            co_await store->remove(spreadsheetId, trip.id);
            changed = true;
        }
    } catch (...) {
        log(QStringLiteral("syncing queued trips stopped — ")
            + shell::errorText(std::current_exception()));
    }
    co_return changed;
}

QCoro::Task<void> deleteQueuedTrip(std::shared_ptr<LogbookSheet> sheet, QString spreadsheetId,
                                   std::shared_ptr<PendingTripStore> store, QString tripId)
{
    const workspace::KeyedSerialiser::Turn turn = co_await queueTurns().enter(spreadsheetId);
    if (co_await store->contains(spreadsheetId, tripId)) {
        co_await store->remove(spreadsheetId, tripId);
        co_return;
    }
    // A sync appended it while the delete waited for its turn: it goes from the sheet. Not
    // there either, it is gone already.
    try {
        co_await sheet->deleteTrip(spreadsheetId, tripId);
    } catch (const shell::StateError &) {
    }
}

QCoro::Task<void> resetLogbook(std::shared_ptr<LogbookSheet> sheet,
                               std::shared_ptr<workspace::DriveSettings> settings,
                               QString spreadsheetId, std::shared_ptr<PendingTripStore> store)
{
    const workspace::KeyedSerialiser::Turn turn = co_await queueTurns().enter(spreadsheetId);
    co_await sheet->resetTab(spreadsheetId);
    co_await settings->clearLogbookUnit(spreadsheetId);
    const QList<LogbookTrip> queued = co_await store->load(spreadsheetId);
    for (const LogbookTrip &trip : queued)
        co_await store->remove(spreadsheetId, trip.id);
}

} // namespace logbook
