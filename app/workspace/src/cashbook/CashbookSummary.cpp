/*
 * Turns one financial year's receipt entries into monthly lists and adds up their figures.
 * buildCashbookSummary checks its input, settles the category columns and sorts the entries into
 * months; yearFigures then runs monthFigures on each month, which asks categoryAmount for every
 * pair of expense and column. Positions tie the parts together: an index stands for the same month
 * in monthPeriods, monthIncomes and monthExpenses, and for the same column in columnCategories and
 * categoryTotals.
 */
#include "workspace/cashbook/CashbookSummary.h"

#include "workspace/cashbook/YearTabs.h"

#include <shell/Errors.h>

#include <algorithm>

namespace workspace {

CashbookSummary buildCashbookSummary(const QList<ReceiptEntry> &entries,
                                     const QStringList &categoryNames,
                                     const QStringList &columnOrder,
                                     const BusinessPercentages &percentages,
                                     const QString &yearName, const shell::RegionConfig &config)
{
    if (!isYearTabName(yearName))
        throw shell::StateError(QStringLiteral("\"") + yearName +
                                QStringLiteral("\" is not a financial-year tab name"));
    // The stored form accepts a thirteenth month; clamping it would file the year under the
    // wrong months without a word.
    if (config.financialYearStartMonth < 1 || config.financialYearStartMonth > 12)
        throw shell::StateError(QStringLiteral("the financial year's start month ") +
                                QString::number(config.financialYearStartMonth) +
                                QStringLiteral(" is not a month (1–12)"));

    CashbookSummary out;
    out.entries = entries;
    out.categoryNames = categoryNames;
    out.columnOrder = columnOrder;
    out.businessUsePercent = percentages;

    // A working copy, so that out.categoryNames stays the list as given even when a column is
    // added here.
    QStringList columns = categoryNames;
    const bool unlisted = std::any_of(entries.cbegin(), entries.cend(), [&](const ReceiptEntry &e) {
        return e.isExpenseWithUnlistedCategory(categoryNames);
    });
    // Added before applyColumnOrder so that the extra column takes part in the ordering, and not
    // added twice when the list already names it.
    if (unlisted && !columns.contains(ReceiptEntry::kUncategorised))
        columns.append(ReceiptEntry::kUncategorised);
    out.columnCategories = applyColumnOrder(columns, columnOrder);

    out.monthPeriods = financialYearMonths(yearTabStartDate(yearName, config));
    // Sized up front because the loop below indexes both lists directly with the month it finds.
    out.monthIncomes.resize(out.monthPeriods.size());
    out.monthExpenses.resize(out.monthPeriods.size());
    for (const ReceiptEntry &entry : entries) {
        // An entry that matches none of the periods lands in no month list, and so in no total,
        // but stays in out.entries.
        const std::optional<int> month = monthIndexForDate(entry.date, out.monthPeriods);
        if (!month)
            continue;
        if (entry.type == shell::ReceiptType::income)
            out.monthIncomes[*month].append(entry);
        else
            out.monthExpenses[*month].append(entry.withKnownCategories(categoryNames));
    }
    return out;
}

// When there are splits, the expense's own category and amount are ignored, and splits of the same
// name add up: Food 30, Fuel 15, Food 5 gives 35 for Food. Names must match exactly, case
// included.
double categoryAmount(const ReceiptEntry &expense, const QString &category)
{
    if (!expense.hasCategorySplits())
        return expense.category == category ? expense.amount : 0.0;
    double sum = 0;
    for (const CategorySplit &split : expense.categorySplits)
        if (split.category == category)
            sum += split.amount;
    return sum;
}

// Adds the columns, not the expenses, so an amount whose category has no column is not part of it.
double CashbookMonthFigures::expenseTotal() const
{
    double sum = 0;
    for (double value : categoryTotals)
        sum += value;
    return sum;
}

CashbookMonthFigures monthFigures(const QList<ReceiptEntry> &incomes,
                                  const QList<ReceiptEntry> &expenses,
                                  const QStringList &columnCategories)
{
    CashbookMonthFigures out;
    for (const ReceiptEntry &income : incomes) {
        out.incomeTotal += income.amount;
        out.incomeTax += income.taxAmount;
    }
    out.incomeQuantities = monthQuantityText(incomes);
    out.expenseQuantities = monthQuantityText(expenses);
    out.categoryTotals.fill(0.0, columnCategories.size());
    for (const ReceiptEntry &expense : expenses) {
        out.expenseTax += expense.taxAmount;
        // The column names must be distinct: a name listed twice would collect the same amount in
        // two slots and count double in the total.
        for (qsizetype c = 0; c < columnCategories.size(); ++c)
            out.categoryTotals[c] += categoryAmount(expense, columnCategories[c]);
    }
    return out;
}

CashbookYearFigures yearFigures(const CashbookSummary &summary)
{
    CashbookYearFigures out;
    out.categoryTotals.fill(0.0, summary.columnCategories.size());
    for (qsizetype m = 0; m < summary.monthPeriods.size(); ++m) {
        // value() yields an empty list for an index out of range, so such a month gets zero
        // figures.
        CashbookMonthFigures month = monthFigures(summary.monthIncomes.value(m),
                                                  summary.monthExpenses.value(m),
                                                  summary.columnCategories);
        out.totalIncome += month.incomeTotal;
        out.totalIncomeTax += month.incomeTax;
        out.totalExpenseTax += month.expenseTax;
        for (qsizetype c = 0; c < month.categoryTotals.size(); ++c)
            out.categoryTotals[c] += month.categoryTotals[c];
        // Moved only now, after its totals have been read.
        out.months.append(std::move(month));
    }
    for (double value : out.categoryTotals)
        out.totalExpenses += value;
    return out;
}

// An empty result means that no row names the category, which differs from a stored 0.
std::optional<double> businessPercentOf(const BusinessPercentages &percentages,
                                        const QString &category)
{
    std::optional<double> found;
    for (const auto &[name, value] : percentages)
        if (name == category)
            found = value; // a later row of the same name wins
    return found;
}

} // namespace workspace
