/*
 * Checks the cells and formatting operations of an exported cashbook. Receipts go through
 * buildMonthGrid into one grid a month; buildSummaryGrid turns twelve of those into formulas that
 * point at the months' total rows, and the formatting functions take their rows and columns from
 * the numbers kept in the grids. Cells are compared as text, so a formula is checked as it is
 * written, not by its result. Rows and columns count from 1, as in the sheet.
 */
#include <shell/TextForms.h>
#include <workspace/cashbook/CashbookExportLayout.h>
#include <workspace/settings/CashbookExportOptions.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace workspace;

namespace {

// Turns sheet numbers into list indexes, so row 1, column 1 is rows[0][0]. Rows differ in length,
// so the column is checked against its own row; a cell that does not exist gives null. The pointer
// is valid only as long as the grid is.
const CellValue *cellOf(const CellRows &rows, int row, int column)
{
    if (row < 1 || row > rows.size() || column < 1 || column > rows[row - 1].size())
        return nullptr;
    return &rows[row - 1][column - 1];
}

// A missing cell and an empty one both read as an empty string; cellOf tells them apart.
QString at(const CellRows &rows, int row, int column)
{
    const CellValue *cell = cellOf(rows, row, column);
    return cell ? cell->toText() : QString();
}

// Comparing the whole list also fixes how many cells a row has, so an extra empty cell at its end
// makes a test fail.
QStringList rowTexts(const CellRows &rows, int row)
{
    QStringList texts;
    if (row >= 1 && row <= rows.size())
        for (const CellValue &cell : rows[row - 1])
            texts.append(cell.toText());
    return texts;
}

ReceiptEntry expense(QDate date, QString merchant, QString category, double amount)
{
    ReceiptEntry e;
    // Copied here because merchant is moved from two lines below. Two receipts of one merchant
    // therefore share a row id.
    e.rowId = merchant;
    e.date = date;
    e.merchant = std::move(merchant);
    e.category = std::move(category);
    e.amount = amount;
    e.type = shell::ReceiptType::expense;
    return e;
}

ReceiptEntry income(QDate date, QString merchant, double amount)
{
    ReceiptEntry e = expense(date, std::move(merchant), QString(), amount);
    e.type = shell::ReceiptType::income;
    return e;
}

// Without a tax label the sheets have neither a tax column nor a quarterly tax table. The start
// month 7 matches the label FY2024-25 and the months in kMonths.
CashbookSheetInputs inputs(QStringList categories, std::optional<QString> tax = std::nullopt)
{
    CashbookSheetInputs in;
    in.financialYearLabel = QStringLiteral("FY2024-25");
    in.name = QStringLiteral("Acme");
    in.taxLabel = std::move(tax);
    in.categories = std::move(categories);
    in.config.financialYearStartMonth = 7;
    in.taxSummaryColumns = CashbookExportOptions::allTaxSummaryColumns();
    return in;
}

// Index 0 is July 2024 and index 11 is June 2025, the same order in which the month grids are
// passed.
const QList<CashbookMonth> kMonths = financialYearMonths(QDate(2024, 7, 1));

// Builds a Summary over twelve months, which is the number it needs. value() gives an empty list
// for a month that was not passed, so tests name only the months they care about.
CashbookSummaryGrid summaryOf(const CashbookSheetInputs &in,
                              const QList<QList<ReceiptEntry>> &expensesByMonth = {},
                              const BusinessPercentages &percentages = {})
{
    QList<CashbookMonthGrid> grids;
    for (int k = 0; k < 12; ++k)
        grids.append(buildMonthGrid(in, expensesByMonth.value(k), {}));
    return buildSummaryGrid(in, percentages, QStringList(12, QString()), QStringList(12, QString()),
                            grids, kMonths);
}

TEST(CashbookExportLayoutTest, MonthsOfAYearAndTheMonthOfADate)
{
    shell::RegionConfig january;
    january.financialYearStartMonth = 1;
    shell::RegionConfig july;
    july.financialYearStartMonth = 7;
    // The start month decides how a year's label is read: "2025" with month 1 starts on 1 January
    // 2025, "FY2024-25" with month 7 on 1 July 2024. Index 6 of the latter is then January of the
    // next calendar year.
    const auto calendar = financialYearMonths(yearTabStartDate(QStringLiteral("2025"), january));
    ASSERT_EQ(calendar.size(), 12);
    EXPECT_EQ(calendar.front(), (CashbookMonth{QDate(2025, 1, 1), QStringLiteral("January")}));
    EXPECT_EQ(calendar.back(), (CashbookMonth{QDate(2025, 12, 1), QStringLiteral("December")}));
    const auto fy = financialYearMonths(yearTabStartDate(QStringLiteral("FY2024-25"), july));
    EXPECT_EQ(fy.front(), (CashbookMonth{QDate(2024, 7, 1), QStringLiteral("July")}));
    EXPECT_EQ(fy[6], (CashbookMonth{QDate(2025, 1, 1), QStringLiteral("January")}));
    EXPECT_EQ(fy.back(), (CashbookMonth{QDate(2025, 6, 1), QStringLiteral("June")}));

    // Counted from July as 0, February is 7. The days just before and just after the year, 30 June
    // 2024 and 1 July 2025, belong to no month and give no value, rather than the nearest one.
    const struct
    {
        QDate date;
        std::optional<int> month;
    } cases[] = {
        {QDate(2024, 7, 1), 0},   {QDate(2024, 7, 31), 0},  {QDate(2025, 2, 28), 7},
        {QDate(2025, 6, 30), 11}, {QDate(2024, 6, 30), {}}, {QDate(2025, 7, 1), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(monthIndexForDate(c.date, fy), c.month) << c.date.toString().toStdString();
}

// Saved names that still exist come first, in their saved order; the others follow in their own.
// Saved names that are no category are dropped: from Merchant, Fuel, Items, Food only Fuel and
// Food remain, and Uncategorised is added after them. With nothing saved the order is unchanged.
TEST(CashbookExportLayoutTest, ColumnOrderTakesTheSavedNamesFirst)
{
    const QStringList names = {"Food", "Fuel", "Uncategorised"};
    EXPECT_EQ(applyColumnOrder(names, std::nullopt), names);
    EXPECT_EQ(applyColumnOrder(names, QStringList{"Merchant", "Fuel", "Items", "Food"}),
              (QStringList{"Fuel", "Food", "Uncategorised"}));
    EXPECT_EQ(applyColumnOrder(names, QStringList{"Uncategorised", "Food"}),
              (QStringList{"Uncategorised", "Food", "Fuel"}));
}

TEST(CashbookExportLayoutTest, EdgeCasesOfTheMonthGrid)
{
    const auto in = inputs({"Food"});
    // Incomes reserve at least six rows plus four for additions.
    for (const auto &[count, totalRow] : {std::pair{2, 21}, std::pair{9, 24}}) {
        // Income rows start at row 11. Two incomes take 6 + 4 = 10 rows, 11 to 20, with the total
        // in 21; nine take 9 + 4 = 13 rows, 11 to 23, with the total in 24. The sum covers the
        // spare rows too, so receipts added by hand are counted.
        QList<ReceiptEntry> incomes;
        for (int i = 0; i < count; ++i)
            incomes.append(income(QDate(2024, 7, 1 + i), QStringLiteral("Client"), 100));
        const CashbookMonthGrid g = buildMonthGrid(in, {}, incomes);
        EXPECT_EQ(g.incomeTotalRow, totalRow) << count;
        EXPECT_EQ(at(g.rows, totalRow, 3), QStringLiteral("=SUM(C11:C%1)").arg(totalRow - 1));
    }

    // Merchant and Items in columns of their own move everything after them one to the right, so
    // the tax lands in column 6 instead of 5.
    auto separate = inputs({"Food"}, QStringLiteral("GST"));
    separate.shape = shell::MerchantItemsShape::separate;
    const CashbookMonthGrid s = buildMonthGrid(separate, {}, {});
    EXPECT_EQ(rowTexts(s.rows, 10),
              (QStringList{"Date", "Merchant", "Items", "Amount", "Quantity", "GST", "Notes"}));
    EXPECT_EQ(s.incomeTaxColumn, 6);

    // Two splits of the same category add up in one cell, 10 + 5 = 15.00, and the second does not
    // replace the first. The entry has no category of its own; the splits decide the column.
    ReceiptEntry split = expense(QDate(2024, 7, 3), QStringLiteral("Shop"), QString(), 15);
    split.categorySplits = {CategorySplit{QStringLiteral("Food"), 10},
                            CategorySplit{QStringLiteral("Food"), 5}};
    const CashbookMonthGrid g = buildMonthGrid(in, {split}, {});
    EXPECT_EQ(at(g.rows, g.firstExpenseRow, 3), QStringLiteral("15.00"));
    EXPECT_EQ(at(g.rows, g.firstExpenseRow, 4), QStringLiteral("–")); // no quantity

    EXPECT_EQ(shell::textforms::moneyText(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(moneyCell(std::numeric_limits<double>::quiet_NaN()).toText(), QStringLiteral("NaN"));
}

TEST(CashbookExportLayoutTest, EdgeCasesOfTheSummary)
{
    // No categories: the Net Profit is the income total.
    const CashbookSummaryGrid none = summaryOf(inputs({}));
    // Without categories there are no expense totals to subtract, and without a tax label the
    // sheet ends at this row.
    EXPECT_EQ(rowTexts(none.rows, 43), (QStringList{"Net Profit", "=B23"}));
    EXPECT_EQ(none.rows.size(), 43);

    // With only the net column chosen, the table shrinks to the quarter's name and one figure. The
    // full-year sum then refers to column B, where the net stands when it is the only column.
    auto netOnly = inputs({"Food"}, QStringLiteral("GST"));
    netOnly.taxSummaryColumns = {shell::TaxSummaryColumn::net};
    const CashbookSummaryGrid tax = summaryOf(netOnly);
    EXPECT_EQ(rowTexts(tax.rows, 47), (QStringList{"Quarter", "Net GST"}));
    EXPECT_EQ(rowTexts(tax.rows, 52), (QStringList{"Full Year", "=SUM(B48:B51)"}));
    EXPECT_EQ(tax.rows.size(), 52);
    EXPECT_EQ(tax.quarterWidth, 2);

    // A percentage for the first of three categories leaves the row two cells long.
    const CashbookSummaryGrid share =
        summaryOf(inputs({"Food", "Fuel", "Rent"}), {}, {{QStringLiteral("Food"), 75}});
    EXPECT_EQ(rowTexts(share.rows, 41), (QStringList{"Business %", "0.75"}));
    // The later of two percentages for one category counts. 100 is written out as 1.0 and not left
    // blank as if nothing had been set.
    const CashbookSummaryGrid full = summaryOf(
        inputs({"Food"}), {}, {{QStringLiteral("Food"), 50}, {QStringLiteral("Food"), 100}});
    EXPECT_EQ(rowTexts(full.rows, 41), (QStringList{"Business %", "1.0"}));
}

// One month and the Summary written out by hand: combined, tax "GST", Food and Fuel, one
// income and two expenses in July.
TEST(CashbookExportLayoutTest, FormulasOfAMonthAndTheSummaryByHand)
{
    const auto in = inputs({"Food", "Fuel"}, QStringLiteral("GST"));
    ReceiptEntry sale = income(QDate(2024, 7, 9), QStringLiteral("Client"), 200);
    sale.taxAmount = 20;
    ReceiptEntry lunch =
        expense(QDate(2024, 7, 20), QStringLiteral("Cafe"), QStringLiteral("Food"), 12.5);
    lunch.items = {QStringLiteral("Soup"), QStringLiteral("Tea")};
    ReceiptEntry fuel =
        expense(QDate(2024, 7, 2), QStringLiteral("Garage"), QStringLiteral("Fuel"), 60);
    fuel.taxAmount = 6;
    fuel.quantity = QStringLiteral("40 L");
    // Lunch on the 20th is passed before fuel on the 2nd, so the rows below are right only if the
    // grid sorts by date.
    const CashbookMonthGrid july = buildMonthGrid(in, {lunch, fuel}, {sale});

    EXPECT_EQ(rowTexts(july.rows, 1), (QStringList{"", "", "Small Business Cashbook"}));
    EXPECT_EQ(rowTexts(july.rows, 2), (QStringList{"", "", "Financial Year: FY2024-25"}));
    EXPECT_EQ(rowTexts(july.rows, 3), (QStringList{"", "", "Name: Acme"}));
    EXPECT_TRUE(at(july.rows, 5, 3).startsWith(QStringLiteral("=HYPERLINK(\"https://")));
    EXPECT_EQ(rowTexts(july.rows, 8), QStringList{"Income"});
    EXPECT_EQ(rowTexts(july.rows, 10),
              (QStringList{"Date", "Merchant - Items", "Amount", "Quantity", "GST", "Notes"}));
    EXPECT_EQ(rowTexts(july.rows, 11),
              (QStringList{"09/07/2024", "Client", "200.00", "–", "20.00", ""}));
    EXPECT_EQ(rowTexts(july.rows, 21),
              (QStringList{"", "Total", "=SUM(C11:C20)", "–", "=SUM(E11:E20)", ""}));
    EXPECT_EQ(rowTexts(july.rows, 23), QStringList{"Expenses"});
    EXPECT_EQ(rowTexts(july.rows, 25), (QStringList{"Date", "Merchant - Items", "Food", "Fuel",
                                                    "Quantity", "GST", "Notes"}));
    // Oldest first.
    EXPECT_EQ(rowTexts(july.rows, 26),
              (QStringList{"02/07/2024", "Garage", "", "60.00", "40 L", "6.00", ""}));
    // An expense without tax writes 0.00, while the column of a category it does not belong to
    // stays empty. A missing quantity is shown as a dash.
    EXPECT_EQ(rowTexts(july.rows, 27),
              (QStringList{"20/07/2024", "Cafe - Soup, Tea", "12.50", "", "–", "0.00", ""}));
    // The expenses keep spare rows like the incomes: two receipts get the ten rows 26 to 35, and
    // the total follows in 36.
    EXPECT_EQ(july.expenseTotalRow, 36);
    EXPECT_EQ(rowTexts(july.rows, 36), (QStringList{"", "Total", "=SUM(C26:C35)", "=SUM(D26:D35)",
                                                    "–", "=SUM(F26:F35)", ""}));
    EXPECT_EQ(july.rows.size(), 36);
    EXPECT_EQ(july.incomeWidth, 6);
    EXPECT_EQ(july.expenseWidth, 7);

    // The other eleven months are empty, yet have the same total rows, 21 and 36, because the
    // minimum number of rows applies to them as well.
    QList<CashbookMonthGrid> grids{july};
    for (int k = 1; k < 12; ++k)
        grids.append(buildMonthGrid(in, {}, {}));
    // One ready-made text for each month. The Summary copies it instead of adding up quantities,
    // whose units may differ, and shows a dash where it is empty.
    QStringList expenseQuantities(12, QString());
    expenseQuantities[0] = QStringLiteral("40 L");
    const CashbookSummaryGrid s =
        buildSummaryGrid(in, {{QStringLiteral("Fuel"), 50}}, expenseQuantities,
                         QStringList(12, QString()), grids, kMonths);
    EXPECT_EQ(rowTexts(s.rows, 10), (QStringList{"Date", "Amount", "Quantity", "GST"}));
    // Amount and tax are taken from columns C and E of the month's income total. The expense rows
    // further down read the tax from F instead, since the second category pushes it one column on.
    EXPECT_EQ(rowTexts(s.rows, 11), (QStringList{"July", "='July'!C21", "–", "='July'!E21"}));
    EXPECT_EQ(rowTexts(s.rows, 22), (QStringList{"June", "='June'!C21", "–", "='June'!E21"}));
    EXPECT_EQ(rowTexts(s.rows, 23), (QStringList{"Total", "=SUM(B11:B22)", "–", "=SUM(D11:D22)"}));
    EXPECT_EQ(rowTexts(s.rows, 25), QStringList{"Expenses"});
    EXPECT_EQ(rowTexts(s.rows, 27), (QStringList{"Date", "Food", "Fuel", "Quantity", "GST"}));
    EXPECT_EQ(rowTexts(s.rows, 28),
              (QStringList{"July", "='July'!C36", "='July'!D36", "40 L", "='July'!F36"}));
    EXPECT_EQ(rowTexts(s.rows, 29),
              (QStringList{"August", "='August'!C36", "='August'!D36", "–", "='August'!F36"}));
    EXPECT_EQ(rowTexts(s.rows, 40),
              (QStringList{"Total", "=SUM(B28:B39)", "=SUM(C28:C39)", "–", "=SUM(E28:E39)"}));
    // Only Fuel has a percentage, so the cell for Food is kept empty to leave 0.5 under its own
    // category.
    EXPECT_EQ(rowTexts(s.rows, 41), (QStringList{"Business %", "", "0.5"}));
    EXPECT_EQ(rowTexts(s.rows, 42),
              (QStringList{"Business-Adjusted Total", "=B40*B41", "=C40*C41"}));
    // Income less the totals of row 40; the business-adjusted row 42 is not part of it.
    EXPECT_EQ(rowTexts(s.rows, 43), (QStringList{"Net Profit", "=B23-SUM(B40:C40)"}));
    EXPECT_EQ(rowTexts(s.rows, 45), QStringList{"GST Summary"});
    EXPECT_EQ(rowTexts(s.rows, 47),
              (QStringList{"Quarter", "Total Sales", "GST Collected", "GST Paid", "Net GST"}));
    // Each quarter covers three month rows of both blocks. The first takes 11 to 13 and 28 to 30;
    // the fourth lies nine rows lower, at 20 to 22 and 37 to 39.
    EXPECT_EQ(rowTexts(s.rows, 48),
              (QStringList{"July – September", "=SUM(B11:B13)", "=SUM(D11:D13)", "=SUM(E28:E30)",
                           "=SUM(D11:D13)-SUM(E28:E30)"}));
    EXPECT_EQ(rowTexts(s.rows, 51), (QStringList{"April – June", "=SUM(B20:B22)", "=SUM(D20:D22)",
                                                 "=SUM(E37:E39)", "=SUM(D20:D22)-SUM(E37:E39)"}));
    EXPECT_EQ(rowTexts(s.rows, 52), (QStringList{"Full Year", "=SUM(B48:B51)", "=SUM(C48:C51)",
                                                 "=SUM(D48:D51)", "=SUM(E48:E51)"}));
    EXPECT_EQ(s.maxWidth, 5);
    EXPECT_EQ(s.expenseTaxColumn, 5);
    EXPECT_EQ(s.firstQuarterRow, 48);
    EXPECT_EQ(s.fullYearRow, 52);
}

TEST(CashbookExportLayoutTest, OutsideTextStaysTextAndLinksNeedADriveId)
{
    auto in = inputs({"Food"});
    in.name = QStringLiteral("=HYPERLINK(\"evil\")");
    // These values begin with =, + and @, which a spreadsheet could take as the start of a
    // formula. They must come out as Text cells, while dates and amounts formed by the export are
    // Entered.
    ReceiptEntry hostile = expense(QDate(2024, 7, 1), QStringLiteral("=IMPORTDATA(\"https://x\")"),
                                   QStringLiteral("Food"), 1);
    hostile.notes = QStringLiteral("+1 note");
    hostile.quantity = QStringLiteral("@2");
    ReceiptEntry linked =
        expense(QDate(2024, 7, 2), QStringLiteral("Say \"hi\""), QStringLiteral("Food"), 2);
    linked.processedFileId = QStringLiteral("1AbC-_9");
    ReceiptEntry forged =
        expense(QDate(2024, 7, 3), QStringLiteral("Forged"), QStringLiteral("Food"), 3);
    // The quote and bracket in this id would end the link's string early. No link is built from
    // it, and the merchant is written as plain text.
    forged.processedFileId = QStringLiteral("x\"),IMPORTDATA(\"y");
    const CashbookMonthGrid g = buildMonthGrid(in, {hostile, linked, forged}, {});
    const int r = g.firstExpenseRow;
    EXPECT_EQ(cellOf(g.rows, 3, 3)->kind(), CellValue::Kind::Text);
    for (int column : {2, 4, 5}) // merchant, quantity, notes
        EXPECT_EQ(cellOf(g.rows, r, column)->kind(), CellValue::Kind::Text) << column;
    EXPECT_EQ(cellOf(g.rows, r, 1)->kind(), CellValue::Kind::Entered);               // date
    EXPECT_EQ(cellOf(g.rows, r, 3)->kind(), CellValue::Kind::Entered);               // amount
    EXPECT_EQ(cellOf(g.rows, g.expenseHeaderRow, 3)->kind(), CellValue::Kind::Text); // category
    // A quote inside a formula string is doubled, so Say "hi" becomes "Say ""hi""". The dates put
    // this receipt in the second expense row.
    EXPECT_EQ(at(g.rows, r + 1, 2),
              QStringLiteral("=HYPERLINK(\"https://drive.google.com/file/d/1AbC-_9/view\","
                             "\"Say \"\"hi\"\"\")"));
    EXPECT_EQ(cellOf(g.rows, r + 2, 2)->kind(), CellValue::Kind::Text);
    EXPECT_EQ(at(g.rows, r + 2, 2), QStringLiteral("Forged"));

    // With links switched off, even a receipt with a usable id shows its merchant as plain text.
    in.hyperlink = false;
    const CashbookMonthGrid plain = buildMonthGrid(in, {linked}, {});
    EXPECT_EQ(cellOf(plain.rows, r, 2)->kind(), CellValue::Kind::Text);
}

TEST(CashbookExportLayoutTest, StylingFollowsTheLayoutNumbers)
{
    const auto in = inputs({"Food", "Fuel"}, QStringLiteral("GST"));
    const CashbookMonthGrid g = buildMonthGrid(in, {}, {});
    const QList<SheetFormatOp> ops = monthTabFormatting(7, g, true);
    // 29 shared operations, three widths, the distinct 100-pixel columns (D, E, F, E, F, G: four),
    // two row fits, then two blocks of banding, grid and four alignments.
    EXPECT_EQ(ops.size(), 29 + 3 + 4 + 2 + 6 + 6);
    // Operations are found by position, so adding one earlier in the list moves the indexes used
    // here; get_if gives null when another kind stands there. The fill reaches column 7, the width
    // of the expense table with two categories and tax.
    const auto *fill = std::get_if<BackgroundFillOp>(&ops[13]);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->lastColumn, 7);
    // Index 32 follows the 29 shared operations and three widths, which makes it the first of the
    // 100-pixel columns, D.
    const auto *narrow = std::get_if<ColumnWidthOp>(&ops[32]);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow->column, 4);
    EXPECT_EQ(narrow->pixelWidth, 100);
    // Columns 3 to 6 of the expense table are Food, Fuel, Quantity and GST.
    const auto *amounts = std::get_if<HorizontalAlignOp>(&ops[ops.size() - 2]);
    ASSERT_NE(amounts, nullptr);
    EXPECT_EQ(amounts->firstColumn, 3);
    EXPECT_EQ(amounts->lastColumn, 6);

    const CashbookSummaryGrid s = summaryOf(in);
    const QList<SheetFormatOp> summary = summaryTabFormatting(9, s, true);
    // Counted from the end, because the operations before it are not of interest here. Columns 2
    // and 3 are the two categories in the Business % row.
    const auto *percent = std::get_if<PercentFormatOp>(&summary[summary.size() - 7]);
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->row, 41);
    EXPECT_EQ(percent->columns, (QList<int>{2, 3}));
    // The band ends at column 5, the last of the quarterly table when all its tax columns are
    // chosen.
    const auto *quarters = std::get_if<HeaderBandOp>(&summary[summary.size() - 5]);
    ASSERT_NE(quarters, nullptr);
    EXPECT_EQ(quarters->row, 47);
    EXPECT_EQ(quarters->lastColumn, 5);
}

} // namespace
