/*
 * Answers spreadsheet calls from a store in memory. Ranges and row numbers count from 1, while the
 * stored lists and dimension requests count from 0. Reads parse a cell range and clip it to the
 * stored rows. Cell writes obtain the sheet through sheetForWrite, check the target against the
 * grid and only then grow the stored rows, so a refused write leaves existing cells as they were.
 * Appends and dimension requests may change the size of the grid itself.
 */
#include "workspace/demo/DemoSpreadsheetGateway.h"

#include <shell/Errors.h>
#include <shell/TextForms.h>

#include <algorithm>
#include <limits>

namespace workspace {

namespace {

// Far beyond any grid; parsing clamps here so that absurd ranges read as "to the end".
constexpr qint64 kHuge = std::numeric_limits<int>::max();

// A missing part means no limit on that axis: readCells takes it as the first row or column at the
// start of a range and as the last at the end.
struct RangeEnd
{
    std::optional<qint64> column;
    std::optional<qint64> row;
};

// One end of a cell part: letters for the column (A = 1, Z = 26, AA = 27), then digits for
// the row, either may be missing. Anything else gives neither.
RangeEnd parseEnd(QStringView text)
{
    qsizetype i = 0;
    qint64 column = 0;
    while (i < text.size() && text[i] >= u'A' && text[i] <= u'Z') {
        // Traced for "AB12": A gives 1, then B gives 1 * 26 + 2 = 28, and the digits give 1, then
        // 12. Clamping at each step keeps the next multiplication within qint64, however long the
        // text is.
        column = std::min(kHuge, column * 26 + (text[i].unicode() - u'A' + 1));
        ++i;
    }
    const qsizetype letters = i;
    qint64 row = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        row = std::min(kHuge, row * 10 + (text[i].unicode() - u'0'));
        ++i;
    }
    // Characters left over, such as small letters, void the whole end, including the part already
    // parsed.
    if (i != text.size())
        return {};
    RangeEnd end;
    if (letters > 0)
        end.column = column;
    if (i > letters)
        end.row = row;
    return end;
}

// What the sheet shows of a stored value: typed input is shown as its text.
CellValue shown(const CellValue &cell)
{
    return cell.kind() == CellValue::Kind::Entered ? CellValue::text(cell.toText()) : cell;
}

CellValue filler()
{
    return CellValue::text(QString());
}

// A written cell with no value leaves what the cell held; in a new row it stays blank.
CellValue written(const CellValue &cell, const CellValue &old)
{
    return cell.kind() == CellValue::Kind::NoValue ? old : cell;
}

// The result has the length of the new row. Old [x, y] under new [no value, b, no value] gives [x,
// b, blank]: the first cell keeps x, and the third has no old cell to keep.
CellRow writtenOver(const CellRow &row, const CellRow &old)
{
    CellRow out = row;
    for (qsizetype c = 0; c < out.size(); ++c)
        out[c] = written(out.at(c), c < old.size() ? old.at(c) : filler());
    return out;
}

// Only ever grows: a count at or below the present size changes nothing, so callers can use it to
// make sure an index exists.
void growTo(CellRows &rows, qsizetype count)
{
    while (rows.size() < count)
        rows.append(CellRow());
}

void padTo(CellRow &row, qsizetype count)
{
    while (row.size() < count)
        row.append(filler());
}

// Refuses a write reaching row `lastRow` and column `lastColumn` (1-based) beyond the tab's
// grid, with the service's own words.
void checkWithinGrid(const DemoSheet &sheet, const QString &title, qsizetype lastRow,
                     qsizetype lastColumn)
{
    // Both limits are inclusive: a grid of 1000 rows accepts row 1000 and refuses row 1001. The
    // limits come from gridRows and gridColumns, so stored rows beyond the declared counts are
    // counted too.
    if (lastRow <= sheet.gridRows() && lastColumn <= sheet.gridColumns())
        return;
    QString quoted = title;
    // A quote inside the title is doubled, as in A1 notation: Year's becomes 'Year''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // An empty row arrives here as column 0; the message then names column 1, since there is no
    // column before it.
    throw shell::ApiError(400, QStringLiteral("Range ('%1'!%2%3) exceeds grid limits. Max rows: "
                                             "%4, max columns: %5")
                                  .arg(quoted,
                                       shell::textforms::columnLetters(
                                           static_cast<int>(std::max<qsizetype>(lastColumn, 1))))
                                  .arg(std::max<qsizetype>(lastRow, 1))
                                  .arg(sheet.gridRows())
                                  .arg(sheet.gridColumns()));
}

// Appended rows go in as new rows (INSERT_ROWS), so the grid grows by as many rows.
void appendWithinGrid(DemoSheet &sheet, const QString &title, const CellRows &rows)
{
    // Appending adds rows but never columns, so a row that is too wide is refused before anything
    // changes. The width is tested here first because row rows.size() + 1 lies outside a
    // completely filled grid, and checkWithinGrid alone would refuse an append that fits.
    for (const CellRow &row : rows)
        if (row.size() > sheet.gridColumns())
            checkWithinGrid(sheet, title, sheet.rows.size() + 1, row.size());
    // Must come before the rows are added, since gridRows also looks at the stored rows. With 2 of
    // 2 rows filled, appending 2 gives 4 here; afterwards it would count them twice and give 6.
    // The new rows follow the last stored row, not the end of the grid.
    sheet.rowCount = sheet.gridRows() + static_cast<int>(rows.size());
    for (const CellRow &row : rows)
        sheet.rows.append(writtenOver(row, {}));
}

[[noreturn]] void refuseSecondTab(const QString &title)
{
    throw shell::ApiError(400, QStringLiteral("Invalid requests[0].addSheet: A sheet with the "
                                             "name \"%1\" already exists. Please enter another "
                                             "name.")
                                  .arg(title));
}

void applyOne(DemoSheet &tab, const InsertDimensionRequest &op)
{
    CellRows &rows = tab.rows;
    if (op.index < 0)
        return;
    if (op.dimension == SheetDimension::rows) {
        // Counted before the insertion, which can itself raise gridRows and would then add the row
        // twice.
        tab.rowCount = tab.gridRows() + 1;
        // QList needs a position no greater than its size, so index 10 with 3 stored rows inserts
        // at 3.
        rows.insert(std::min<qsizetype>(op.index, rows.size()), CellRow());
        return;
    }
    tab.columnCount = tab.gridColumns() + 1;
    // Inserting at 1 turns [a, b] into [a, blank, b]. A row that ends at or before the index has
    // nothing to shift, and the larger columnCount is enough.
    for (CellRow &row : rows)
        if (row.size() > op.index)
            row.insert(op.index, filler());
}

void applyOne(DemoSheet &tab, const DeleteDimensionRequest &op)
{
    CellRows &rows = tab.rows;
    if (op.index < 0)
        return;
    if (op.dimension == SheetDimension::rows) {
        // The grid can reach below the stored rows. With 1000 grid rows and 3 stored, deleting
        // index 500 lowers the count to 999 and removes no stored row. The declared count does not
        // fall below 1.
        if (op.index < tab.gridRows())
            tab.rowCount = std::max(1, tab.gridRows() - 1);
        if (op.index < rows.size())
            rows.removeAt(op.index);
        return;
    }
    if (op.index < tab.gridColumns())
        tab.columnCount = std::max(1, tab.gridColumns() - 1);
    // Rows may be shorter than the grid, so only those that reach the column lose a cell.
    for (CellRow &row : rows)
        if (row.size() > op.index)
            row.removeAt(op.index);
}

void applyOne(DemoSheet &tab, const AppendDimensionRequest &op)
{
    // Only the declared counts grow; the added rows or columns are blank and need no stored cells.
    // A length below 1 is ignored.
    if (op.length < 1)
        return;
    if (op.dimension == SheetDimension::rows)
        tab.rowCount = tab.gridRows() + op.length;
    else
        tab.columnCount = tab.gridColumns() + op.length;
}

void applyOne(DemoSheet &tab, const MoveDimensionRequest &op)
{
    if (op.dimension == SheetDimension::columns) {
        DemoSpreadsheetStore::moveColumn(tab, op.index, op.destination);
        return;
    }
    CellRows &rows = tab.rows;
    // A row past the stored ones has no cells to move, so the request is ignored.
    if (op.index < 0 || op.index >= rows.size())
        return;
    CellRow row = rows.takeAt(op.index);
    // The destination counts positions after the row was taken out: moving index 0 of [a, b, c, d]
    // to 2 gives [b, c, a, d]. Clamping to the shortened list makes a destination past the end
    // mean last.
    rows.insert(std::clamp<qsizetype>(op.destination, 0, rows.size()), std::move(row));
}

} // namespace

DemoSpreadsheetGateway::DemoSpreadsheetGateway(std::shared_ptr<DemoSpreadsheetStore> store)
    : m_store(std::move(store))
{
}

CellRows DemoSpreadsheetGateway::readCells(const DemoSheet &tab, const QString &cellPart)
{
    const CellRows &rows = tab.rows;
    if (rows.isEmpty())
        return {};
    const QStringList parts = cellPart.split(QLatin1Char(':'));
    const RangeEnd start = parseEnd(parts.at(0));
    // A part without a colon is both ends at once, so "B2" reads one cell and "B" reads the stored
    // part of column B.
    const RangeEnd end = parts.size() > 1 ? parseEnd(parts.at(1)) : start;

    const qint64 firstColumn = start.column.value_or(1);
    // Row 0 can be parsed but does not exist, so it is raised to 1; rows.at(r - 1) below depends
    // on that.
    const qint64 firstRow = std::max<qint64>(1, start.row.value_or(1));
    // Blank grid rows beneath the stored ones are not returned: "A1:A100" on 3 stored rows gives 3
    // rows.
    const qint64 lastRow = std::min<qint64>(rows.size(), end.row.value_or(rows.size()));

    CellRows out;
    for (qint64 r = firstRow; r <= lastRow; ++r) {
        const CellRow &row = rows.at(r - 1);
        CellRow cells;
        // A row that ends before the first wanted column still yields an empty row, so results
        // stay aligned with sheet rows. Reading "B1:C2" from [a, b, c, d] and [e] gives [b, c] and
        // [].
        if (row.size() >= firstColumn) {
            const qint64 lastColumn = std::min<qint64>(row.size(), end.column.value_or(row.size()));
            for (qint64 c = firstColumn; c <= lastColumn; ++c)
                cells.append(shown(row.at(c - 1)));
        }
        out.append(std::move(cells));
    }
    return out;
}

QCoro::Task<CellRows> DemoSpreadsheetGateway::readRange(QString cellPart, QString spreadsheetId,
                                                        QString tab)
{
    const DemoSheet *sheet = m_store->sheet(spreadsheetId, tab);
    // An unknown tab reads as empty here, whereas batchRead throws for it.
    co_return sheet ? readCells(*sheet, cellPart) : CellRows();
}

QCoro::Task<QList<CellRows>> DemoSpreadsheetGateway::batchRead(QList<RangeRequest> ranges,
                                                               QString spreadsheetId)
{
    // Every range is checked before any is read, so a failure reads nothing.
    for (const RangeRequest &request : ranges)
        if (!m_store->sheet(spreadsheetId, request.tab))
            throw shell::StateError(QStringLiteral("Unable to parse range: ") + request.tab
                                    + QLatin1Char('!') + request.range);
    QList<CellRows> out;
    // The pointer can be dereferenced because the loop above found every tab, and nothing changes
    // the store in between.
    for (const RangeRequest &request : ranges)
        out.append(readCells(*m_store->sheet(spreadsheetId, request.tab), request.range));
    co_return out;
}

// Returns a copy of the tabs, and an unknown spreadsheet gives an empty list, so the listings
// built on it come out empty rather than fail.
QList<DemoSpreadsheet::Tab> DemoSpreadsheetGateway::tabsOf(const QString &spreadsheetId) const
{
    const DemoSpreadsheet *book = m_store->spreadsheet(spreadsheetId);
    return book ? book->tabs : QList<DemoSpreadsheet::Tab>();
}

QCoro::Task<TabIds> DemoSpreadsheetGateway::listTabs(QString spreadsheetId)
{
    TabIds tabs;
    for (const auto &entry : tabsOf(spreadsheetId))
        tabs.append(qMakePair(entry.title, entry.sheet.sheetId));
    co_return tabs;
}

QCoro::Task<TabColumnCounts> DemoSpreadsheetGateway::tabColumnCounts(QString spreadsheetId)
{
    TabColumnCounts counts;
    for (const auto &entry : tabsOf(spreadsheetId))
        counts.append(qMakePair(entry.title, entry.sheet.gridColumns()));
    co_return counts;
}

QCoro::Task<QList<TabProperties>> DemoSpreadsheetGateway::listTabProperties(
    QString spreadsheetId)
{
    QList<TabProperties> tabs;
    // The size before the append serves as the position, so the first tab gets 0.
    for (const auto &entry : tabsOf(spreadsheetId))
        tabs.append(TabProperties{static_cast<int>(tabs.size()), entry.sheet.sheetId, entry.title});
    co_return tabs;
}

QCoro::Task<QString> DemoSpreadsheetGateway::createSpreadsheet(QStringList tabTitles, QString)
{
    if (tabTitles.isEmpty())
        tabTitles.append(QStringLiteral("Sheet1"));
    const QString id = m_store->newSpreadsheetId();
    DemoSpreadsheet book;
    for (const QString &title : tabTitles) {
        // The book is still local at this point, so a repeated title throws before anything is
        // added to the store.
        if (book.tab(title))
            refuseSecondTab(title);
        book.put(title, m_store->newSheet());
    }
    m_store->add(id, std::move(book));
    co_return id;
}

QCoro::Task<QString> DemoSpreadsheetGateway::createSpreadsheetWithTabs(QList<NewTab> tabs,
                                                                       QString title, QString)
{
    QStringList titles;
    for (const NewTab &tab : tabs)
        titles.append(tab.title);
    co_return co_await createSpreadsheet(std::move(titles), std::move(title));
}

QCoro::Task<void> DemoSpreadsheetGateway::ensureTabWithHeader(TabIds existing, CellRow header,
                                                              QString spreadsheetId, QString tab,
                                                              int headerRowNumber)
{
    // The caller's listing decides first: a tab named there is taken as present, and its header is
    // not examined.
    if (findTabId(existing, tab))
        co_return;
    // The caller's listing is out of date. Sheets refuses a second tab of one title, and so
    // does the demo, rather than dropping the rows of the tab that is there.
    if (m_store->sheet(spreadsheetId, tab))
        refuseSecondTab(tab);
    DemoSheet sheet = m_store->newSheet();
    // A header wider than the default widens the grid, and a header row below the default last row
    // lengthens it, so the header always fits.
    sheet.columnCount = std::max<int>(kDefaultTabColumns, static_cast<int>(header.size()));
    sheet.rowCount = std::max(kDefaultTabRows, headerRowNumber);
    if (!header.isEmpty()) {
        // Blank rows fill the space above the header: for headerRowNumber 3, two are added and the
        // header becomes the third stored row. Numbers below 1 count as 1.
        growTo(sheet.rows, std::max(1, headerRowNumber) - 1);
        sheet.rows.append(header);
    }
    m_store->spreadsheetForWrite(spreadsheetId).put(tab, std::move(sheet));
}

QCoro::Task<void> DemoSpreadsheetGateway::deleteTab(qint64 sheetId, QString spreadsheetId)
{
    if (DemoSpreadsheet *book = m_store->spreadsheet(spreadsheetId))
        book->removeSheetId(sheetId);
    co_return;
}

QCoro::Task<void> DemoSpreadsheetGateway::renameTabToInvoices(qint64 sheetId,
                                                              QString spreadsheetId)
{
    const QString invoices = QStringLiteral("Invoices");
    DemoSpreadsheet *book = m_store->spreadsheet(spreadsheetId);
    DemoSpreadsheet::Tab *entry = book ? book->tabWithSheetId(sheetId) : nullptr;
    // A tab that already has the name must return here, otherwise the check below would find this
    // same tab and refuse.
    if (!entry || entry->title == invoices)
        co_return;
    // Renamed where it stands, as in Sheets; another "Invoices" tab is kept and the rename
    // refused, as Sheets refuses it.
    if (book->tab(invoices))
        refuseSecondTab(invoices);
    entry->title = invoices;
}

QCoro::Task<void> DemoSpreadsheetGateway::setTabIndexes(QList<QPair<qint64, int>> indexes,
                                                        QString spreadsheetId)
{
    m_store->reorderTabs(spreadsheetId, indexes);
    co_return;
}

QCoro::Task<void> DemoSpreadsheetGateway::appendRows(CellRows rows, QString spreadsheetId,
                                                     QString tab)
{
    // Leaves before sheetForWrite, so an empty append does not ask for a writable sheet.
    if (rows.isEmpty())
        co_return;
    appendWithinGrid(m_store->sheetForWrite(spreadsheetId, tab), tab, rows);
}

QCoro::Task<void> DemoSpreadsheetGateway::appendRow(CellRow row, QString spreadsheetId,
                                                    QString tab, QString)
{
    // An empty row is still appended and takes up a row, unlike an empty list in appendRows.
    appendWithinGrid(m_store->sheetForWrite(spreadsheetId, tab), tab, CellRows{row});
    co_return;
}

QCoro::Task<void> DemoSpreadsheetGateway::writeRow(CellRow row, int rowNumber,
                                                   QString spreadsheetId, QString tab)
{
    if (rowNumber < 1)
        co_return;
    DemoSheet &sheet = m_store->sheetForWrite(spreadsheetId, tab);
    checkWithinGrid(sheet, tab, rowNumber, row.size());
    CellRows &rows = sheet.rows;
    // Fills the gap with blank rows: writing row 6 with 3 stored rows adds rows 4 to 6, and the
    // last of them is then replaced. The check above has made sure that row 6 lies within the
    // grid.
    growTo(rows, rowNumber);
    rows[rowNumber - 1] = writtenOver(row, rows.at(rowNumber - 1));
}

QCoro::Task<void> DemoSpreadsheetGateway::writeCell(int column, int rowNumber,
                                                    QString spreadsheetId, QString tab,
                                                    CellValue value)
{
    if (column < 1 || rowNumber < 1)
        co_return;
    DemoSheet &sheet = m_store->sheetForWrite(spreadsheetId, tab);
    checkWithinGrid(sheet, tab, rowNumber, column);
    CellRows &rows = sheet.rows;
    growTo(rows, rowNumber);
    CellRow &row = rows[rowNumber - 1];
    // Makes the target cell exist before it is indexed. Writing column 4 of a one-cell row adds
    // blanks in columns 2 to 4; a value of kind NoValue then leaves column 4 blank.
    padTo(row, column);
    row[column - 1] = written(value, row.at(column - 1));
}

QCoro::Task<void> DemoSpreadsheetGateway::writeBlock(QString spreadsheetId, int startColumn,
                                                     int startRow, QString tab, CellRows rows)
{
    if (rows.isEmpty() || startColumn < 1 || startRow < 1)
        co_return;
    DemoSheet &sheet = m_store->sheetForWrite(spreadsheetId, tab);
    // The whole block is checked first: a refused write changes nothing.
    qsizetype width = 0;
    for (const CellRow &row : rows)
        width = std::max(width, row.size());
    // The last row and column are inclusive, hence the - 1: 3 rows from row 5 end at row 7, and a
    // width of 3 from column 2 ends at column 4. A block of empty rows counts as one column wide,
    // so its start column is still checked.
    checkWithinGrid(sheet, tab, startRow + rows.size() - 1,
                    startColumn - 1 + std::max<qsizetype>(width, 1));
    CellRows &grid = sheet.rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        growTo(grid, startRow + i);
        const CellRow &source = rows.at(i);
        // An empty source row leaves the row in the sheet as it is but still counts as a line of
        // the block, so later rows keep their offset.
        if (source.isEmpty())
            continue;
        CellRow &target = grid[startRow - 1 + i];
        padTo(target, startColumn - 1 + source.size());
        // Only the cells under the source change. Writing [x, no value] from column 2 over [a, b,
        // c, d] gives [a, x, c, d].
        for (qsizetype c = 0; c < source.size(); ++c)
            target[startColumn - 1 + c] = written(source.at(c), target.at(startColumn - 1 + c));
    }
}

QCoro::Task<void> DemoSpreadsheetGateway::writeCategories(QString spreadsheetId,
                                                          QStringList names)
{
    if (names.isEmpty())
        co_return;
    const QString categories = QStringLiteral("Categories");
    DemoSheet &sheet = m_store->sheetForWrite(spreadsheetId, categories);
    // Row 1 is left alone, so 3 names fill rows 2 to 4 and need a grid of at least 4 rows.
    checkWithinGrid(sheet, categories, names.size() + 1, 1);
    CellRows &rows = sheet.rows;
    growTo(rows, names.size() + 1);
    for (qsizetype i = 0; i < names.size(); ++i) {
        CellRow row;
        row.append(CellValue::text(names.at(i)));
        // The + 1 skips the first row. The whole stored row is replaced by a single cell, and rows
        // beneath the last name are not touched.
        rows[i + 1] = row;
    }
}

QCoro::Task<void> DemoSpreadsheetGateway::writeItemCategoryDefaults(
    QList<QPair<int, CellRow>> rows, QString spreadsheetId)
{
    if (rows.isEmpty())
        co_return;
    const QString title = QStringLiteral("Item Category Defaults");
    DemoSheet &sheet = m_store->sheetForWrite(spreadsheetId, title);
    // Every entry is checked before the first is written, so one that does not fit refuses the
    // whole call. Row numbers below 1 are skipped in both loops.
    for (const auto &entry : rows)
        if (entry.first >= 1)
            checkWithinGrid(sheet, title, entry.first, entry.second.size());
    CellRows &grid = sheet.rows;
    for (const auto &entry : rows) {
        if (entry.first < 1)
            continue;
        growTo(grid, entry.first);
        // Entries apply in list order. If a row number occurs twice, the later entry is laid over
        // the earlier one, and its cells without a value keep what the earlier one wrote.
        grid[entry.first - 1] = writtenOver(entry.second, grid.at(entry.first - 1));
    }
}

QCoro::Task<void> DemoSpreadsheetGateway::clearRowsFrom(int, int firstRow,
                                                        QString spreadsheetId, QString tab)
{
    // Clearing creates nothing: there is nothing to clear in a tab that does not exist.
    DemoSpreadsheet *book = m_store->spreadsheet(spreadsheetId);
    DemoSheet *sheet = book ? book->tab(tab) : nullptr;
    if (!sheet)
        co_return;
    // Row numbers start at 1, so firstRow 2 keeps one row, and anything below 2 keeps none. Whole
    // rows are dropped whatever the column argument, while the declared rowCount stays.
    const qsizetype keep = std::max(1, firstRow) - 1;
    if (sheet->rows.size() > keep)
        sheet->rows.resize(keep);
}

QCoro::Task<void> DemoSpreadsheetGateway::deleteRow(int rowIndex, qint64 sheetId,
                                                    QString spreadsheetId)
{
    DemoSheet *sheet = m_store->findSheet(spreadsheetId, sheetId);
    // rowIndex counts from 0, unlike the rowNumber of writeRow. An index past the stored rows has
    // no cells behind it and is ignored.
    if (sheet && rowIndex >= 0 && rowIndex < sheet->rows.size())
        sheet->rows.removeAt(rowIndex);
    co_return;
}

// Completes at once and changes nothing in the store, as do protectHeaderRow and applyFormatting.
QCoro::Task<void> DemoSpreadsheetGateway::hideColumns(int, qint64, QString, int)
{
    co_return;
}

QCoro::Task<void> DemoSpreadsheetGateway::protectHeaderRow(int, qint64, QString)
{
    co_return;
}

QCoro::Task<void> DemoSpreadsheetGateway::applyDimensionOps(QList<DimensionRequest> ops,
                                                            QString spreadsheetId)
{
    // Requests run in order, each on the result of the one before, so deleting row index 1 twice
    // removes the rows first at 1 and 2.
    for (const DimensionRequest &op : ops) {
        std::visit(
            [&](const auto &request) {
                // The sheet is looked up again for each request, as each names its own sheetId.
                // One whose sheet is not found is skipped and the rest still run. The type held in
                // the variant selects the applyOne overload.
                if (DemoSheet *sheet = m_store->findSheet(spreadsheetId, request.sheetId))
                    applyOne(*sheet, request);
            },
            op);
    }
    co_return;
}

QCoro::Task<void> DemoSpreadsheetGateway::applyFormatting(QColor, QList<SheetFormatOp>,
                                                          QString)
{
    co_return;
}

} // namespace workspace
