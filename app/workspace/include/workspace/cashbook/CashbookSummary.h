#pragma once

// One financial year of the cashbook as the dashboard shows it: every row filed into its month,
// expenses under listed categories ("Uncategorised" for the rest), with the project's category
// list, column order and business-use percentages. The figures of the year's Summary and of one
// month are computed from it here, so the views only lay them out.

#include "shell/RegionConfig.h"
#include "workspace/cashbook/BusinessUseService.h"
#include "workspace/cashbook/CashbookExportLayout.h"
#include "workspace/cashbook/ReceiptEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace workspace {

struct CashbookSummary
{
    QList<CashbookMonth> monthPeriods;  // the 12 months of the year, in order
    QStringList columnCategories;       // expense columns, in the project's column order
    BusinessPercentages businessUsePercent;
    QList<QList<ReceiptEntry>> monthIncomes;  // 12 lists, in the order read
    QList<QList<ReceiptEntry>> monthExpenses; // 12 lists, unlisted categories "Uncategorised"
    QList<ReceiptEntry> entries;              // every row read, unchanged (also out-of-year ones)
    QStringList categoryNames;                // as read, without the built-in column names
    QStringList columnOrder;                  // the full column list as read
};

// Files the rows of the year named `yearName`. Throws a StateError when the name names no year
// or the stored start month is no month (1–12): a summary of blank months would look like a year
// without receipts.
CashbookSummary buildCashbookSummary(const QList<ReceiptEntry> &entries,
                                     const QStringList &categoryNames,
                                     const QStringList &columnOrder,
                                     const BusinessPercentages &percentages,
                                     const QString &yearName, const shell::RegionConfig &config);

// What an expense row books to one column: its amount when it is not split and the category is
// its own; for a split row the sum of its splits of that category.
double categoryAmount(const ReceiptEntry &expense, const QString &category);

// The figures of one month (or of a run of months added together).
struct CashbookMonthFigures
{
    double incomeTotal = 0;
    double incomeTax = 0;
    QString incomeQuantities; // the non-blank quantity texts joined with ", "
    double expenseTax = 0;
    QString expenseQuantities;
    QList<double> categoryTotals; // one per column category
    double expenseTotal() const;
};

CashbookMonthFigures monthFigures(const QList<ReceiptEntry> &incomes,
                                  const QList<ReceiptEntry> &expenses,
                                  const QStringList &columnCategories);

struct CashbookYearFigures
{
    QList<CashbookMonthFigures> months; // one per month period
    double totalIncome = 0;
    double totalIncomeTax = 0;
    QList<double> categoryTotals;
    double totalExpenses = 0;
    double totalExpenseTax = 0;
    double netProfit() const { return totalIncome - totalExpenses; }
};

CashbookYearFigures yearFigures(const CashbookSummary &summary);

// The business-use percentage of a category, none when it has none.
std::optional<double> businessPercentOf(const BusinessPercentages &percentages,
                                        const QString &category);

} // namespace workspace
