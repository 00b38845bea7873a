/*
 * Stores trips as rows of one spreadsheet tab, with a banner above the table and a totals block
 * below it, and does all reading and writing through m_gateway. Trips are found by the id in a
 * row's last cell, and the index from a fresh read gives the sheet row to write or delete. Reads
 * and edits of trips first pass through ensureTab, which makes the tab and finishes a set-up noted
 * in m_unfinished. When the answer to an append, update or delete is lost, the sheet is read again
 * to decide between success and rethrowing the error.
 */
#include "logbook/LogbookSheet.h"

#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/TextForms.h>
#include <workspace/KeyedSerialiser.h>
#include <workspace/ProductBanner.h>
#include <workspace/RowCheck.h>

#include <algorithm>
#include <exception>

namespace logbook {

namespace {

using workspace::CellRow;
using workspace::CellRows;
using workspace::CellValue;
using namespace workspace; // the formatting operations

void log(const QString &line)
{
    shell::DiagnosticsLog::instance().append(kLogPrefix + line);
}

// These texts are also the search keys of labelTotalsWithUnit, so rewording one would stop that
// method from finding the rows in sheets already written.
QString totalsLabel(TripType type)
{
    return type == TripType::business ? QStringLiteral("Total Business Distance")
                                      : QStringLiteral("Total Personal Distance");
}

const QColor kNoColour(0, 0, 0, 0);

// One tab check at a time per spreadsheet: the screen's first read and the automatic sync both
// start with it, and two that both found the tab missing would both try to add it.
workspace::KeyedSerialiser &tabTurns()
{
    // Being a function static, it is shared by every LogbookSheet in the process, so two objects
    // working on the same spreadsheet still take turns.
    static workspace::KeyedSerialiser turns;
    return turns;
}

// Cells go in as entered values rather than as text, so that the strings starting with "=" in the
// totals rows become formulas.
CellRow ownRow(const QStringList &cells)
{
    CellRow row;
    for (const QString &cell : cells)
        row.append(CellValue::entered(cell));
    return row;
}

// The trip rows' index (from 0 at row 9) of the first non-empty row whose last cell is the id.
std::optional<int> rowIndexOf(const CellRows &rows, const QString &tripId)
{
    // The emptiness test must come before last(), which needs at least one cell. Blank rows still
    // count towards the index, which keeps it convertible to a sheet row.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!rows[i].isEmpty() && rows[i].last().toText() == tripId)
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace

// Counts from 1, as sheet columns do. A name that is not in the header gives 0, since indexOf
// returns -1, and 0 is no column.
int logbookColumn(const QString &name)
{
    return static_cast<int>(kLogbookHeader.indexOf(name)) + 1;
}

QString logbookColumnLetters(const QString &name)
{
    return shell::textforms::columnLetters(logbookColumn(name));
}

// Sums over whole columns, so the formula stays right however many trips are added or removed. If
// TripType were column C and Distance column E, it would read =SUMIF(C:C,"…",E:E) with the type's
// text between the quotes.
QString distanceSumFormula(TripType type)
{
    const QString type_ = logbookColumnLetters(QStringLiteral("TripType"));
    const QString distance = logbookColumnLetters(QStringLiteral("Distance"));
    return QStringLiteral("=SUMIF(%1:%1,\"%2\",%3:%3)").arg(type_, tripTypeText(type), distance);
}

QString missingTripMessage(const QString &tripId)
{
    return QStringLiteral("No logbook trip with id \"") + tripId + QStringLiteral("\" found.");
}

// displayName may be an empty function; putBanner then treats the name as not known.
LogbookSheet::LogbookSheet(std::shared_ptr<workspace::SpreadsheetGateway> gateway,
                           DisplayNameSource displayName)
    : m_gateway(std::move(gateway)), m_displayName(std::move(displayName))
{
}

// Only failures while finishing the set-up are swallowed and logged. Failing to list the tabs or
// to create the tab still reaches the caller.
QCoro::Task<void> LogbookSheet::ensureTab(QString spreadsheetId)
{
    co_await ensureTabSetUp(std::move(spreadsheetId), false);
}

// For callers that must not go on under a half-made tab: a failing banner or totals step is
// thrown. The spreadsheet stays in m_unfinished, so a later call tries again.
QCoro::Task<void> LogbookSheet::ensureSetUpTab(QString spreadsheetId)
{
    co_await ensureTabSetUp(std::move(spreadsheetId), true);
}

QCoro::Task<void> LogbookSheet::ensureTabSetUp(QString spreadsheetId, bool failuresPropagate)
{
    // Held until the coroutine ends. Nothing awaited below may call ensureTab for the same
    // spreadsheet, as it would wait for this very turn; that is why holdsAnyTrip and putTotals go
    // straight to the gateway.
    const workspace::KeyedSerialiser::Turn turn = co_await tabTurns().enter(spreadsheetId);
    const workspace::TabIds tabs = co_await m_gateway->listTabs(spreadsheetId);
    // Taken before the tab can be created, so false means that this call makes it.
    const bool existed = workspace::findTabId(tabs, kLogbookTitle).has_value();
    // Until its set-up is seen to end, a tab made here is finished by the next call (an
    // answer lost after Sheets made it leaves a tab without header, banner or totals).
    if (!existed)
        m_unfinished.insert(spreadsheetId);
    co_await m_gateway->ensureTabWithHeader(tabs, workspace::textRow(kLogbookHeader),
                                            spreadsheetId, kLogbookTitle, kLogbookHeaderRow);
    // The usual way out: the tab was there and no set-up of it is pending, so banner and totals
    // are not written again on every use.
    if (!m_unfinished.contains(spreadsheetId))
        co_return;
    try {
        // An existing tab gets this far only after an earlier attempt broke off, perhaps before
        // its header was written, so the header is put in again.
        if (existed)
            co_await m_gateway->writeRow(workspace::textRow(kLogbookHeader), kLogbookHeaderRow,
                                         spreadsheetId, kLogbookTitle);
        co_await putBanner(spreadsheetId);
        // The totals go under the table: on a tab that holds trips by now they are left out
        // rather than written over a trip.
        bool trips = false;
        if (existed)
            trips = co_await holdsAnyTrip(spreadsheetId);
        if (!trips)
            co_await putTotals(spreadsheetId);
        // Reached also when the totals were left out because of trips; later calls then do not add
        // them either.
        m_unfinished.remove(spreadsheetId);
    } catch (...) {
        if (failuresPropagate)
            throw;
        log(QStringLiteral("the set-up of the new tab of ") + spreadsheetId
            + QStringLiteral(" did not finish — ") + shell::errorText(std::current_exception())
            + QStringLiteral(" (the tab itself works; the next use finishes it)"));
    }
}

// The forgiving form of putBanner: a failure is logged and the caller carries on.
QCoro::Task<void> LogbookSheet::writeBanner(QString spreadsheetId)
{
    try {
        co_await putBanner(spreadsheetId);
    } catch (...) {
        log(QStringLiteral("banner/logo setup failed for ") + spreadsheetId + QStringLiteral(" — ")
            + shell::errorText(std::current_exception())
            + QStringLiteral(" (the tab itself is unaffected)"));
    }
}

QCoro::Task<void> LogbookSheet::putBanner(QString spreadsheetId)
{
    const workspace::TabIds tabs = co_await m_gateway->listTabs(spreadsheetId);
    const std::optional<qint64> tab = workspace::findTabId(tabs, kLogbookTitle);
    if (!tab)
        co_return;
    const qint64 s = *tab;
    // Without a name C3 is not written, so whatever it holds already stays.
    const std::optional<QString> name = m_displayName ? m_displayName() : std::nullopt;
    // Column C only: the logo block in A and B is left as it is.
    co_await m_gateway->writeCell(3, 1, spreadsheetId, kLogbookTitle,
                                  CellValue::entered(kLogbookTitle));
    if (name)
        co_await m_gateway->writeCell(3, 3, spreadsheetId, kLogbookTitle,
                                      CellValue::text(QStringLiteral("Name: ") + *name));
    co_await m_gateway->writeCell(3, 5, spreadsheetId, kLogbookTitle,
                                  CellValue::formula(workspace::productSiteLinkFormula()));
    co_await m_gateway->writeCell(3, 6, spreadsheetId, kLogbookTitle,
                                  CellValue::text(workspace::kProductTagline));

    QList<SheetFormatOp> fit;
    fit.append(ColumnDimensionsOp{s, 8});
    co_await m_gateway->applyFormatting(kNoColour, fit, spreadsheetId);

    // Widths after the fit, which they override; C3 is formatted with or without a name.
    QList<SheetFormatOp> ops;
    // These operations give rows before columns, while writeCell takes the column first: {s, 5, 5,
    // 3, 3} is C5, the cell written above by writeCell(3, 5).
    ops.append(TextFormatOp{s, 1, 1, 3, 3, 20, true, true});
    ops.append(TextFormatOp{s, 3, 3, 3, 3, 20, true, false});
    ops.append(TextFormatOp{s, 5, 5, 3, 3, 20, false, false});
    ops.append(TextFormatOp{s, 6, 6, 3, 3, 20, false, false});
    ops.append(BottomBorderOp{s, 7, 8});
    ops.append(HideGridlinesOp{s});
    // The long banner texts stand in C, so the fit alone could make that column very wide. Columns
    // B, D and E are not listed here and keep their fitted width.
    ops.append(ColumnWidthOp{s, 3, 110});
    ops.append(ColumnWidthOp{s, 1, 230});
    ops.append(ColumnWidthOp{s, 6, 220});
    ops.append(ColumnWidthOp{s, 7, 120});
    ops.append(ColumnWidthOp{s, 8, 260});
    ops.append(MergeCellsOp{s, 1, 7, 1, 2});
    ops.append(HeaderRowStyleOp{s, 1, 7, 1, 2, 36});
    ops.append(BackgroundFillOp{s, 1, 7, 3, 8});
    // Merges C to H separately in each of rows 1 to 6, so every banner line keeps its own row and
    // can run across the full width.
    for (int r = 1; r <= 6; ++r) {
        ops.append(RowHeightOp{s, r, 30});
        ops.append(MergeCellsOp{s, r, r, 3, 8});
    }
    co_await m_gateway->applyFormatting(kNoColour, ops, spreadsheetId);

    // A1 is the top left cell of the merged block A1:B7, the one whose value a merged range shows.
    co_await m_gateway->writeCell(1, 1, spreadsheetId, kLogbookTitle,
                                  CellValue::entered(workspace::kProductName));
}

QCoro::Task<void> LogbookSheet::writeTotals(QString spreadsheetId)
{
    try {
        co_await putTotals(spreadsheetId);
    } catch (...) {
        log(QStringLiteral("totals section setup failed for ") + spreadsheetId
            + QStringLiteral(" — ") + shell::errorText(std::current_exception())
            + QStringLiteral(" (the tab itself is unaffected)"));
    }
}

// Writes to the fixed rows 11 to 15 without looking at what is there, so the caller must know that
// no trip stands in them. Returns quietly when the tab is missing.
QCoro::Task<void> LogbookSheet::putTotals(QString spreadsheetId)
{
    const workspace::TabIds tabs = co_await m_gateway->listTabs(spreadsheetId);
    const std::optional<qint64> tab = workspace::findTabId(tabs, kLogbookTitle);
    if (!tab)
        co_return;
    const qint64 s = *tab;
    // The order is tied to the row numbers in the formulas: entry 1 lands in row 12 and entry 2 in
    // row 13. With 300 in B12 and 100 in B13, Business % is 0.75; with both at zero the division
    // fails and IFERROR gives 0.
    const QList<QStringList> rows = {
        {QStringLiteral("Totals")},
        {totalsLabel(TripType::business), distanceSumFormula(TripType::business)},
        {totalsLabel(TripType::personal), distanceSumFormula(TripType::personal)},
        {QStringLiteral("Business %"), QStringLiteral("=IFERROR(B12/(B12+B13),0)")},
        {QStringLiteral("Personal %"), QStringLiteral("=IFERROR(B13/(B12+B13),0)")},
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CellRow values = ownRow(rows[i]);
        co_await m_gateway->writeRow(values, 11 + static_cast<int>(i), spreadsheetId,
                                     kLogbookTitle);
    }
    QList<SheetFormatOp> ops;
    ops.append(TextFormatOp{s, 11, 11, 1, 1, 20, true, false});
    ops.append(PercentFormatOp{s, 14, {2}});
    ops.append(PercentFormatOp{s, 15, {2}});
    co_await m_gateway->applyFormatting(kNoColour, ops, spreadsheetId);
}

QCoro::Task<void> LogbookSheet::labelTotalsWithUnit(QString spreadsheetId, DistanceUnit unit)
{
    try {
        // The block moves with every trip row above it, so its rows are found by their labels
        // (trip rows hold dates in column A, never these).
        const CellRows columnA = co_await m_gateway->readRange(
            QStringLiteral("A") + QString::number(kFirstTripRow) + QStringLiteral(":A"),
            spreadsheetId, kLogbookTitle);
        const QString suffix =
            QStringLiteral(" (") + shell::distanceUnitShortLabel(unit) + QLatin1Char(')');
        const QList<TripType> types = {TripType::business, TripType::personal};
        for (const TripType type : types) {
            const QString label = totalsLabel(type);
            std::optional<int> row;
            for (qsizetype i = 0; i < columnA.size(); ++i) {
                const QString text = columnA[i].isEmpty() ? QString() : columnA[i].first().toText();
                // Accepts the bare label and one that already carries a unit, so choosing another
                // unit replaces the suffix instead of adding a second. If several rows match, the
                // last one is used.
                if (text == label || text.startsWith(label + QStringLiteral(" (")))
                    row = kFirstTripRow + static_cast<int>(i);
            }
            // Caught by the handler below, so it ends as a log line. A row labelled before it in
            // this loop keeps its new label.
            if (!row)
                throw shell::StateError(QStringLiteral("no \"") + label
                                        + QStringLiteral("\" row in the totals section"));
            const CellRow values = ownRow(QStringList{label + suffix, distanceSumFormula(type)});
            co_await m_gateway->writeRow(values, *row, spreadsheetId, kLogbookTitle);
        }
    } catch (...) {
        log(QStringLiteral("could not label the Totals section with the chosen distance unit for ")
            + spreadsheetId + QStringLiteral(" — ") + shell::errorText(std::current_exception())
            + QStringLiteral(" (cosmetic only; the totals themselves are unaffected)"));
    }
}

QCoro::Task<void> LogbookSheet::resetTab(QString spreadsheetId)
{
    co_await ensureTab(spreadsheetId);
    // This also clears the old totals block, wherever the trips had pushed it, so putTotals can
    // start again at row 11 with labels that carry no unit.
    co_await m_gateway->clearRowsFrom(static_cast<int>(kLogbookHeader.size()), kFirstTripRow,
                                      spreadsheetId, kLogbookTitle);
    // A reset without its totals block fails, so that trying again puts it back.
    co_await putTotals(spreadsheetId);
}

QCoro::Task<bool> LogbookSheet::holdsAnyTrip(QString spreadsheetId)
{
    const QStringList ids = co_await readTripIds(spreadsheetId);
    co_return std::any_of(ids.cbegin(), ids.cend(), [](const QString &id) { return !id.isEmpty(); });
}

QCoro::Task<bool> LogbookSheet::holdsTrip(QString spreadsheetId, QString tripId)
{
    const QStringList ids = co_await readTripIds(spreadsheetId);
    co_return ids.contains(tripId);
}

// Returning means the trip is in the sheet. A thrown lost answer means that this could not be
// confirmed, so the caller should look for the id before appending again.
QCoro::Task<void> LogbookSheet::appendTrip(QString spreadsheetId, LogbookTrip trip, bool ensure)
{
    if (ensure)
        co_await ensureTab(spreadsheetId);
    // The error is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and the look-up below has to await.
    std::exception_ptr lost;
    try {
        co_await m_gateway->appendRow(trip.toRow(), spreadsheetId, kLogbookTitle, kAppendAnchor);
        co_return;
    } catch (...) {
        if (!shell::isLostResponse(std::current_exception()))
            throw;
        lost = std::current_exception();
    }
    // The service may have appended the row before the answer was lost: appending again could
    // write the trip twice, so its id is looked up instead.
    bool landed = false;
    try {
        landed = co_await holdsTrip(spreadsheetId, trip.id);
    } catch (...) {
        // The caller gets the first error rather than the one from the look-up, since the lost
        // answer is what describes the state of the append.
        std::rethrow_exception(lost);
    }
    if (!landed)
        std::rethrow_exception(lost);
    log(QStringLiteral("the answer to appending trip ") + trip.id
        + QStringLiteral(" was lost, but the trip is in the sheet"));
}

QCoro::Task<CellRows> LogbookSheet::readTripRows(QString spreadsheetId)
{
    // Numbers unformatted, so that a CreatedAt held as a number reads in full whatever its
    // display; dates as the text the sheet shows.
    co_return co_await m_gateway->readRangeRendered(kTripRange, spreadsheetId, kLogbookTitle,
                                                    workspace::CellRendering::numbersUnformatted);
}

// Rows that fromRow cannot read as a trip are left out, so a position in this list is not a row
// position; updateTrip works on the raw rows for that reason.
QCoro::Task<QList<LogbookTrip>> LogbookSheet::readTrips(QString spreadsheetId,
                                                        shell::RegionConfig config)
{
    co_await ensureTab(spreadsheetId);
    const CellRows rows = co_await readTripRows(spreadsheetId);
    QList<LogbookTrip> trips;
    for (const CellRow &row : rows)
        if (std::optional<LogbookTrip> trip = LogbookTrip::fromRow(row, config))
            trips.append(std::move(*trip));
    co_return trips;
}

// Gives one entry per row read, empty for a blank row, so entry i belongs to row kFirstTripRow +
// i. Dropping the blanks would make deleteTrip remove the wrong row.
QCoro::Task<QStringList> LogbookSheet::readTripIds(QString spreadsheetId)
{
    const CellRows rows = co_await m_gateway->readRangeRendered(
        kTripIdRange, spreadsheetId, kLogbookTitle, workspace::CellRendering::numbersUnformatted);
    QStringList ids;
    for (const CellRow &row : rows)
        ids.append(row.isEmpty() ? QString() : row.last().toText());
    co_return ids;
}

QCoro::Task<void> LogbookSheet::deleteTrip(QString spreadsheetId, QString tripId)
{
    co_await ensureTab(spreadsheetId);
    const QStringList before = co_await readTripIds(spreadsheetId);
    const qsizetype index = before.indexOf(tripId);
    // An empty id is refused because blank rows read as empty ids, and indexOf would pick the
    // first of them.
    if (tripId.isEmpty() || index < 0)
        throw shell::StateError(missingTripMessage(tripId));
    const workspace::TabIds tabs = co_await m_gateway->listTabs(spreadsheetId);
    const std::optional<qint64> tab = workspace::findTabId(tabs, kLogbookTitle);
    if (!tab)
        throw shell::StateError(QStringLiteral("Tab \"") + kLogbookTitle
                                + QStringLiteral("\" not found."));
    std::exception_ptr lost;
    try {
        // deleteRow counts rows from 0 and writeRow from 1, hence the - 1: with trips starting at
        // row 9, index 2 is sheet row 11 and is passed as 10.
        co_await m_gateway->deleteRow(int(index) + kFirstTripRow - 1, *tab, spreadsheetId);
        co_return;
    } catch (...) {
        if (!shell::isLostResponse(std::current_exception()))
            throw;
        lost = std::current_exception();
    }
    // Deleting by row number twice could take the next trip: the ids are read again instead,
    // and the delete is done when exactly that row went.
    QStringList after;
    try {
        after = co_await readTripIds(spreadsheetId);
    } catch (...) {
        std::rethrow_exception(lost);
    }
    // With ids a, b, c and b to be deleted, success is a, c. If the list is unchanged, or
    // something else in it changed meanwhile, the outcome is unclear and the lost answer is
    // thrown.
    QStringList expected = before;
    expected.removeAt(index);
    // Blank entries at the end say nothing about the trips and may differ in number between two
    // reads, so both lists are trimmed. Blanks between trips stay, as they hold positions.
    while (!after.isEmpty() && after.last().isEmpty())
        after.removeLast();
    while (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    if (after != expected)
        std::rethrow_exception(lost);
    log(QStringLiteral("the answer to deleting trip ") + tripId
        + QStringLiteral(" was lost, but the trip is gone"));
}

// trip is the edit to save and opened the trip as it was when editing began; config is used to
// read the sheet's rows.
QCoro::Task<void> LogbookSheet::updateTrip(QString spreadsheetId, LogbookTrip trip,
                                           LogbookTrip opened, shell::RegionConfig config)
{
    co_await ensureTab(spreadsheetId);
    const CellRows rows = co_await readTripRows(spreadsheetId);
    const std::optional<int> index = rowIndexOf(rows, trip.id);
    if (!index)
        throw shell::StateError(missingTripMessage(trip.id));
    const std::optional<LogbookTrip> current = LogbookTrip::fromRow(rows[*index], config);
    const QStringList currentTexts = current ? current->toRowTexts() : QStringList();
    // The row already reads as the edit: an earlier save landed although its answer was lost.
    if (currentTexts == trip.toRowTexts())
        co_return;
    // Has to follow the test above: an edit that was already saved also differs from opened, and
    // would look like somebody else's change. Both sides are compared as toRowTexts gives them,
    // not as raw cells.
    workspace::checkRowUnchanged(currentTexts, QStringLiteral("This trip"), opened.toRowTexts());
    std::exception_ptr lost;
    try {
        co_await m_gateway->writeRow(trip.toRow(), *index + kFirstTripRow, spreadsheetId,
                                     kLogbookTitle);
        co_return;
    } catch (...) {
        if (!shell::isLostResponse(std::current_exception()))
            throw;
        lost = std::current_exception();
    }
    bool landed = false;
    try {
        const CellRows again = co_await readTripRows(spreadsheetId);
        // Searched by id again, since rows may have moved since the first read.
        const std::optional<int> at = rowIndexOf(again, trip.id);
        const std::optional<LogbookTrip> now =
            at ? LogbookTrip::fromRow(again[*at], config) : std::nullopt;
        // Finding the id is not enough, as it was there before the write; the whole row has to
        // read as the edit.
        landed = now && now->toRowTexts() == trip.toRowTexts();
    } catch (...) {
        std::rethrow_exception(lost);
    }
    if (!landed)
        std::rethrow_exception(lost);
    log(QStringLiteral("the answer to updating trip ") + trip.id
        + QStringLiteral(" was lost, but the sheet holds the update"));
}

} // namespace logbook
