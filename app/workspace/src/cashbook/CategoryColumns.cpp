/*
 * Moves, deletes and adds a category in two places: its column in the cashbook's year tabs and its
 * row in the category list. Each operation checks the list, reads the tab layouts, collects at
 * most one structural request per tab, sends them together, and changes the category's own row
 * last. The list decides whether there is work to do, so a run that stopped midway can be
 * repeated. Request indexes are zero-based: layout index 0 is sheet column B and list row 0 is
 * sheet row 2, hence the + 1 on both.
 */
#include "workspace/cashbook/CategoryColumns.h"

#include "workspace/cashbook/CashbookLayout.h"
#include "workspace/cashbook/CategoryService.h"

#include <shell/Errors.h>

#include <QList>

#include <algorithm>

namespace workspace {

namespace {

// Structural requests address a tab by sheetId, while cell writes address it by title, so both are
// kept with the layout.
struct YearTab
{
    QString title;
    qint64 sheetId = 0;
    CashbookLayout layout;
};

// The year tabs that have a readable header, in the order of the ledger's tab list.
QCoro::Task<QList<YearTab>> yearTabLayouts(CashbookService &cashbook, CategorySheets sheets)
{
    const TabIds ids = co_await cashbook.yearTabIds(sheets.cashbookId);
    QList<YearTab> tabs;
    if (ids.isEmpty())
        co_return tabs;
    // Loaded once and shared by the layout lookups of all the tabs.
    const CashbookTabContext context =
        co_await cashbook.loadTabContext(sheets.referenceListsId, sheets.cashbookId);
    for (const auto &[title, sheetId] : ids) {
        const QString tabTitle = title;
        std::optional<CashbookLayout> layout =
            co_await cashbook.findLayout(context, sheets.cashbookId, tabTitle);
        // A tab without a layout is left out here, so none of the three operations touches its
        // columns.
        if (layout)
            tabs.append({tabTitle, sheetId, std::move(*layout)});
    }
    co_return tabs;
}

// Empty labels are kept, so an index into the result is also an index into layout.columns.
QStringList labelsOf(const CashbookLayout &layout)
{
    QStringList labels;
    for (const CashbookColumnEntry &column : layout.columns)
        labels.append(columnLabel(column));
    return labels;
}

// The raw row indexes (0-based, blank rows counted) of the list's non-blank names.
QList<int> namedRowIndexes(const QStringList &rows)
{
    // Maps a position among the names to a raw row: for Food, blank, Fuel the result is 0, 2, so
    // the name at position 1 sits in raw row 2.
    QList<int> indexes;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (!rows.at(i).trimmed().isEmpty())
            indexes.append(int(i));
    return indexes;
}

QCoro::Task<std::optional<qint64>> categoriesTabId(SpreadsheetGateway &gateway, QString refs)
{
    const TabIds tabs = co_await gateway.listTabs(std::move(refs));
    co_return findTabId(tabs, CategoryService::kTab);
}

} // namespace

QString columnLabel(const CashbookColumnEntry &column)
{
    return column.headerText();
}

QCoro::Task<void> moveCategoryInSheets(CashbookService &cashbook, QString name, int newIndex,
                                       CategorySheets sheets)
{
    SpreadsheetGateway &gateway = cashbook.sheets();
    CategoryService &categories = cashbook.categories();
    // Missing built-in headers are added first, so they have a position in the order too and can
    // themselves be moved.
    const QStringList order = co_await categories.ensureBuiltInColumns(sheets.referenceListsId);
    const qsizetype e = order.indexOf(name);
    if (e < 0 || e == newIndex)
        co_return;
    QStringList newOrder = order;
    newOrder.removeAt(e);
    // The index counts places after the removal. Moving Fuel to 2 in Food, Fuel, Rent, Tools
    // leaves Food, Rent, Tools and gives Food, Rent, Fuel, Tools; anything above 3 is clamped to
    // the end.
    const int f = std::clamp(newIndex, 0, int(newOrder.size()));
    newOrder.insert(f, name);

    QList<DimensionRequest> columnMoves;
    const QList<YearTab> yearTabs = co_await yearTabLayouts(cashbook, sheets);
    for (const YearTab &tab : yearTabs) {
        const QStringList labels = labelsOf(tab.layout);
        const qsizetype j = labels.indexOf(name);
        if (j < 0)
            continue;
        // A tab may lack some of the listed names, so the list position cannot serve as the
        // column. g counts the labels present here that come before the name: with the new order
        // Food, Rent, Fuel, Tools and a tab of Food, Fuel, Tools, only Food does, so g is 1, equal
        // to j, and the tab needs no move.
        int g = 0;
        for (const QString &entry : newOrder) {
            if (entry == name)
                break;
            if (labels.contains(entry))
                ++g;
        }
        if (g != j)
            columnMoves.append(
                MoveDimensionRequest{tab.sheetId, SheetDimension::columns, int(j) + 1, g + 1});
    }
    if (!columnMoves.isEmpty())
        co_await gateway.applyDimensionOps(std::move(columnMoves), sheets.cashbookId);

    // The list last. Its rows may hold blanks among the names: the row moves among the tab's own
    // rows, to the place of the name it takes the position of.
    const std::optional<qint64> tabId =
        co_await categoriesTabId(gateway, sheets.referenceListsId);
    if (!tabId)
        co_return;
    const QStringList rows = co_await categories.readRows(sheets.referenceListsId);
    const QList<int> named = namedRowIndexes(rows);
    qsizetype from = -1;
    for (qsizetype k = 0; k < named.size(); ++k)
        if (rows.at(named.at(k)) == name) {
            from = k;
            break;
        }
    // Here f is a position among the named rows; past the last of them there is no row whose place
    // could be taken.
    if (from < 0 || from == f || f >= named.size())
        co_return;
    // For rows Food, blank, Fuel, Rent, moving position 1 to position 2 means raw rows 2 and 3,
    // sent as 3 and 4.
    QList<DimensionRequest> rowMove{MoveDimensionRequest{
        *tabId, SheetDimension::rows, named.at(from) + 1, named.at(f) + 1}};
    co_await gateway.applyDimensionOps(std::move(rowMove), sheets.referenceListsId);
}

QCoro::Task<bool> deleteCategoryFromSheets(CashbookService &cashbook, QString name,
                                           CategorySheets sheets)
{
    SpreadsheetGateway &gateway = cashbook.sheets();
    CategoryService &categories = cashbook.categories();
    const QStringList userCategories =
        co_await categories.readCategoryList(sheets.referenceListsId);
    // The last remaining user category cannot be deleted. False means that nothing was changed.
    if (userCategories.size() <= 1 || !userCategories.contains(name))
        co_return false;

    // With one deletion per tab at most, no deletion shifts the column index of another.
    QList<DimensionRequest> columnDeletes;
    const QList<YearTab> yearTabs = co_await yearTabLayouts(cashbook, sheets);
    for (const YearTab &tab : yearTabs) {
        for (qsizetype k = 0; k < tab.layout.columns.size(); ++k) {
            const CashbookColumnEntry &column = tab.layout.columns.at(k);
            if (column.isCategory() && column.categoryName() == name) {
                columnDeletes.append(
                    DeleteDimensionRequest{tab.sheetId, SheetDimension::columns, int(k) + 1});
                break;
            }
        }
    }
    if (!columnDeletes.isEmpty())
        co_await gateway.applyDimensionOps(std::move(columnDeletes), sheets.cashbookId);

    const std::optional<qint64> tabId =
        co_await categoriesTabId(gateway, sheets.referenceListsId);
    if (tabId) {
        // Asked for just before the deletion because rowOf may itself add built-in headers and
        // shift the rows. Its result already includes the + 1.
        const std::optional<int> row = co_await categories.rowOf(sheets.referenceListsId, name);
        if (row) {
            QList<DimensionRequest> rowDelete{
                DeleteDimensionRequest{*tabId, SheetDimension::rows, *row}};
            co_await gateway.applyDimensionOps(std::move(rowDelete), sheets.referenceListsId);
        }
    }
    co_return true;
}

QCoro::Task<bool> addCategoryToSheets(CashbookService &cashbook, QString name,
                                      CategorySheets sheets)
{
    SpreadsheetGateway &gateway = cashbook.sheets();
    CategoryService &categories = cashbook.categories();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || CashbookLayout::isReservedColumnName(trimmed))
        co_return false;
    // The list's own refusal, asked before any tab changes.
    const QStringList existing = co_await categories.readCategoryList(sheets.referenceListsId);
    // Case is ignored, so "food" is refused when "Food" is listed.
    for (const QString &category : existing)
        if (category.compare(trimmed, Qt::CaseInsensitive) == 0)
            co_return false;

    struct Header
    {
        int column; // 1-based
        int row;
        QString tab;
    };
    // Requests for all tabs are collected before any is sent, so the error thrown below for one
    // tab leaves every tab unchanged.
    QList<DimensionRequest> inserts;
    QList<Header> headers;
    const QList<YearTab> yearTabs = co_await yearTabLayouts(cashbook, sheets);
    for (const YearTab &tab : yearTabs) {
        const QStringList labels = labelsOf(tab.layout);
        if (labels.contains(trimmed))
            continue; // added by an earlier run that stopped before the list
        int lastCategory = -1;
        int firstIncome = -1;
        for (qsizetype k = 0; k < tab.layout.columns.size(); ++k) {
            const CashbookColumnEntry &column = tab.layout.columns.at(k);
            // A category column with an empty name does not count, which keeps lastCategory on a
            // named column and lets the headless check look right after it.
            if (column.isCategory() && !column.categoryName().isEmpty())
                lastCategory = int(k);
            else if (column.variant() == CashbookColumnEntry::Variant::income && firstIncome < 0)
                firstIncome = int(k);
        }
        // The new column goes after the last named category, or else in front of the first income
        // column. With the last category at layout index 3, sheet column E, insertAt is 5, which
        // is column F, and the header goes to 1-based column 6.
        int insertAt = 0;
        if (lastCategory >= 0)
            insertAt = lastCategory + 2;
        else if (firstIncome >= 0)
            insertAt = firstIncome + 1;
        else
            throw shell::StateError(QStringLiteral("The \"") + tab.title +
                                    QStringLiteral("\" tab has no column to add a category beside."));
        // A column an earlier run inserted here but never headed gets its header only.
        const int headless = lastCategory >= 0 ? lastCategory + 1 : firstIncome - 1;
        // An earlier insert in front of the income column pushed that column one place right, so
        // the unheaded one is at firstIncome - 1. That is -1 when income comes first, which the
        // range test turns away.
        if (headless >= 0 && headless < labels.size() && labels.at(headless).isEmpty()) {
            headers.append({headless + 2, tab.layout.headerRow, tab.title});
            continue;
        }
        inserts.append(InsertDimensionRequest{tab.sheetId, SheetDimension::columns, insertAt});
        headers.append({insertAt + 1, tab.layout.headerRow, tab.title});
    }
    if (!inserts.isEmpty())
        co_await gateway.applyDimensionOps(std::move(inserts), sheets.cashbookId);
    // Must follow the inserts, because the header columns are counted with the new column in
    // place.
    for (const Header &header : headers)
        co_await gateway.writeCell(header.column, header.row, sheets.cashbookId, header.tab,
                                   CellValue::text(trimmed));
    // Once the list holds the name, the check at the top refuses a repeat, so adding it earlier
    // would keep a stopped run from being finished.
    co_return co_await categories.addCategory(sheets.referenceListsId, trimmed);
}

} // namespace workspace
