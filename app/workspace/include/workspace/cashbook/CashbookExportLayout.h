#pragma once

// The grids of a cashbook export: one tab per month of the financial year and a "Summary" tab
// of formulas over the month tabs. Everything here is pure: the export run (CashbookExport)
// writes these grids from A1 and styles them with the operations built below.
//
// Cells carry who wrote them: the app's own titles, formulas, amounts, percentages and dates
// are entered for the sheet to parse; everything that came from outside (merchant, items,
// notes, quantity, category and tax names, the business or user name) is CellValue::text, so
// an OCR'd merchant "=IMPORTDATA(…)" stays text in a file that gets shared.

#include "shell/Enums.h"
#include "shell/RegionConfig.h"
#include "workspace/CellValue.h"
#include "workspace/ProductBanner.h"
#include "workspace/SheetFormatOp.h"
#include "workspace/cashbook/BusinessUseService.h"
#include "workspace/cashbook/ReceiptEntry.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace workspace {

struct CashbookMonth
{
    QDate start;  // day 1 of the month
    QString name; // "January" … "December", also the month tab's title

    bool operator==(const CashbookMonth &) const = default;
};

// Category name -> 1-based column, in export order.
using CategoryColumns = QList<QPair<QString, int>>;
std::optional<int> columnOfCategory(const CategoryColumns &columns, const QString &name);

// One month tab. Rows and columns are 1-based sheet numbers.
struct CashbookMonthGrid
{
    CellRows rows;
    int incomeTitleRow = 8;
    int incomeHeaderRow = 10;
    int firstIncomeRow = 11;
    int incomeWidth = 0;
    int amountColumn = 0;
    int incomeQuantityColumn = 0;
    int incomeTotalRow = 0;
    int expenseTitleRow = 0;
    int expenseHeaderRow = 0;
    int firstExpenseRow = 0;
    int expenseWidth = 0;
    int expenseQuantityColumn = 0;
    int expenseTotalRow = 0;
    CategoryColumns categoryColumns;
    std::optional<int> incomeTaxColumn;
    std::optional<int> expenseTaxColumn;
    int merchantColumns = 1; // 1 combined, 2 separate
};

// The "Summary" tab.
struct CashbookSummaryGrid
{
    CellRows rows;
    int maxWidth = 0;
    int incomeWidth = 0;
    int expenseWidth = 0;
    int incomeTitleRow = 8;
    int incomeHeaderRow = 10;
    int firstIncomeRow = 11;
    int incomeTotalRow = 0;
    int expenseTitleRow = 0;
    int expenseHeaderRow = 0;
    int firstExpenseRow = 0;
    int expenseTotalRow = 0;
    CategoryColumns categoryColumns;
    std::optional<int> incomeTaxColumn;
    std::optional<int> expenseTaxColumn;
    // All four none without the tax summary.
    std::optional<int> quarterHeaderRow;
    std::optional<int> firstQuarterRow;
    std::optional<int> fullYearRow;
    std::optional<int> quarterWidth;
};

// What every tab of one export shares.
struct CashbookSheetInputs
{
    QString financialYearLabel;
    // Row 3 ("Name: …"); none leaves the row empty.
    std::optional<QString> name;
    // None: no tax column and no tax summary anywhere.
    std::optional<QString> taxLabel;
    shell::MerchantItemsShape shape = shell::MerchantItemsShape::combined;
    bool hyperlink = true;
    shell::RegionConfig config;
    // In export order (applyColumnOrder).
    QStringList categories;
    QList<shell::TaxSummaryColumn> taxSummaryColumns;
};

// The product line of every tab's header block.
inline const QString kCashbookExportTitle = QStringLiteral("Small Business Cashbook");
inline const QString kCashbookExportDescription = kProductTagline;
inline const QString kSummaryTab = QStringLiteral("Summary");
inline const QString kNoQuantity = QStringLiteral("–");

// FY2024-25 -> day 1 of the start month of 2024; "2025" -> day 1 of the start month of 2025.
QDate yearTabStartDate(const QString &financialYearLabel, const shell::RegionConfig &config);
QList<CashbookMonth> financialYearMonths(const QDate &start);
// The month holding the date; none before the first month or after the last.
std::optional<int> monthIndexForDate(const QDate &date, const QList<CashbookMonth> &months);
// The saved names that are among the names, in saved order, then the rest in their own order.
QStringList applyColumnOrder(const QStringList &names, const std::optional<QStringList> &saved);
CellRow trimTrailingEmpty(CellRow cells);

// Merchant, " - " and the items joined by ", ", or the merchant alone.
QString labelWithItems(const ReceiptEntry &entry);
// Letters, digits, "-" and "_": the only ids that may enter a link formula.
bool isDriveFileId(const QString &id);
// A HYPERLINK formula to the processed file when links are on and the entry has a usable
// processed file id; otherwise the text as outside text.
CellValue merchantCellText(const ReceiptEntry &entry, bool hyperlink, const QString &text);
// The amount with two decimals, entered.
CellValue moneyCell(double amount);
// "=HYPERLINK("…","…")" with every double quote inside the parts doubled.
QString hyperlinkFormula(const QString &url, const QString &label);

// One month tab from the month's expenses and incomes (any order; sorted here by date).
CashbookMonthGrid buildMonthGrid(const CashbookSheetInputs &inputs, QList<ReceiptEntry> expenses,
                                 QList<ReceiptEntry> incomes);

// Quantity texts of the month's incomes (or expenses) in read order, blanks dropped, joined.
QString monthQuantityText(const QList<ReceiptEntry> &entries);

// The Summary over the twelve month grids; quantity texts per month (empty: "–").
CashbookSummaryGrid
buildSummaryGrid(const CashbookSheetInputs &inputs, const BusinessPercentages &percentages,
                 const QStringList &expenseQuantityTexts, const QStringList &incomeQuantityTexts,
                 const QList<CashbookMonthGrid> &monthGrids, const QList<CashbookMonth> &months);

// The styling of one tab, in the order it is applied.
QList<SheetFormatOp> monthTabFormatting(qint64 sheetId, const CashbookMonthGrid &grid,
                                        bool withTax);
QList<SheetFormatOp> summaryTabFormatting(qint64 sheetId, const CashbookSummaryGrid &grid,
                                          bool withTax);

// The widest row of a grid.
int gridWidth(const CellRows &rows);

} // namespace workspace
