/*
 * Builds the cell contents and the formatting steps for the tabs of a cashbook export: a tab per
 * month and a summary tab over the year. Each grid builder returns its rows together with the row
 * and column numbers where it put its totals and headers, and the formatting functions style by
 * those numbers rather than searching the cells. Month grids must be built first, because the
 * summary holds no amounts of its own but formulas that point at their total rows. Rows and
 * columns count from 1 as in a sheet, and the functions share no state beyond their arguments. Row
 * numbers are computed apart from the appending of rows, so a row added or removed in a builder
 * means changing its row arithmetic too.
 */
#include "workspace/cashbook/CashbookExportLayout.h"

#include "shell/BuildConfig.h"
#include "shell/TextForms.h"

#include <QLocale>

#include <algorithm>

namespace workspace {

namespace {

using shell::textforms::columnLetters;

QString L(int column)
{
    return columnLetters(column);
}

QString num(int n)
{
    return QString::number(n);
}

// The app's own text, entered as typed.
CellValue own(const QString &text)
{
    return CellValue::entered(text);
}

CellValue formula(const QString &text)
{
    return CellValue::formula(text);
}

// Cells are placed by position, so cells without content still have to exist to hold the later
// ones in their columns.
CellRow emptyRow(int width)
{
    return CellRow(width, CellValue::empty());
}

// Writes to a 1-based column, so column must be at least 1. A shorter row is first filled with
// empty cells: putting column 5 into a row of two cells appends three and then replaces the last
// of them. A cell already there is overwritten.
void put(CellRow &row, int column, CellValue value)
{
    while (row.size() < column)
        row.append(CellValue::empty());
    row[column - 1] = std::move(value);
}

// The locale is fixed to English because these names also serve as tab names inside the summary
// formulas, so they must not vary with the user's system language.
QString englishMonthName(int month)
{
    return QLocale(QLocale::English).standaloneMonthName(month, QLocale::LongFormat);
}

// Both ends are included: letters C with rows 11 and 20 give =SUM(C11:C20).
QString sumFormula(const QString &letters, int first, int last)
{
    return QStringLiteral("=SUM(") + letters + num(first) + QLatin1Char(':') + letters + num(last) +
           QLatin1Char(')');
}

// Tab May, column 3 and row 21 give ='May'!C21. The tab name stands in single quotes, so a quote
// inside it is doubled to keep it from ending the name early.
QString otherTabCell(const QString &tab, int column, int row)
{
    QString quoted = tab;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("='") + quoted + QStringLiteral("'!") + L(column) + num(row);
}

// Rows 1 to 7, the titles in column C.
void appendHeaderBlock(CellRows &rows, const CashbookSheetInputs &inputs)
{
    // Two empty cells come first, which puts the value in column C and leaves A and B free for the
    // merged block that the styling makes there.
    const auto titleRow = [](CellValue value) {
        CellRow row = emptyRow(2);
        row.append(std::move(value));
        return row;
    };
    rows.append(titleRow(own(kCashbookExportTitle)));
    // The label is the app's own tab name; the text stays text all the same.
    rows.append(
        titleRow(CellValue::text(QStringLiteral("Financial Year: ") + inputs.financialYearLabel)));
    // Without a name the row is still appended, empty. The block is thus seven rows long either
    // way, and the fixed rows below it (Income title on 8, income header on 10, first data on 11)
    // hold.
    rows.append(inputs.name ? titleRow(CellValue::text(QStringLiteral("Name: ") + *inputs.name))
                            : CellRow());
    rows.append(CellRow());
    rows.append(titleRow(formula(productSiteLinkFormula())));
    rows.append(titleRow(own(kCashbookExportDescription)));
    rows.append(CellRow());
}

// Only ever lengthens the grid. If the rows already exceed count nothing is cut, so the caller's
// count has to be at least the rows written so far.
void setRowCount(CellRows &rows, int count)
{
    while (rows.size() < count)
        rows.append(CellRow());
}

// Compares the date alone. Together with the stable sort, entries of the same day keep the order
// in which they were passed in.
bool byDate(const ReceiptEntry &a, const ReceiptEntry &b)
{
    return a.date < b.date;
}

// A missing quantity and an empty one both show the no-quantity mark. The value goes in as text,
// so it is not read as a number or a formula.
CellValue quantityCell(const ReceiptEntry &entry)
{
    const QString quantity = entry.quantity.value_or(QString());
    return CellValue::text(quantity.isEmpty() ? kNoQuantity : quantity);
}

// The first cell from the merchant cell text rule, then (separate shape) the items.
QList<CellValue> merchantCells(const ReceiptEntry &entry, const CashbookSheetInputs &inputs)
{
    QList<CellValue> cells;
    if (inputs.shape == shell::MerchantItemsShape::combined) {
        cells.append(merchantCellText(entry, inputs.hyperlink, labelWithItems(entry)));
    } else {
        cells.append(merchantCellText(entry, inputs.hyperlink, entry.merchant));
        cells.append(CellValue::text(entry.items.join(QStringLiteral(", "))));
    }
    return cells;
}

// The seen list is shared over a run of calls, so a column that is both, say, the income notes and
// an expense category column gets one width step from them. Columns sized directly by the caller
// are not in the list.
void appendColumnWidth(QList<SheetFormatOp> &ops, QList<int> &seen, qint64 s, int column)
{
    if (seen.contains(column))
        return;
    seen.append(column);
    ops.append(ColumnWidthOp{s, column, 100});
}

QList<int> oneTo(int last)
{
    QList<int> columns;
    for (int c = 1; c <= last; ++c)
        columns.append(c);
    return columns;
}

// Rows 1 to 29 of both tab tables.
void appendCommonStyling(QList<SheetFormatOp> &ops, qint64 s, int incomeWidth, int expenseWidth,
                         int expenseHeaderRow, int incomeTitleRow, int expenseTitleRow, int mw)
{
    ops.append(HeaderBandOp{s, 10, incomeWidth});
    ops.append(HeaderBandOp{s, expenseHeaderRow, expenseWidth});
    ops.append(RotatedHeaderOp{s, 10, oneTo(incomeWidth)});
    ops.append(RotatedHeaderOp{s, expenseHeaderRow, oneTo(expenseWidth)});
    // These five steps match the filled title rows: title, year, name, link and description. Row 4
    // is passed over because the header block leaves it blank.
    ops.append(TextFormatOp{s, 1, 1, 3, 3, 20, true, true});
    ops.append(TextFormatOp{s, 2, 2, 3, 3, 20, true, false});
    ops.append(TextFormatOp{s, 3, 3, 3, 3, 20, true, false});
    ops.append(TextFormatOp{s, 5, 5, 3, 3, 20, false, false});
    ops.append(TextFormatOp{s, 6, 6, 3, 3, 20, false, false});
    ops.append(BottomBorderOp{s, 7, mw});
    ops.append(HideGridlinesOp{s});
    ops.append(MergeCellsOp{s, 1, 7, 1, 2});
    ops.append(HeaderRowStyleOp{s, 1, 7, 1, 2, 36});
    ops.append(BackgroundFillOp{s, 1, 7, 3, mw});
    // Each title row is merged on its own from column C to the right edge, so long titles have
    // room while the rows stay separate. Row 7 is left out as the blank row that carries the
    // bottom border.
    for (int row = 1; row <= 6; ++row) {
        ops.append(RowHeightOp{s, row, 30});
        ops.append(MergeCellsOp{s, row, row, 3, mw});
    }
    ops.append(TextFormatOp{s, incomeTitleRow, incomeTitleRow, 1, 1, 30, true, false});
    ops.append(TextFormatOp{s, expenseTitleRow, expenseTitleRow, 1, 1, 30, true, false});
    ops.append(ColumnDimensionsOp{s, mw});
}

} // namespace

// Matches the name exactly, including case, and returns the first hit if a name occurs twice.
// Callers must handle the empty result, which means that the table has no such column.
std::optional<int> columnOfCategory(const CategoryColumns &columns, const QString &name)
{
    for (const auto &[category, column] : columns)
        if (category == name)
            return column;
    return std::nullopt;
}

// Takes the four characters after a leading FY, so FY2024-25 gives 2024; a label without FY must
// be the year alone. Text that is no number turns into year 0, for which QDate yields an invalid
// date. The start month is clamped to 1 to 12, so an out-of-range setting cannot make the date
// invalid.
QDate yearTabStartDate(const QString &financialYearLabel, const shell::RegionConfig &config)
{
    const QString yearText = financialYearLabel.startsWith(QStringLiteral("FY"))
                                 ? financialYearLabel.mid(2, 4)
                                 : financialYearLabel;
    const int year = yearText.toInt();
    return QDate(year, std::clamp(config.financialYearStartMonth, 1, 12), 1);
}

// Returns twelve entries in order, running over the turn of the year: a start in April 2024 gives
// January 2025 at index 9. Counting from day 1 matters, as adding months to a day such as the 31st
// would shift it in shorter months. An invalid start still gives twelve entries, but with invalid
// dates and empty names.
QList<CashbookMonth> financialYearMonths(const QDate &start)
{
    QList<CashbookMonth> months;
    const QDate first(start.year(), start.month(), 1);
    for (int k = 0; k < 12; ++k) {
        const QDate monthStart = first.addMonths(k);
        months.append(CashbookMonth{monthStart, englishMonthName(monthStart.month())});
    }
    return months;
}

// Each month includes its first day and excludes the first day of the next, so a date falls into
// one month at most. With a year from April 2024, 31 March 2025 gives index 11 and 1 April 2025
// gives no index.
std::optional<int> monthIndexForDate(const QDate &date, const QList<CashbookMonth> &months)
{
    for (qsizetype k = 0; k < months.size(); ++k) {
        const QDate end = months[k].start.addMonths(1);
        if (date >= months[k].start && date < end)
            return static_cast<int>(k);
    }
    return std::nullopt;
}

// Saved names come first in their saved order, skipping those that no longer exist and repeats;
// names unknown to the saved order follow in their own order. Names A, B, C with saved C, X, A, C
// give C, A, B. A new category therefore shows up at the end instead of vanishing.
QStringList applyColumnOrder(const QStringList &names, const std::optional<QStringList> &saved)
{
    if (!saved)
        return names;
    QStringList out;
    for (const QString &name : *saved)
        if (names.contains(name) && !out.contains(name))
            out.append(name);
    for (const QString &name : names)
        if (!saved->contains(name))
            out.append(name);
    return out;
}

// Removes cells from the end only. Empty cells between filled ones must stay, since they keep the
// later cells in their columns.
CellRow trimTrailingEmpty(CellRow cells)
{
    while (!cells.isEmpty() && cells.last().toText().isEmpty())
        cells.removeLast();
    return cells;
}

// Merchant Shop with items tea and milk gives "Shop - tea, milk"; without items there is no
// dangling separator.
QString labelWithItems(const ReceiptEntry &entry)
{
    if (entry.items.isEmpty())
        return entry.merchant;
    return entry.merchant + QStringLiteral(" - ") + entry.items.join(QStringLiteral(", "));
}

bool isDriveFileId(const QString &id)
{
    // The empty string needs its own test because all_of is true for an empty range. The ranges
    // below are plain ASCII on purpose of the check: QChar's own letter test would also accept
    // letters of other scripts.
    if (id.isEmpty())
        return false;
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    });
}

// Inside a formula string a double quote is written twice, so a label 5" pipe becomes "5"" pipe"
// and cannot end the string early. Both arguments go through the same quoting.
QString hyperlinkFormula(const QString &url, const QString &label)
{
    const auto quoted = [](QString text) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    return QStringLiteral("=HYPERLINK(") + quoted(url) + QLatin1Char(',') + quoted(label) +
           QLatin1Char(')');
}

// The text parameter is what the reader sees in either case, as the link label or as plain text. A
// row without a processed file takes the plain path, since its empty id fails the id check.
CellValue merchantCellText(const ReceiptEntry &entry, bool hyperlink, const QString &text)
{
    const QString fileId = entry.processedFileId.value_or(QString());
    // An id from the sheet that is no Drive id could carry a quote or a formula of its own:
    // such a row shows the plain merchant.
    if (hyperlink && isDriveFileId(fileId)) {
        const QString url =
            QStringLiteral("https://drive.google.com/file/d/") + fileId + QStringLiteral("/view");
        return formula(hyperlinkFormula(url, text));
    }
    return CellValue::text(text);
}

// Amounts are entered as typed and not as text, because SUM passes over text cells.
CellValue moneyCell(double amount)
{
    return own(shell::textforms::moneyText(amount));
}

// Takes both lists by value, as it sorts its own copies. The columns are date, one or two merchant
// columns, then amount or categories, quantity, optional tax and notes. The tax column numbers
// stay unset without a tax label.
CashbookMonthGrid buildMonthGrid(const CashbookSheetInputs &inputs, QList<ReceiptEntry> expenses,
                                 QList<ReceiptEntry> incomes)
{
    std::stable_sort(expenses.begin(), expenses.end(), byDate);
    std::stable_sort(incomes.begin(), incomes.end(), byDate);
    const bool separate = inputs.shape == shell::MerchantItemsShape::separate;
    // w is the number of merchant columns and t is 1 when there is a tax column; all column
    // numbers follow from them. Combined with tax gives amount 3, quantity 4, tax 5 and notes 6;
    // with three categories the expense side has categories 3 to 5, quantity 6, tax 7 and notes 8.
    const int w = separate ? 2 : 1;
    const int t = inputs.taxLabel ? 1 : 0;
    const int categoryCount = static_cast<int>(inputs.categories.size());

    CashbookMonthGrid g;
    g.merchantColumns = w;
    g.amountColumn = w + 2;
    g.incomeQuantityColumn = w + 3;
    if (t)
        g.incomeTaxColumn = w + 4;
    g.incomeWidth = w + 4 + t;
    for (int j = 0; j < categoryCount; ++j)
        g.categoryColumns.append({inputs.categories[j], w + 2 + j});
    g.expenseQuantityColumn = w + 2 + categoryCount;
    if (t)
        g.expenseTaxColumn = g.expenseQuantityColumn + 1;
    g.expenseWidth = g.expenseQuantityColumn + 1 + t;

    const int I = std::max(static_cast<int>(incomes.size()), 6);
    const int E = std::max(static_cast<int>(expenses.size()), 6);
    g.incomeTotalRow = I + 15;
    g.expenseTitleRow = I + 17;
    g.expenseHeaderRow = I + 19;
    g.firstExpenseRow = I + 20;
    g.expenseTotalRow = I + E + 24;

    CellRows &rows = g.rows;
    appendHeaderBlock(rows, inputs);
    rows.append(CellRow{own(QStringLiteral("Income"))});
    rows.append(CellRow());

    const auto merchantHeaders = [&](CellRow &row) {
        if (separate) {
            row.append(own(QStringLiteral("Merchant")));
            row.append(own(QStringLiteral("Items")));
        } else {
            row.append(own(QStringLiteral("Merchant - Items")));
        }
    };
    CellRow incomeHeader{own(QStringLiteral("Date"))};
    merchantHeaders(incomeHeader);
    incomeHeader.append(own(QStringLiteral("Amount")));
    incomeHeader.append(own(QStringLiteral("Quantity")));
    if (t)
        incomeHeader.append(CellValue::text(*inputs.taxLabel));
    incomeHeader.append(own(QStringLiteral("Notes")));
    rows.append(incomeHeader);

    for (const ReceiptEntry &income : incomes) {
        CellRow row{own(cashbookCells::formatDateCell(income.date, inputs.config))};
        row.append(merchantCells(income, inputs));
        row.append(moneyCell(income.amount));
        row.append(quantityCell(income));
        if (t)
            row.append(moneyCell(income.taxAmount));
        row.append(CellValue::text(income.notes.value_or(QString())));
        rows.append(row);
    }
    // Fills up to the row just above the total, so that the next append lands on incomeTotalRow.
    // The sum also spans the blank rows, so entries typed into them later are counted.
    setRowCount(rows, I + 14);
    CellRow incomeTotal = emptyRow(g.incomeWidth);
    // The label goes into the last merchant column, directly left of the first figure.
    put(incomeTotal, w + 1, own(QStringLiteral("Total")));
    put(incomeTotal, g.amountColumn, formula(sumFormula(L(g.amountColumn), 11, I + 14)));
    put(incomeTotal, g.incomeQuantityColumn, own(kNoQuantity));
    if (t)
        put(incomeTotal, *g.incomeTaxColumn,
            formula(sumFormula(L(*g.incomeTaxColumn), 11, I + 14)));
    rows.append(incomeTotal);
    rows.append(CellRow());
    rows.append(CellRow{own(QStringLiteral("Expenses"))});
    rows.append(CellRow());

    CellRow expenseHeader{own(QStringLiteral("Date"))};
    merchantHeaders(expenseHeader);
    for (const QString &category : inputs.categories)
        expenseHeader.append(CellValue::text(category));
    expenseHeader.append(own(QStringLiteral("Quantity")));
    if (t)
        expenseHeader.append(CellValue::text(*inputs.taxLabel));
    expenseHeader.append(own(QStringLiteral("Notes")));
    rows.append(expenseHeader);

    for (const ReceiptEntry &expense : expenses) {
        // The row starts at full width because the categories are filled by column number and most
        // expenses touch few of them; the rest stay empty.
        CellRow row = emptyRow(g.expenseWidth);
        put(row, 1, own(cashbookCells::formatDateCell(expense.date, inputs.config)));
        const QList<CellValue> merchant = merchantCells(expense, inputs);
        for (qsizetype i = 0; i < merchant.size(); ++i)
            put(row, 2 + static_cast<int>(i), merchant[i]);
        // Each category's share, splits of one category added up.
        QList<QPair<int, double>> booked;
        // Adds up by column, so splits of 10 and 5 in the same category give one cell of 15
        // instead of the second overwriting the first. An amount whose category has no column is
        // not entered and so is missing from the totals too.
        const auto book = [&](const QString &category, double amount) {
            const std::optional<int> column = columnOfCategory(g.categoryColumns, category);
            if (!column)
                return;
            for (auto &entry : booked)
                if (entry.first == *column) {
                    entry.second += amount;
                    return;
                }
            booked.append({*column, amount});
        };
        // With splits present, the entry's own category and amount are not booked as well, which
        // would count the expense twice.
        if (expense.hasCategorySplits()) {
            for (const CategorySplit &split : expense.categorySplits)
                book(split.category, split.amount);
        } else {
            book(expense.category, expense.amount);
        }
        for (const auto &[column, amount] : booked)
            put(row, column, moneyCell(amount));
        put(row, g.expenseQuantityColumn, quantityCell(expense));
        if (t)
            put(row, *g.expenseTaxColumn, moneyCell(expense.taxAmount));
        put(row, g.expenseWidth, CellValue::text(expense.notes.value_or(QString())));
        rows.append(row);
    }
    // As with the incomes, this fills the table up to the row above the total, so the append below
    // lands on expenseTotalRow.
    setRowCount(rows, I + E + 23);
    CellRow expenseTotal = emptyRow(g.expenseWidth);
    put(expenseTotal, w + 1, own(QStringLiteral("Total")));
    for (const auto &[category, column] : g.categoryColumns)
        put(expenseTotal, column, formula(sumFormula(L(column), I + 20, I + E + 23)));
    put(expenseTotal, g.expenseQuantityColumn, own(kNoQuantity));
    if (t)
        put(expenseTotal, *g.expenseTaxColumn,
            formula(sumFormula(L(*g.expenseTaxColumn), I + 20, I + E + 23)));
    rows.append(expenseTotal);
    return g;
}

// Joins the quantities as they were written, for instance "2 kg, 3", since they may be free text
// that cannot be added up. Blank ones are skipped. With none left the result is empty, and the
// summary shows its no-quantity mark for it.
QString monthQuantityText(const QList<ReceiptEntry> &entries)
{
    QStringList texts;
    for (const ReceiptEntry &entry : entries) {
        const QString quantity = entry.quantity.value_or(QString());
        if (!quantity.trimmed().isEmpty())
            texts.append(quantity);
    }
    return texts.join(QStringLiteral(", "));
}

CashbookSummaryGrid
buildSummaryGrid(const CashbookSheetInputs &inputs, const BusinessPercentages &percentages,
                 const QStringList &expenseQuantityTexts, const QStringList &incomeQuantityTexts,
                 const QList<CashbookMonthGrid> &monthGrids, const QList<CashbookMonth> &months)
{
    const int n = static_cast<int>(months.size());
    const int C = static_cast<int>(inputs.categories.size());
    const int t = inputs.taxLabel ? 1 : 0;
    const auto quantityText = [](const QStringList &texts, int k) {
        const QString text = texts.value(k);
        return CellValue::text(text.isEmpty() ? kNoQuantity : text);
    };

    CashbookSummaryGrid s;
    s.incomeWidth = 3 + t;
    s.expenseWidth = C + 2 + t;
    if (t) {
        s.incomeTaxColumn = 4;
        s.expenseTaxColumn = C + 3;
    }
    // For twelve months the income rows are 11 to 22 with the total on 23, and the expense rows
    // are 28 to 39 with the total on 40. Unlike the month tabs there is no padding, as the number
    // of rows is known.
    s.incomeTotalRow = n + 11;
    s.expenseTitleRow = n + 13;
    s.expenseHeaderRow = n + 15;
    s.firstExpenseRow = n + 16;
    s.expenseTotalRow = 2 * n + 16;
    for (int j = 0; j < C; ++j)
        s.categoryColumns.append({inputs.categories[j], j + 2});

    CellRows &rows = s.rows;
    appendHeaderBlock(rows, inputs);
    rows.append(CellRow{own(QStringLiteral("Income"))});
    rows.append(CellRow());
    CellRow incomeHeader{own(QStringLiteral("Date")), own(QStringLiteral("Amount")),
                         own(QStringLiteral("Quantity"))};
    if (t)
        incomeHeader.append(CellValue::text(*inputs.taxLabel));
    rows.append(incomeHeader);
    for (int k = 0; k < n; ++k) {
        const CashbookMonthGrid &g = monthGrids[k];
        const QString &name = months[k].name;
        CellRow row{own(name), formula(otherTabCell(name, g.amountColumn, g.incomeTotalRow)),
                    quantityText(incomeQuantityTexts, k)};
        if (t && g.incomeTaxColumn)
            row.append(formula(otherTabCell(name, *g.incomeTaxColumn, g.incomeTotalRow)));
        rows.append(row);
    }
    CellRow incomeTotal{own(QStringLiteral("Total")),
                        formula(sumFormula(QStringLiteral("B"), 11, n + 10)), own(kNoQuantity)};
    if (t)
        incomeTotal.append(formula(sumFormula(QStringLiteral("D"), 11, n + 10)));
    rows.append(incomeTotal);
    rows.append(CellRow());
    rows.append(CellRow{own(QStringLiteral("Expenses"))});
    rows.append(CellRow());

    CellRow expenseHeader{own(QStringLiteral("Date"))};
    for (const QString &category : inputs.categories)
        expenseHeader.append(CellValue::text(category));
    expenseHeader.append(own(QStringLiteral("Quantity")));
    if (t)
        expenseHeader.append(CellValue::text(*inputs.taxLabel));
    rows.append(expenseHeader);
    for (int k = 0; k < n; ++k) {
        const CashbookMonthGrid &g = monthGrids[k];
        const QString &name = months[k].name;
        CellRow row = emptyRow(s.expenseWidth);
        put(row, 1, own(name));
        for (const auto &[category, column] : s.categoryColumns) {
            // The column is looked up by name in each month grid because the two tabs number their
            // categories differently: the first is column 2 here but 3 or 4 on a month tab. If a
            // month lacks the category, the cell stays empty and adds nothing to the sum.
            const std::optional<int> monthColumn = columnOfCategory(g.categoryColumns, category);
            if (monthColumn)
                put(row, column, formula(otherTabCell(name, *monthColumn, g.expenseTotalRow)));
        }
        put(row, C + 2, quantityText(expenseQuantityTexts, k));
        if (t && g.expenseTaxColumn)
            put(row, C + 3, formula(otherTabCell(name, *g.expenseTaxColumn, g.expenseTotalRow)));
        rows.append(row);
    }
    // The three rows that follow refer back to this one: the business share is on totalRow + 1,
    // the adjusted total on + 2 and the net profit on + 3.
    const int totalRow = 2 * n + 16;
    CellRow expenseTotal = emptyRow(s.expenseWidth);
    put(expenseTotal, 1, own(QStringLiteral("Total")));
    for (const auto &[category, column] : s.categoryColumns)
        put(expenseTotal, column, formula(sumFormula(L(column), n + 16, 2 * n + 15)));
    put(expenseTotal, C + 2, own(kNoQuantity));
    if (t)
        put(expenseTotal, C + 3, formula(sumFormula(L(C + 3), n + 16, 2 * n + 15)));
    rows.append(expenseTotal);

    CellRow businessShare = emptyRow(s.expenseWidth);
    put(businessShare, 1, own(QStringLiteral("Business %")));
    for (const auto &[category, column] : s.categoryColumns) {
        std::optional<double> percent;
        for (const auto &[name, value] : percentages)
            if (name == category)
                percent = value; // a later row of the same name wins
        // Stored as a fraction, so 60 becomes 0.6; the formatting step for this row shows it as a
        // percentage, and the product below needs no division.
        if (percent)
            put(businessShare, column, own(shell::textforms::realText(*percent / 100.0)));
    }
    rows.append(trimTrailingEmpty(businessShare));

    CellRow adjusted{own(QStringLiteral("Business-Adjusted Total"))};
    // Multiplies each total by the share beneath it, for column B with twelve months =B40*B41.
    for (const auto &[category, column] : s.categoryColumns)
        put(adjusted, column,
            formula(QLatin1Char('=') + L(column) + num(totalRow) + QLatin1Char('*') + L(column) +
                    num(totalRow + 1)));
    rows.append(adjusted);

    // Net Profit takes the full category totals, not the business-adjusted ones.
    const QString incomeTotalCell = QStringLiteral("B") + num(n + 11);
    // With twelve months and three categories this is =B23-SUM(B40:D40). Without categories the
    // range would run backwards from B to A and take in the label column, so the income total then
    // stands alone.
    rows.append(
        CellRow{own(QStringLiteral("Net Profit")),
                formula(C == 0 ? QLatin1Char('=') + incomeTotalCell
                               : QLatin1Char('=') + incomeTotalCell + QStringLiteral("-SUM(B") +
                                     num(totalRow) + QLatin1Char(':') + L(C + 1) + num(totalRow) +
                                     QLatin1Char(')'))});

    if (t) {
        QList<shell::TaxSummaryColumn> selected;
        // Walks the enum rather than the setting, so the columns come in enum order and without
        // repeats. The header, the quarter rows and the full year all run over this one list,
        // which keeps their columns aligned.
        for (const auto column : shell::enumValues<shell::TaxSummaryColumn>())
            if (inputs.taxSummaryColumns.contains(column))
                selected.append(column);
        const QString &tax = *inputs.taxLabel;
        rows.append(CellRow());
        rows.append(CellRow{CellValue::text(tax + QStringLiteral(" Summary"))});
        rows.append(CellRow());
        CellRow header{own(QStringLiteral("Quarter"))};
        for (const auto column : selected) {
            switch (column) {
            case shell::TaxSummaryColumn::totalSales:
                header.append(own(QStringLiteral("Total Sales")));
                break;
            case shell::TaxSummaryColumn::collected:
                header.append(CellValue::text(tax + QStringLiteral(" Collected")));
                break;
            case shell::TaxSummaryColumn::paid:
                header.append(CellValue::text(tax + QStringLiteral(" Paid")));
                break;
            case shell::TaxSummaryColumn::net:
                header.append(CellValue::text(QStringLiteral("Net ") + tax));
                break;
            }
        }
        rows.append(header);
        const QString Y = L(C + 3);
        for (int q = 0; q < 4; ++q) {
            // a to b are the three income rows of the quarter and c to d its expense rows. With
            // twelve months the second quarter, q = 1, has rows 14 to 16 and 31 to 33. The four
            // quarters presuppose a full list of twelve months.
            const int a = 3 * q + 11, b = 3 * q + 13, c = 3 * q + n + 16, d = 3 * q + n + 18;
            CellRow row{own(months.value(3 * q).name + QStringLiteral(" – ") +
                            months.value(3 * q + 2).name)};
            // Both parts are kept without the equals sign so that they can be joined into one
            // formula for the net column.
            const QString collected =
                QStringLiteral("SUM(D") + num(a) + QStringLiteral(":D") + num(b) + QLatin1Char(')');
            const QString paid = QStringLiteral("SUM(") + Y + num(c) + QLatin1Char(':') + Y +
                                 num(d) + QLatin1Char(')');
            for (const auto column : selected) {
                switch (column) {
                case shell::TaxSummaryColumn::totalSales:
                    row.append(formula(sumFormula(QStringLiteral("B"), a, b)));
                    break;
                case shell::TaxSummaryColumn::collected:
                    row.append(formula(QLatin1Char('=') + collected));
                    break;
                case shell::TaxSummaryColumn::paid:
                    row.append(formula(QLatin1Char('=') + paid));
                    break;
                case shell::TaxSummaryColumn::net:
                    row.append(formula(QLatin1Char('=') + collected + QLatin1Char('-') + paid));
                    break;
                }
            }
            rows.append(row);
        }
        CellRow fullYear{own(QStringLiteral("Full Year"))};
        // Column 1 holds the label, so the first selected figure is in column 2. With twelve
        // months the four quarters are rows 48 to 51 and this row is 52.
        for (int k = 0; k < static_cast<int>(selected.size()); ++k)
            fullYear.append(formula(sumFormula(L(k + 2), 2 * n + 24, 2 * n + 27)));
        rows.append(fullYear);
        s.quarterHeaderRow = 2 * n + 23;
        s.firstQuarterRow = 2 * n + 24;
        s.fullYearRow = 2 * n + 28;
        s.quarterWidth = static_cast<int>(selected.size()) + 1;
    }
    // The quarter table can be the widest when there are few categories; without tax it does not
    // exist and counts as 0.
    s.maxWidth = std::max({s.incomeWidth, s.expenseWidth, s.quarterWidth.value_or(0)});
    return s;
}

// The number s goes unchanged into every step to say which sheet it is for. The grid must be the
// one written to that sheet, since all positions come from it.
QList<SheetFormatOp> monthTabFormatting(qint64 s, const CashbookMonthGrid &g, bool withTax)
{
    const int mw = std::max(g.incomeWidth, g.expenseWidth);
    QList<SheetFormatOp> ops;
    appendCommonStyling(ops, s, g.incomeWidth, g.expenseWidth, g.expenseHeaderRow, g.incomeTitleRow,
                        g.expenseTitleRow, mw);
    ops.append(ColumnWidthOp{s, 2, 320});
    ops.append(ColumnWidthOp{s, 3, 320});
    ops.append(ColumnWidthOp{s, 4, 200});
    // The list starts empty after the three fixed widths, so a column sized above can get a second
    // step later on: in the combined shape the income quantity is column 4.
    QList<int> seen;
    appendColumnWidth(ops, seen, s, g.incomeQuantityColumn);
    if (withTax && g.incomeTaxColumn)
        appendColumnWidth(ops, seen, s, *g.incomeTaxColumn);
    appendColumnWidth(ops, seen, s, g.incomeWidth);
    appendColumnWidth(ops, seen, s, g.expenseQuantityColumn);
    if (withTax && g.expenseTaxColumn)
        appendColumnWidth(ops, seen, s, *g.expenseTaxColumn);
    appendColumnWidth(ops, seen, s, g.expenseWidth);
    ops.append(RowDimensionsOp{s, 10, g.incomeTotalRow});
    ops.append(RowDimensionsOp{s, g.expenseHeaderRow, g.expenseTotalRow});

    // Column 1 is the date, so the merchant columns end at 2 in the combined shape and at 3 in the
    // separate one.
    const int lastMerchant = g.merchantColumns + 1;
    ops.append(BandingOp{s, 11, g.incomeTotalRow, g.incomeWidth});
    ops.append(ThickGridOp{s, 10, g.incomeTotalRow, g.incomeWidth});
    ops.append(HorizontalAlignOp{s, 11, g.incomeTotalRow, 1, 1, CellAlignment::right});
    ops.append(HorizontalAlignOp{s, 11, g.incomeTotalRow, 2, lastMerchant, CellAlignment::left});
    // Figures are right-aligned from the amount up to the last column before the notes, which is
    // the tax column if there is one and the quantity otherwise.
    ops.append(HorizontalAlignOp{s, 11, g.incomeTotalRow, g.amountColumn,
                                 withTax && g.incomeTaxColumn ? *g.incomeTaxColumn
                                                              : g.incomeQuantityColumn,
                                 CellAlignment::right});
    ops.append(HorizontalAlignOp{s, 11, g.incomeTotalRow, g.incomeWidth, g.incomeWidth,
                                 CellAlignment::left});

    ops.append(BandingOp{s, g.firstExpenseRow, g.expenseTotalRow, g.expenseWidth});
    ops.append(ThickGridOp{s, g.expenseHeaderRow, g.expenseTotalRow, g.expenseWidth});
    ops.append(
        HorizontalAlignOp{s, g.firstExpenseRow, g.expenseTotalRow, 1, 1, CellAlignment::right});
    ops.append(HorizontalAlignOp{s, g.firstExpenseRow, g.expenseTotalRow, 2, lastMerchant,
                                 CellAlignment::left});
    // Covers all categories, the quantity and the tax in one range, as the notes are always the
    // last column.
    ops.append(HorizontalAlignOp{s, g.firstExpenseRow, g.expenseTotalRow, lastMerchant + 1,
                                 g.expenseWidth - 1, CellAlignment::right});
    ops.append(HorizontalAlignOp{s, g.firstExpenseRow, g.expenseTotalRow, g.expenseWidth,
                                 g.expenseWidth, CellAlignment::left});
    return ops;
}

QList<SheetFormatOp> summaryTabFormatting(qint64 s, const CashbookSummaryGrid &g, bool withTax)
{
    QList<SheetFormatOp> ops;
    appendCommonStyling(ops, s, g.incomeWidth, g.expenseWidth, g.expenseHeaderRow, g.incomeTitleRow,
                        g.expenseTitleRow, g.maxWidth);
    ops.append(ColumnWidthOp{s, 4, 100});
    ops.append(ColumnWidthOp{s, 3, 320});
    // Tax styling needs the caller's flag and both column numbers, so the numbers are not read
    // while unset.
    const bool tax = withTax && g.incomeTaxColumn && g.expenseTaxColumn;
    QList<int> seen;
    // Aims at the quantity column, which is the last one without tax and the one before the tax
    // column with it. On the income side that is column 3 either way.
    appendColumnWidth(ops, seen, s, tax ? *g.incomeTaxColumn - 1 : g.incomeWidth);
    if (tax)
        appendColumnWidth(ops, seen, s, *g.incomeTaxColumn);
    appendColumnWidth(ops, seen, s, tax ? *g.expenseTaxColumn - 1 : g.expenseWidth);
    if (tax)
        appendColumnWidth(ops, seen, s, *g.expenseTaxColumn);
    // Rows count from 1, so the size of the list is also the number of the last row.
    ops.append(RowDimensionsOp{s, 7, static_cast<int>(g.rows.size())});
    ops.append(BandingOp{s, 11, g.incomeTotalRow, g.incomeWidth});
    ops.append(ThickGridOp{s, 10, g.incomeTotalRow, g.incomeWidth});
    ops.append(BandingOp{s, g.firstExpenseRow, g.expenseTotalRow, g.expenseWidth});
    ops.append(ThickGridOp{s, g.expenseHeaderRow, g.expenseTotalRow, g.expenseWidth});
    ops.append(HorizontalAlignOp{s, 11, g.incomeTotalRow, 1, 1, CellAlignment::left});
    ops.append(HorizontalAlignOp{s, 11, g.incomeTotalRow, 2, g.incomeWidth, CellAlignment::right});
    ops.append(
        HorizontalAlignOp{s, g.firstExpenseRow, g.expenseTotalRow, 1, 1, CellAlignment::left});
    ops.append(HorizontalAlignOp{s, g.firstExpenseRow, g.expenseTotalRow, 2, g.expenseWidth,
                                 CellAlignment::right});
    QList<int> categoryColumns;
    for (const auto &[category, column] : g.categoryColumns)
        categoryColumns.append(column);
    // The row below the expense total is the business share. It is limited to the category
    // columns, as the label and the quantity column hold no percentage.
    ops.append(PercentFormatOp{s, g.expenseTotalRow + 1, categoryColumns});
    // Frames the business share, the adjusted total and the net profit, the three rows directly
    // under the expense total.
    ops.append(ThickGridOp{s, g.expenseTotalRow + 1, g.expenseTotalRow + 3, g.expenseWidth});
    // The builder sets these four together when there is a tax label, so without one the whole
    // quarter table is left unstyled.
    if (g.quarterHeaderRow && g.firstQuarterRow && g.fullYearRow && g.quarterWidth) {
        ops.append(HeaderBandOp{s, *g.quarterHeaderRow, *g.quarterWidth});
        ops.append(BandingOp{s, *g.firstQuarterRow, *g.fullYearRow, *g.quarterWidth});
        ops.append(ThickGridOp{s, *g.quarterHeaderRow, *g.fullYearRow, *g.quarterWidth});
        ops.append(
            HorizontalAlignOp{s, *g.firstQuarterRow, *g.fullYearRow, 1, 1, CellAlignment::left});
        ops.append(HorizontalAlignOp{s, *g.firstQuarterRow, *g.fullYearRow, 2, *g.quarterWidth,
                                     CellAlignment::right});
    }
    return ops;
}

// Rows differ in length, since blank rows have no cells and title rows have three, so every row is
// checked for the widest. An empty grid gives 0.
int gridWidth(const CellRows &rows)
{
    qsizetype width = 0;
    for (const CellRow &row : rows)
        width = std::max(width, row.size());
    return static_cast<int>(width);
}

} // namespace workspace
