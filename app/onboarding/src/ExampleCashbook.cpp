/*
 * Builds the made-up cashbook shown during onboarding: sample figures, their sums and the widgets
 * that display them. One of two functions fills an ExampleCashbookTables for a summary or a single
 * month; buildExampleCashbookTables then sums it and hands text cells to the table views and the
 * net profit row. The number of row labels sets the row count for sums and tables alike, so the
 * sample lists have to match it. The tab strip stands apart: it draws chips and reports clicks
 * through a callback, without touching a table.
 */
#include "onboarding/ExampleCashbook.h"

#include "onboarding/ExampleTable.h"

#include <home/dashboard/CashbookViews.h>
#include <shell/TextForms.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/ScrollableTable.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace onboarding {

namespace {

// Money cells and their totals both go through here, so a column and its sum are formatted alike.
QString amountText(double value)
{
    return shell::textforms::moneyText(value);
}

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(shell::fontWithWeight(label->font(), 700));
    return label;
}

} // namespace

// Returns three rows whatever the length of months, because the sample incomes, quantities and
// expense bases below are fixed at three.
ExampleCashbookTables exampleSummaryTables(const QStringList &months, const QStringList &categories)
{
    ExampleCashbookTables t;
    t.firstHeader = QStringLiteral("Month");
    t.rowLabels = months.mid(0, 3);
    // Missing months become blank labels: a list holding only "April" gives "April", "", "".
    // Months after the third were already dropped by mid().
    while (t.rowLabels.size() < 3)
        t.rowLabels.append(QString());
    t.categories = categories;
    t.incomes = {1200.0, 980.5, 1450.75};
    t.quantities = {QStringLiteral("18 boxes"), QStringLiteral("12 hours"),
                    QStringLiteral("250 each")};
    // Blank notes are turned into the empty-cell placeholder when the expense table is built.
    t.expenseNotes = {QString(), QString(), QString()};
    // Category c is 12.5 dearer per row than the one before it, so columns differ without a stored
    // table. Row 1 of category 2 gives 60 + 25 = 85. The index into base is unchecked, so r must
    // stay below 3; another row label needs another base entry.
    t.expenseAmount = [](int c, int r) {
        static const double base[] = {95.0, 60.0, 140.0};
        return base[r] + 12.5 * c;
    };
    return t;
}

// Same shape as the summary, but with four dated rows. The label list, incomes, quantities, notes
// and base all hold four entries and have to grow or shrink together.
ExampleCashbookTables exampleMonthTables(const QString &monthName, const QStringList &categories)
{
    ExampleCashbookTables t;
    t.firstHeader = QStringLiteral("Date");
    // With monthName "May" the labels are "3 May", "9 May", "15 May" and "22 May".
    for (int day : {3, 9, 15, 22})
        t.rowLabels.append(QString::number(day) + QLatin1Char(' ') + monthName);
    t.categories = categories;
    t.incomes = {340.0, 610.5, 275.25, 495.0};
    t.quantities = {QStringLiteral("5 boxes"), QStringLiteral("12 hours"),
                    QStringLiteral("10 each"), QStringLiteral("18 boxes")};
    t.expenseNotes = {QString(), QString(), QString(), QString()};
    t.expenseAmount = [](int c, int r) {
        static const double base[] = {45.0, 120.0, 68.0, 30.0};
        return base[r] + 9.0 * c;
    };
    return t;
}

// Derives the totals from the same rows and the same expenseAmount function that fill the cells,
// so the displayed sums agree with the displayed rows. For the month tables with two categories:
// income 1720.75, category totals 263 and 299, expenses 562, net profit 1158.75.
ExampleCashbookFigures exampleCashbookFigures(const ExampleCashbookTables &tables)
{
    ExampleCashbookFigures f;
    const int rows = int(tables.rowLabels.size());
    for (int r = 0; r < rows; ++r)
        f.totalIncome += tables.incomes.value(r);
    // With no categories this loop does not run: categoryTotals stays empty and net profit equals
    // total income.
    for (int c = 0; c < tables.categories.size(); ++c) {
        double total = 0;
        for (int r = 0; r < rows; ++r)
            total += tables.expenseAmount(c, r);
        f.categoryTotals.append(total);
        f.totalExpenses += total;
    }
    f.netProfit = f.totalIncome - f.totalExpenses;
    return f;
}

// Stacks income, expenses and net profit in one column. The returned widget belongs to parent, and
// the parts inside it are its children.
QWidget *buildExampleCashbookTables(const ExampleCashbookTables &tables, QWidget *parent)
{
    const ExampleCashbookFigures f = exampleCashbookFigures(tables);
    const int rows = int(tables.rowLabels.size());
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("exampleCashbookTables"));
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(boldLabel(QStringLiteral("Income"), w));
    column->addSpacing(6);
    QList<QStringList> incomeRows;
    for (int r = 0; r < rows; ++r) {
        // value() yields an empty string past the end of the list, so a short quantity list shows
        // placeholders instead of failing. The label beside it is indexed directly, which holds
        // because rows is the label count.
        const QString quantity = tables.quantities.value(r);
        incomeRows.append({tables.rowLabels[r], amountText(tables.incomes.value(r)),
                           quantity.isEmpty() ? kExampleEmptyCell : quantity});
    }
    auto *income = new CashbookTableView(
        {tables.firstHeader, QStringLiteral("Income"), QStringLiteral("Quantity")}, incomeRows,
        {QStringLiteral("Total"), amountText(f.totalIncome), kExampleEmptyCell}, w);
    // Replaces the general name set by the CashbookTableView constructor, so the two tables can be
    // told apart by object name.
    income->setObjectName(QStringLiteral("incomeTable"));
    column->addWidget(income);
    column->addSpacing(16);
    column->addWidget(boldLabel(QStringLiteral("Expenses"), w));
    column->addSpacing(6);
    // Without categories there are no amount columns to draw, so a muted line of text takes the
    // table's place.
    if (tables.categories.isEmpty()) {
        auto *none = new QLabel(kNoCategoryYet, w);
        none->setObjectName(QStringLiteral("noCategory"));
        QPalette p = none->palette();
        p.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
        none->setPalette(p);
        column->addWidget(none);
    } else {
        // Header, rows and totals must have equal cell counts: the first column, one per category,
        // then the quantity. Two categories make four cells in each.
        QStringList header = {tables.firstHeader};
        header.append(tables.categories);
        header.append(QStringLiteral("Quantity"));
        QList<QStringList> expenseRows;
        for (int r = 0; r < rows; ++r) {
            QStringList cells = {tables.rowLabels[r]};
            for (int c = 0; c < tables.categories.size(); ++c)
                cells.append(amountText(tables.expenseAmount(c, r)));
            const QString note = tables.expenseNotes.value(r);
            cells.append(note.isEmpty() ? kExampleEmptyCell : note);
            expenseRows.append(cells);
        }
        QStringList totals = {QStringLiteral("Total")};
        for (double total : f.categoryTotals)
            totals.append(amountText(total));
        // Quantities carry different units and are not summed; this cell only keeps the totals row
        // as long as the header.
        totals.append(kExampleEmptyCell);
        auto *expenses = new CashbookTableView(header, expenseRows, totals, w);
        expenses->setObjectName(QStringLiteral("expenseTable"));
        column->addWidget(expenses);
    }
    column->addSpacing(16);
    // Drawn as the dashboard's net profit line, without a currency symbol.
    column->addWidget(new home::NetProfitRow(QString(), f.netProfit, w));
    return w;
}

// Wraps one table in a scroller whose height is fixed to fit the table and its scroll bar.
CashbookTableView::CashbookTableView(QStringList header, QList<QStringList> rows,
                                     QStringList totalRow, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cashbookTableView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ExampleTableLook look;
    look.totalsBackground = shell::appTheme().surfaceContainer;
    look.cellPadding = 20;
    // The cell texts and look are captured by value, so the builder does not depend on the
    // constructor's parameters still existing.
    auto *scroller = new shell::ScrollableTable(
        [this, header, rows, totalRow, look](QWidget *context, QScrollBar *) -> QWidget * {
            m_table = buildExampleTable(header, rows, totalRow, look, context);
            return m_table;
        },
        this);
    // Reads m_table, which the builder above assigns. The scroller must therefore have run its
    // builder by the time its constructor returns, and the table must already have its final
    // height.
    scroller->setFixedHeight(m_table->height() + scroller->controller()->sizeHint().height() + 4);
    layout->addWidget(scroller);
}

ExampleCashbookTabStrip::ExampleCashbookTabStrip(QStringList labels, QString selected,
                                                 std::function<void(QString)> onSelect,
                                                 QWidget *parent)
    : QWidget(parent), m_labels(std::move(labels)), m_selected(std::move(selected)),
      m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("exampleCashbookTabStrip"));
    const shell::AppTheme &theme = shell::appTheme();
    // Without this a plain child widget does not paint its Window colour, and the tint set below
    // would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, shell::tintedSurfaceColour());
    setPalette(p);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QStringList chips = m_labels;
    chips.append(QStringLiteral("Summary"));
    auto *scroller = new shell::ScrollableTable([this, chips, &theme](QWidget *context, QScrollBar *) {
        auto *row = new QWidget(context);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        for (const QString &label : chips) {
            // Selection is matched by text, so a selected label of "Summary" marks the last chip,
            // and a text matching no chip leaves them all unmarked. The colours are worked out
            // here once from this flag and do not follow the button's checked state.
            const bool on = label == m_selected;
            auto *chip = new QPushButton(label, row);
            chip->setObjectName(QStringLiteral("tabChip"));
            chip->setCheckable(true);
            chip->setChecked(on);
            chip->setFlat(true);
            // The selected chip: surface fill, accent edge line and bold accent label; the
            // others: no fill, a muted label. Every chip has a divider on its right.
            chip->setStyleSheet(
                QStringLiteral("QPushButton { padding: 10px 14px; border: none;"
                               " border-right: 1px solid %1; border-bottom: 2px solid %2;"
                               " background: %3; color: %4; font-weight: %5; }")
                    .arg(theme.outlineVariant.name(),
                         on ? theme.primary.name() : QStringLiteral("transparent"),
                         on ? theme.surface.name() : QStringLiteral("transparent"),
                         on ? theme.primary.name() : theme.onSurfaceVariant.name(),
                         on ? QStringLiteral("700") : QStringLiteral("500")));
            // The label is copied because the loop reference is gone by the time of a click. Using
            // the strip as context ends the connection when the strip is destroyed.
            QObject::connect(chip, &QPushButton::clicked, this, [this, label] { tap(label); });
            line->addWidget(chip);
        }
        line->addStretch(1);
        return row;
    });
    layout->addWidget(scroller);
}

// Repeats the list the constructor draws, with "Summary" last; a change to one has to be made in
// the other.
QStringList ExampleCashbookTabStrip::chipLabels() const
{
    QStringList labels = m_labels;
    labels.append(QStringLiteral("Summary"));
    return labels;
}

// Only passes the label on, even for the chip already selected, and leaves m_selected as it was.
// An empty callback makes the click do nothing.
void ExampleCashbookTabStrip::tap(const QString &label) const
{
    if (m_onSelect)
        m_onSelect(label);
}

} // namespace onboarding
