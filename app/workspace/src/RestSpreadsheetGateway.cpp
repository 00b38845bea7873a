/*
 * Turns spreadsheet operations into Google Sheets requests sent through one HTTP client, the only
 * state the REST gateway is built with. Cell contents travel through the values API: reads end in
 * decodeRows, and writes pass through encodeRows with user-entered parsing. Changes to the
 * structure are built as JSON request objects, named by wrap and sent through sendBatch. Tab ids
 * come from listTabs, and callers hand them back to the methods that need one. Coroutine
 * parameters are taken by value, so they outlive each suspension.
 */
#include "workspace/RestSpreadsheetGateway.h"

#include "workspace/A1.h"

#include <shell/Async.h>
#include <shell/TextForms.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

namespace workspace {

namespace {

using shell::textforms::columnLetters;

// Makes Sheets parse a written value as if it were typed into the cell, so a string such as "=A1"
// becomes a formula and a date string becomes a date.
const QString kUserEntered = QStringLiteral("USER_ENTERED");
// Values are exchanged row by row: the outer array holds rows, the inner arrays hold cells.
// encodeRows and decodeRows depend on this layout.
const QString kRows = QStringLiteral("ROWS");

// A batch request is an object with a single key that names its kind, for example {"deleteSheet":
// {"sheetId": 7}}.
QJsonObject wrap(const QString &kind, const QJsonObject &body)
{
    QJsonObject request;
    request.insert(kind, body);
    return request;
}

// The values API takes a list of rows even for a single one, so the row is wrapped to give [[a,
// b]] and not [a, b].
QJsonArray oneRow(const CellRow &row)
{
    CellRows rows;
    rows.append(row);
    return encodeRows(rows);
}

// A header as cell data for updateCells; false when a cell is typed input that only the
// values API reads as a user's entry (a date or an amount in the user's form).
bool headerAsCellData(const CellRow &header, QJsonArray &cells)
{
    // On a false return, cells may already hold the header's first entries, so the caller must not
    // use it then.
    for (const CellValue &cell : header) {
        QJsonObject value;
        switch (cell.kind()) {
        case CellValue::Kind::Empty:
        case CellValue::Kind::NoValue:
            break;
        case CellValue::Kind::Text:
            value.insert(QStringLiteral("stringValue"), cell.toText());
            break;
        case CellValue::Kind::Number:
            value.insert(QStringLiteral("numberValue"), cell.toNumber());
            break;
        case CellValue::Kind::Boolean:
            value.insert(QStringLiteral("boolValue"), cell.toBool());
            break;
        case CellValue::Kind::Entered:
            // Typed input that starts with "=" has a cell data form of its own, formulaValue.
            // Other typed input, such as "1/2/2024", needs parsing that updateCells does not do,
            // so the whole header is turned down.
            if (!cell.toText().startsWith(QLatin1Char('=')))
                return false;
            value.insert(QStringLiteral("formulaValue"), cell.toText());
            break;
        }
        QJsonObject data;
        // A blank cell still adds an empty object, because position alone decides the column: for
        // the header a, blank, c, leaving it out would move c from column C to column B.
        if (!value.isEmpty())
            data.insert(QStringLiteral("userEnteredValue"), value);
        cells.append(data);
    }
    return true;
}

// A sheet id for a new tab: Sheets takes any unused non-negative 32-bit id.
qint64 unusedSheetId(const TabIds &existing)
{
    // Draws from 1 up to one below the int maximum, so 0 is never returned. Few ids are taken
    // compared with that range, so a repeat draw is rare. The result is only as current as the
    // listing passed in.
    for (;;) {
        const qint64 id = QRandomGenerator::global()->bounded(1, std::numeric_limits<int>::max());
        const bool used = std::any_of(existing.begin(), existing.end(),
                                      [id](const auto &tab) { return tab.second == id; });
        if (!used)
            return id;
    }
}

// The start of an update to an existing tab. The id picks the tab; the caller adds the new value
// and names it in the request's "fields" mask.
QJsonObject sheetProperties(qint64 sheetId)
{
    QJsonObject properties;
    properties.insert(QStringLiteral("sheetId"), sheetId);
    return properties;
}

// The properties of a tab to be made: its title, and the grid size where one is given.
QJsonObject newTabProperties(const NewTab &tab)
{
    QJsonObject properties;
    properties.insert(QStringLiteral("title"), tab.title);
    // A count of 0 means no size was given. The key is then left out, so Sheets uses its default
    // for that dimension; with both counts 0 there is no gridProperties at all.
    if (tab.rowCount > 0 || tab.columnCount > 0) {
        QJsonObject grid;
        if (tab.rowCount > 0)
            grid.insert(QStringLiteral("rowCount"), tab.rowCount);
        if (tab.columnCount > 0)
            grid.insert(QStringLiteral("columnCount"), tab.columnCount);
        properties.insert(QStringLiteral("gridProperties"), grid);
    }
    return properties;
}

} // namespace

// Fallback that ignores the requested rendering and returns what readRange gives.
// RestSpreadsheetGateway has a version that honours it.
QCoro::Task<CellRows> SpreadsheetGateway::readRangeRendered(QString cellPart,
                                                            QString spreadsheetId, QString tab,
                                                            CellRendering)
{
    co_return co_await readRange(std::move(cellPart), std::move(spreadsheetId), std::move(tab));
}

// General version built from the other gateway calls, one tab at a time. It passes on titles only:
// tab sizes and the locale are not applied here, while the REST version sends them.
QCoro::Task<void> SpreadsheetGateway::shapeSpreadsheet(QString spreadsheetId, QList<NewTab> tabs,
                                                       QString)
{
    const QString first = QStringLiteral("Sheet1");
    TabIds existing = co_await listTabs(spreadsheetId);
    for (const NewTab &tab : tabs)
        if (!findTabId(existing, tab.title)) {
            // The listing is read again after each addition, so a title that occurs twice in the
            // request is found the second time and not added again.
            co_await ensureTabWithHeader(existing, CellRow(), spreadsheetId, tab.title);
            existing = co_await listTabs(spreadsheetId);
        }
    // The default tab is removed last, and only if it was not asked for. Sheets refuses to delete
    // a spreadsheet's only tab, so the wanted tabs must exist first.
    const bool keepsFirst = std::any_of(tabs.begin(), tabs.end(),
                                        [&first](const NewTab &tab) { return tab.title == first; });
    if (const std::optional<qint64> sheet = findTabId(existing, first); sheet && !keepsFirst)
        co_await deleteTab(*sheet, spreadsheetId);
}

// Exact title match. Test the optional itself and not the number inside it, because 0 is a valid
// sheet id.
std::optional<qint64> findTabId(const TabIds &tabs, const QString &title)
{
    for (const auto &tab : tabs)
        if (tab.first == title)
            return tab.second;
    return std::nullopt;
}

// Builds the A1 range that covers a block, as wide as its longest row. With start column 2, start
// row 5 and rows of 3 and 1 cells, the last column is 2 + 3 - 1 = 4 and the last row 5 + 2 - 1 =
// 6, giving B5:D6. The caller must pass at least one row, or the end row falls before the start
// row.
QString blockRange(const QString &tab, int startColumn, int startRow, const CellRows &rows)
{
    qsizetype width = 0;
    for (const CellRow &row : rows)
        width = std::max(width, row.size());
    // Rows without cells still need a valid range, so a width of 0 is treated as the start column
    // alone.
    const int lastColumn = width == 0 ? startColumn : startColumn + static_cast<int>(width) - 1;
    const int lastRow = startRow + static_cast<int>(rows.size()) - 1;
    return tabRange(tab, columnLetters(startColumn) + QString::number(startRow) + QLatin1Char(':')
                             + columnLetters(lastColumn) + QString::number(lastRow));
}

QJsonArray encodeRows(const CellRows &rows)
{
    QJsonArray out;
    for (const CellRow &row : rows) {
        QJsonArray cells;
        for (const CellValue &cell : row)
            cells.append(cell.toUserEntered());
        out.append(cells);
    }
    return out;
}

// Sheets drops trailing empty cells, so the rows can differ in length and a short row means blanks
// at its end. Callers must check a row's size before indexing into it.
CellRows decodeRows(const QJsonArray &values)
{
    CellRows rows;
    rows.reserve(values.size());
    for (const QJsonValue &row : values) {
        const QJsonArray cells = row.toArray();
        CellRow out;
        out.reserve(cells.size());
        for (const QJsonValue &cell : cells)
            out.append(CellValue::fromJson(cell));
        rows.append(std::move(out));
    }
    return rows;
}

RestSpreadsheetGateway::RestSpreadsheetGateway(std::shared_ptr<http::HttpTransport> transport,
                                               QString rootUrl)
    : m_client(std::move(transport), std::move(rootUrl))
{
}

// Every structural change goes through here. Sheets applies a batch in order and as a whole, or
// not at all. It also refuses an empty batch, which is why the methods that build one from a list
// return early when there is nothing to send.
QCoro::Task<void> RestSpreadsheetGateway::sendBatch(QString spreadsheetId, QJsonArray requests)
{
    co_await m_client.batchUpdate(std::move(spreadsheetId), std::move(requests));
}

QCoro::Task<void> RestSpreadsheetGateway::batchUpdateOne(QString spreadsheetId,
                                                         QJsonObject request)
{
    QJsonArray requests;
    requests.append(request);
    co_await sendBatch(std::move(spreadsheetId), requests);
}

QCoro::Task<CellRows> RestSpreadsheetGateway::readRange(QString cellPart, QString spreadsheetId,
                                                        QString tab)
{
    const auto range =
        co_await m_client.getValues(std::move(spreadsheetId), tabRange(tab, cellPart), kRows);
    co_return decodeRows(range.values);
}

QCoro::Task<CellRows> RestSpreadsheetGateway::readRangeRendered(QString cellPart,
                                                                QString spreadsheetId, QString tab,
                                                                CellRendering rendering)
{
    // Formatted text is what Sheets returns by default, so the plain read serves this case.
    if (rendering == CellRendering::formatted)
        co_return co_await readRange(std::move(cellPart), std::move(spreadsheetId), std::move(tab));
    // Numbers come back without their cell format, so an amount shown as $1,234.50 arrives as
    // 1234.5. Dates would then arrive as serial numbers; the last argument keeps them as text.
    const auto range = co_await m_client.getValues(
        std::move(spreadsheetId), tabRange(tab, cellPart), kRows,
        QStringLiteral("UNFORMATTED_VALUE"), QStringLiteral("FORMATTED_STRING"));
    co_return decodeRows(range.values);
}

QCoro::Task<QList<CellRows>> RestSpreadsheetGateway::batchRead(QList<RangeRequest> ranges,
                                                               QString spreadsheetId)
{
    QStringList texts;
    for (const RangeRequest &request : ranges)
        texts.append(tabRange(request.tab, request.range));
    const auto answer = co_await m_client.batchGetValues(std::move(spreadsheetId), texts, kRows);
    QList<CellRows> out;
    // The result has one entry per requested range, in the same order, so callers can pair them by
    // index. With three ranges and two answers, the third entry is an empty CellRows.
    for (qsizetype i = 0; i < ranges.size(); ++i)
        out.append(i < answer.size() ? decodeRows(answer[i].values) : CellRows());
    co_return out;
}

QCoro::Task<QList<googleapis::SheetProperties>>
RestSpreadsheetGateway::tabProperties(QString spreadsheetId, QString fields)
{
    // The mask limits the reply to the named properties: "sheetId,title" becomes
    // sheets.properties(sheetId,title). A property left out of it arrives unset, so each caller
    // must name every one it reads.
    const QJsonObject json = co_await m_client.getSpreadsheet(
        std::move(spreadsheetId), QStringLiteral("sheets.properties(") + fields + QLatin1Char(')'));
    co_return googleapis::sheetPropertiesFromJson(json);
}

QCoro::Task<TabIds> RestSpreadsheetGateway::listTabs(QString spreadsheetId)
{
    const auto sheets =
        co_await tabProperties(std::move(spreadsheetId), QStringLiteral("sheetId,title"));
    TabIds tabs;
    for (const auto &sheet : sheets)
        if (sheet.title && sheet.sheetId)
            tabs.append(qMakePair(*sheet.title, *sheet.sheetId));
    co_return tabs;
}

QCoro::Task<TabColumnCounts> RestSpreadsheetGateway::tabColumnCounts(QString spreadsheetId)
{
    const auto sheets = co_await tabProperties(std::move(spreadsheetId),
                                               QStringLiteral("title,gridProperties(columnCount)"));
    // A tab without a grid, such as a chart sheet, has no column count and is left out, so this
    // list can be shorter than the one from listTabs.
    TabColumnCounts counts;
    for (const auto &sheet : sheets)
        if (sheet.title && sheet.columnCount)
            counts.append(qMakePair(*sheet.title, *sheet.columnCount));
    co_return counts;
}

QCoro::Task<QList<TabProperties>> RestSpreadsheetGateway::listTabProperties(QString spreadsheetId)
{
    const auto sheets =
        co_await tabProperties(std::move(spreadsheetId), QStringLiteral("sheetId,title,index"));
    // These conditions test whether a value is present, not whether it is non-zero, so the first
    // tab, with index 0, is kept.
    QList<TabProperties> tabs;
    for (const auto &sheet : sheets)
        if (sheet.title && sheet.sheetId && sheet.index)
            tabs.append(TabProperties{*sheet.index, *sheet.sheetId, *sheet.title});
    co_return tabs;
}

QCoro::Task<QString> RestSpreadsheetGateway::createSpreadsheet(QStringList tabTitles,
                                                               QString title)
{
    // The zeros leave the tab sizes to Sheets, and the empty locale below keeps that property out
    // of the request.
    QList<NewTab> tabs;
    for (const QString &tab : tabTitles)
        tabs.append(NewTab{tab, 0, 0});
    co_return co_await createSpreadsheetWithTabs(std::move(tabs), std::move(title), QString());
}

QCoro::Task<QString>
RestSpreadsheetGateway::createSpreadsheetWithTabs(QList<NewTab> tabs, QString title, QString locale)
{
    // A spreadsheet needs at least one tab. The title used here is the one shapeSpreadsheet later
    // looks for and removes when it is not among the wanted tabs.
    if (tabs.isEmpty())
        tabs.append(NewTab{QStringLiteral("Sheet1"), 0, 0});
    QJsonObject properties;
    properties.insert(QStringLiteral("title"), title);
    if (!locale.isEmpty())
        properties.insert(QStringLiteral("locale"), locale);
    QJsonArray sheets;
    for (const NewTab &tab : tabs) {
        QJsonObject sheet;
        sheet.insert(QStringLiteral("properties"), newTabProperties(tab));
        sheets.append(sheet);
    }
    QJsonObject body;
    body.insert(QStringLiteral("properties"), properties);
    body.insert(QStringLiteral("sheets"), sheets);
    const QJsonObject created = co_await m_client.createSpreadsheet(body);
    // Without an id the caller could not address the new spreadsheet, so a missing, non-string or
    // empty one is an error. The spreadsheet may exist by then, and calling again makes another.
    const QJsonValue id = created.value(QStringLiteral("spreadsheetId"));
    if (!id.isString() || id.toString().isEmpty())
        throw std::runtime_error("Sheets created the spreadsheet but gave no id");
    co_return id.toString();
}

// Works out the difference between the wanted and the existing tabs and sends it as one batch, so
// the spreadsheet is never left half shaped. Tabs that already exist keep their size and contents.
QCoro::Task<void> RestSpreadsheetGateway::shapeSpreadsheet(QString spreadsheetId,
                                                           QList<NewTab> tabs, QString locale)
{
    const QString first = QStringLiteral("Sheet1");
    const TabIds existing = co_await listTabs(spreadsheetId);
    QJsonArray requests;
    bool keepsFirst = false;
    for (const NewTab &tab : tabs) {
        keepsFirst = keepsFirst || tab.title == first;
        if (findTabId(existing, tab.title))
            continue;
        QJsonObject addSheet;
        addSheet.insert(QStringLiteral("properties"), newTabProperties(tab));
        requests.append(wrap(QStringLiteral("addSheet"), addSheet));
    }
    // The deletion is queued after the additions because requests run in order, and at no point
    // may the spreadsheet be without a tab.
    if (const std::optional<qint64> sheet = findTabId(existing, first); sheet && !keepsFirst) {
        QJsonObject deleteSheet;
        deleteSheet.insert(QStringLiteral("sheetId"), *sheet);
        requests.append(wrap(QStringLiteral("deleteSheet"), deleteSheet));
    }
    // Nothing to add or remove: an earlier call's batch, locale included, was applied.
    if (requests.isEmpty())
        co_return;
    if (!locale.isEmpty()) {
        QJsonObject spreadsheet;
        spreadsheet.insert(QStringLiteral("locale"), locale);
        QJsonObject update;
        update.insert(QStringLiteral("properties"), spreadsheet);
        update.insert(QStringLiteral("fields"), QStringLiteral("locale"));
        // Put at the front so that the locale is set before the tabs are added.
        requests.prepend(wrap(QStringLiteral("updateSpreadsheetProperties"), update));
    }
    co_await sendBatch(std::move(spreadsheetId), requests);
}

// Creates the tab only if its title is missing from the listing passed in, which is not refreshed
// here. An existing tab is left as it is, and its header is not compared. The header row number
// counts from 1.
QCoro::Task<void> RestSpreadsheetGateway::ensureTabWithHeader(TabIds existing, CellRow header,
                                                              QString spreadsheetId, QString tab,
                                                              int headerRowNumber)
{
    if (findTabId(existing, tab))
        co_return;
    QJsonObject properties;
    properties.insert(QStringLiteral("title"), tab);
    // Sheets refuses a write beyond the grid, so a header wider than the default tab sizes the
    // tab as it is added: nothing is left half made when the header is written.
    if (header.size() > kDefaultTabColumns) {
        QJsonObject grid;
        grid.insert(QStringLiteral("columnCount"), static_cast<int>(header.size()));
        // The grid must also reach down to the header row, so the larger of the default row count
        // and that row number is used.
        grid.insert(QStringLiteral("rowCount"), std::max(kDefaultTabRows, headerRowNumber));
        properties.insert(QStringLiteral("gridProperties"), grid);
    }
    QJsonArray headerCells;
    const bool oneBatch = !header.isEmpty() && headerAsCellData(header, headerCells);
    if (oneBatch) {
        // The tab and its header go in one batch, which Sheets applies whole or not at all: a
        // tab that exists always has its header, so a retry after a lost answer finds it done.
        const qint64 sheetId = unusedSheetId(existing);
        // The id is chosen here and not left to Sheets, because updateCells in the same batch must
        // name the tab before any reply could tell its id.
        properties.insert(QStringLiteral("sheetId"), sheetId);
        QJsonObject addSheet;
        addSheet.insert(QStringLiteral("properties"), properties);
        QJsonObject start;
        start.insert(QStringLiteral("sheetId"), sheetId);
        // Grid coordinates count from 0 while the parameter counts from 1: header row 3 becomes
        // rowIndex 2.
        start.insert(QStringLiteral("rowIndex"), headerRowNumber - 1);
        start.insert(QStringLiteral("columnIndex"), 0);
        QJsonObject rowData;
        rowData.insert(QStringLiteral("values"), headerCells);
        QJsonObject updateCells;
        updateCells.insert(QStringLiteral("start"), start);
        QJsonArray rows;
        rows.append(rowData);
        updateCells.insert(QStringLiteral("rows"), rows);
        updateCells.insert(QStringLiteral("fields"), QStringLiteral("userEnteredValue"));
        QJsonArray requests;
        // addSheet must come first, since updateCells refers to the tab it creates.
        requests.append(wrap(QStringLiteral("addSheet"), addSheet));
        requests.append(wrap(QStringLiteral("updateCells"), updateCells));
        co_await sendBatch(std::move(spreadsheetId), requests);
        co_return;
    }
    QJsonObject addSheet;
    addSheet.insert(QStringLiteral("properties"), properties);
    // Reached when there is no header, or when a header cell needs the values API to parse it. The
    // tab must exist before its range can be written, so these are two calls, and the id is copied
    // here because the second call still needs it.
    co_await batchUpdateOne(spreadsheetId, wrap(QStringLiteral("addSheet"), addSheet));
    if (header.isEmpty())
        co_return;
    const QString range = tabRange(tab, QStringLiteral("A") + QString::number(headerRowNumber));
    co_await m_client.updateValues(std::move(spreadsheetId), range, oneRow(header), kUserEntered);
}

// Sheets refuses this for the last remaining tab, so any replacement has to be added before the
// call.
QCoro::Task<void> RestSpreadsheetGateway::deleteTab(qint64 sheetId, QString spreadsheetId)
{
    QJsonObject body;
    body.insert(QStringLiteral("sheetId"), sheetId);
    co_await batchUpdateOne(std::move(spreadsheetId), wrap(QStringLiteral("deleteSheet"), body));
}

QCoro::Task<void> RestSpreadsheetGateway::renameTabToInvoices(qint64 sheetId,
                                                              QString spreadsheetId)
{
    QJsonObject properties = sheetProperties(sheetId);
    properties.insert(QStringLiteral("title"), QStringLiteral("Invoices"));
    QJsonObject body;
    body.insert(QStringLiteral("properties"), properties);
    // The mask limits the update to the title. The sheetId in the properties only selects the tab.
    body.insert(QStringLiteral("fields"), QStringLiteral("title"));
    co_await batchUpdateOne(std::move(spreadsheetId),
                            wrap(QStringLiteral("updateSheetProperties"), body));
}

// All moves go in one batch and run in list order. Moving one tab shifts others, so the order of
// the entries matters.
QCoro::Task<void> RestSpreadsheetGateway::setTabIndexes(QList<QPair<qint64, int>> indexes,
                                                        QString spreadsheetId)
{
    if (indexes.isEmpty())
        co_return;
    QJsonArray requests;
    for (const auto &entry : indexes) {
        QJsonObject properties = sheetProperties(entry.first);
        properties.insert(QStringLiteral("index"), entry.second);
        QJsonObject body;
        body.insert(QStringLiteral("properties"), properties);
        body.insert(QStringLiteral("fields"), QStringLiteral("index"));
        requests.append(wrap(QStringLiteral("updateSheetProperties"), body));
    }
    co_await sendBatch(std::move(spreadsheetId), requests);
}

QCoro::Task<void> RestSpreadsheetGateway::appendRows(CellRows rows, QString spreadsheetId,
                                                     QString tab)
{
    if (rows.isEmpty())
        co_return;
    // Sheets looks for the table at A1 and adds after its last row. INSERT_ROWS makes new rows for
    // the data, so cells below the table are pushed down and not overwritten.
    co_await m_client.appendValues(std::move(spreadsheetId), tabRange(tab, QStringLiteral("A1")),
                                   encodeRows(rows), kUserEntered,
                                   QStringLiteral("INSERT_ROWS"));
}

// Like appendRows for one row, but startCell tells Sheets where to look for the table, for a tab
// whose table does not begin at A1.
QCoro::Task<void> RestSpreadsheetGateway::appendRow(CellRow row, QString spreadsheetId,
                                                    QString tab, QString startCell)
{
    co_await m_client.appendValues(std::move(spreadsheetId), tabRange(tab, startCell),
                                   oneRow(row), kUserEntered, QStringLiteral("INSERT_ROWS"));
}

QCoro::Task<void> RestSpreadsheetGateway::writeRow(CellRow row, int rowNumber,
                                                   QString spreadsheetId, QString tab)
{
    // Only the first cell is named; Sheets fills to the right from it for as many cells as the row
    // has.
    const QString range = tabRange(tab, QStringLiteral("A") + QString::number(rowNumber));
    co_await m_client.updateValues(std::move(spreadsheetId), range, oneRow(row), kUserEntered);
}

QCoro::Task<void> RestSpreadsheetGateway::writeCell(int column, int rowNumber,
                                                    QString spreadsheetId, QString tab,
                                                    CellValue value)
{
    // Both numbers count from 1: column 3 and row 7 give C7.
    const QString range = tabRange(tab, columnLetters(column) + QString::number(rowNumber));
    CellRow row;
    row.append(value);
    co_await m_client.updateValues(std::move(spreadsheetId), range, oneRow(row), kUserEntered);
}

QCoro::Task<void> RestSpreadsheetGateway::writeBlock(QString spreadsheetId, int startColumn,
                                                     int startRow, QString tab, CellRows rows)
{
    // blockRange needs at least one row: with none, a block starting at row 5 would end at row 4.
    if (rows.isEmpty())
        co_return;
    const QString range = blockRange(tab, startColumn, startRow, rows);
    co_await m_client.updateValues(std::move(spreadsheetId), range, encodeRows(rows),
                                   kUserEntered);
}

QCoro::Task<void> RestSpreadsheetGateway::writeCategories(QString spreadsheetId,
                                                          QStringList names)
{
    if (names.isEmpty())
        co_return;
    CellRows rows;
    for (const QString &name : names) {
        CellRow row;
        row.append(CellValue::text(name));
        rows.append(row);
    }
    // Names start in row 2 and row 1 is not touched, so the last row is the count plus one: three
    // names fill A2:A4.
    const QString range = tabRange(QStringLiteral("Categories"),
                                   QStringLiteral("A2:A") + QString::number(names.size() + 1));
    co_await m_client.updateValues(std::move(spreadsheetId), range, encodeRows(rows),
                                   kUserEntered);
}

QCoro::Task<void> RestSpreadsheetGateway::writeItemCategoryDefaults(
    QList<QPair<int, CellRow>> rows, QString spreadsheetId)
{
    if (rows.isEmpty())
        co_return;
    // Each pair holds a sheet row number, counted from 1, and that row's cells. The rows need not
    // be adjacent, so each gets its own range, and all of them go in one request.
    QList<googleapis::ValueRange> data;
    for (const auto &entry : rows)
        data.append(googleapis::ValueRange{
            tabRange(QStringLiteral("Item Category Defaults"),
                     QStringLiteral("A") + QString::number(entry.first)),
            oneRow(entry.second)});
    co_await m_client.batchUpdateValues(std::move(spreadsheetId), kUserEntered, data);
}

QCoro::Task<void> RestSpreadsheetGateway::clearRowsFrom(int columnCount, int firstRow,
                                                        QString spreadsheetId, QString tab)
{
    // The end of the range has a column but no row, so it runs to the bottom of the tab: first row
    // 5 with 6 columns gives A5:F. Only values are cleared; rows and formatting stay.
    const QString range = tabRange(tab, QStringLiteral("A") + QString::number(firstRow)
                                            + QLatin1Char(':') + columnLetters(columnCount));
    co_await m_client.clearValues(std::move(spreadsheetId), range);
}

// The index is passed on unchanged, without the subtraction that the methods taking a row number
// make. Rows below move up by one, so positions read before the call no longer fit them.
QCoro::Task<void> RestSpreadsheetGateway::deleteRow(int rowIndex, qint64 sheetId,
                                                    QString spreadsheetId)
{
    const DimensionRequest request = DeleteDimensionRequest{sheetId, SheetDimension::rows,
                                                            rowIndex};
    co_await batchUpdateOne(std::move(spreadsheetId), dimensionRequestJson(request));
}

QCoro::Task<void> RestSpreadsheetGateway::hideColumns(int lastColumn, qint64 sheetId,
                                                      QString spreadsheetId, int firstColumn)
{
    if (lastColumn < firstColumn)
        co_return;
    QJsonObject range;
    range.insert(QStringLiteral("sheetId"), sheetId);
    range.insert(QStringLiteral("dimension"), QStringLiteral("COLUMNS"));
    // Columns are given counted from 1 with both ends included, while Sheets wants a start from 0
    // and an excluded end. Columns 3 to 5 become 2 and 5, so only the start is reduced.
    range.insert(QStringLiteral("startIndex"), firstColumn - 1);
    range.insert(QStringLiteral("endIndex"), lastColumn);
    QJsonObject properties;
    properties.insert(QStringLiteral("hiddenByUser"), true);
    QJsonObject body;
    body.insert(QStringLiteral("range"), range);
    body.insert(QStringLiteral("properties"), properties);
    body.insert(QStringLiteral("fields"), QStringLiteral("hiddenByUser"));
    co_await batchUpdateOne(std::move(spreadsheetId),
                            wrap(QStringLiteral("updateDimensionProperties"), body));
}

QCoro::Task<bool> RestSpreadsheetGateway::hasHeaderProtection(qint64 sheetId,
                                                              QString spreadsheetId)
{
    const QJsonObject json = co_await m_client.getSpreadsheet(
        std::move(spreadsheetId),
        QStringLiteral("sheets(properties(sheetId),protectedRanges(description))"));
    for (const QJsonValue &sheet : json.value(QStringLiteral("sheets")).toArray()) {
        const QJsonObject entry = sheet.toObject();
        const QJsonValue id =
            entry.value(QStringLiteral("properties")).toObject().value(QStringLiteral("sheetId"));
        // A missing id reads as -1, so it is not mistaken for a tab whose id is 0.
        if (static_cast<qint64>(id.toDouble(-1)) != sheetId)
            continue;
        // The protection is recognised by its description alone, the text protectHeaderRow writes.
        // If that text changes, protections added earlier are no longer found.
        for (const QJsonValue &range : entry.value(QStringLiteral("protectedRanges")).toArray())
            if (range.toObject().value(QStringLiteral("description")).toString() ==
                kHeaderProtectionText)
                co_return true;
    }
    co_return false;
}

// Adds a protection on each call without looking for an existing one; hasHeaderProtection answers
// that question beforehand. Row 1 becomes the half-open range 0 to 1.
QCoro::Task<void> RestSpreadsheetGateway::protectHeaderRow(int rowNumber, qint64 sheetId,
                                                           QString spreadsheetId)
{
    QJsonObject range;
    range.insert(QStringLiteral("sheetId"), sheetId);
    range.insert(QStringLiteral("startRowIndex"), rowNumber - 1);
    range.insert(QStringLiteral("endRowIndex"), rowNumber);
    QJsonObject protectedRange;
    protectedRange.insert(QStringLiteral("description"), kHeaderProtectionText);
    protectedRange.insert(QStringLiteral("range"), range);
    // Sheets warns a user who edits the row but still allows the edit.
    protectedRange.insert(QStringLiteral("warningOnly"), true);
    QJsonObject body;
    body.insert(QStringLiteral("protectedRange"), protectedRange);
    co_await batchUpdateOne(std::move(spreadsheetId),
                            wrap(QStringLiteral("addProtectedRange"), body));
}

// The operations run in list order within one batch, so each one sees the rows and columns as the
// earlier ones left them.
QCoro::Task<void> RestSpreadsheetGateway::applyDimensionOps(QList<DimensionRequest> ops,
                                                            QString spreadsheetId)
{
    if (ops.isEmpty())
        co_return;
    QJsonArray requests;
    for (const DimensionRequest &op : ops)
        requests.append(dimensionRequestJson(op));
    co_await sendBatch(std::move(spreadsheetId), requests);
}

QCoro::Task<void> RestSpreadsheetGateway::applyFormatting(QColor accent,
                                                          QList<SheetFormatOp> ops,
                                                          QString spreadsheetId)
{
    // Each batch succeeds or fails by itself, so after an error some tabs may already have their
    // new formatting.
    const auto batches = formattingBatches(accent, ops);
    // Every tab's batch is started before any is awaited, so they are in flight together.
    std::vector<QCoro::Task<void>> pending;
    pending.reserve(static_cast<size_t>(batches.size()));
    for (const auto &batch : batches)
        pending.push_back(sendBatch(spreadsheetId, batch.second));
    co_await shell::awaitAll(std::move(pending));
}

} // namespace workspace
