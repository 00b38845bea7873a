#pragma once

// The set-up wizard's example cashbook, before any receipt exists: a strip of tabs (the twelve
// months of the financial year and "Summary") over an income and an expense table filled with
// fixed example figures for the user's categories, and the net profit below.

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTableWidget;

namespace onboarding {

// An en dash: an empty cell of the example tables.
inline const QString kExampleEmptyCell = QStringLiteral("–");
inline const QString kNoCategoryYet =
    QStringLiteral("Add a category on an earlier step to see it here.");

struct ExampleCashbookTables
{
    QString firstHeader;       // "Month" or "Date"
    QStringList rowLabels;     // the first cell of each row
    QStringList categories;    // the user's, in order
    QList<double> incomes;     // one per row
    QStringList quantities;    // one per row (the income table's Quantity)
    QStringList expenseNotes;  // one per row (the expense table's last cell)
    std::function<double(int category, int row)> expenseAmount;
};

// The Summary tab: the three month names given (the first three of the financial year).
ExampleCashbookTables exampleSummaryTables(const QStringList &months, const QStringList &categories);
// A month tab: the 3rd, 9th, 15th and 22nd of the month.
ExampleCashbookTables exampleMonthTables(const QString &monthName, const QStringList &categories);

struct ExampleCashbookFigures
{
    double totalIncome = 0;
    QList<double> categoryTotals;
    double totalExpenses = 0;
    double netProfit = 0;
};
ExampleCashbookFigures exampleCashbookFigures(const ExampleCashbookTables &tables);

// "Income", its table, "Expenses", its table (or the no-category text), and the net profit.
QWidget *buildExampleCashbookTables(const ExampleCashbookTables &tables, QWidget *parent = nullptr);

// A plain table with a bold heading and a bold totals row on a surface of its own; no banding.
class CashbookTableView : public QWidget
{
    Q_OBJECT
public:
    CashbookTableView(QStringList header, QList<QStringList> rows, QStringList totalRow,
                      QWidget *parent = nullptr);
    QTableWidget *table() const { return m_table; }

private:
    QTableWidget *m_table = nullptr;
};

// The month chips and a final "Summary" chip; a tap reports the chip's label.
class ExampleCashbookTabStrip : public QWidget
{
    Q_OBJECT
public:
    ExampleCashbookTabStrip(QStringList labels, QString selected,
                            std::function<void(QString)> onSelect, QWidget *parent = nullptr);
    QStringList chipLabels() const;
    QString selected() const { return m_selected; }
    void tap(const QString &label) const;

private:
    QStringList m_labels;
    QString m_selected;
    std::function<void(QString)> m_onSelect;
};

} // namespace onboarding
