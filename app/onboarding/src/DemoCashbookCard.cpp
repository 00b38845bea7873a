/*
 * Shows a list of practice receipts as a small cashbook with a tab for each month and one for the
 * summary. The entries are first reduced to one year, then split into twelve month groups, and the
 * selected tab decides whether a month page or the summary page is built from them. A tap on a tab
 * goes through select() to rebuild(), which discards the old page and builds a new one, and
 * setEntries() takes the same path. The page builders are free functions that work from the groups
 * and the category list alone.
 */
#include "onboarding/DemoCashbookCard.h"

#include "onboarding/ExampleSpreadsheet.h"

#include <home/dashboard/CashbookViews.h>
#include <shell/TextForms.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

namespace onboarding {

namespace {

const QString kDash = QStringLiteral("–");

QString number(double value)
{
    return shell::textforms::moneyText(value);
}

// Used for table bodies, where a zero amount is shown as a dash. Totals call number() directly, so
// a zero total is still written as an amount.
QString bodyNumber(double value)
{
    return value == 0 ? kDash : number(value);
}

// The locale is fixed to English because these names are also keys: rebuild() looks up the
// selected tab label in this list to find the month.
QStringList monthNames()
{
    QStringList names;
    const QLocale english(QLocale::English);
    for (int m = 1; m <= 12; ++m)
        names.append(english.standaloneMonthName(m));
    return names;
}

QLabel *label(const QString &text, bool bold, bool muted, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (bold)
        l->setFont(shell::fontWithWeight(l->font(), 700));
    if (muted) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, shell::appTheme().onSurfaceVariant);
        l->setPalette(p);
    }
    return l;
}

bool isIncome(const DemoReceiptResult &e)
{
    return e.type == DemoReceiptType::income;
}

// Adds up the expenses whose category matches exactly. Income and entries without a category are
// left out.
double categorySum(const QList<DemoReceiptResult> &entries, const QString &category)
{
    double sum = 0;
    for (const DemoReceiptResult &e : entries)
        if (!isIncome(e) && e.category && *e.category == category)
            sum += e.amount;
    return sum;
}

QWidget *table(const QString &name, QStringList header, QList<QStringList> rows,
               QStringList totals, QWidget *parent)
{
    home::CashbookTableData data;
    data.header = std::move(header);
    data.rows = std::move(rows);
    data.totals = std::move(totals);
    auto *t = new home::CashbookTable(std::move(data), parent);
    t->setObjectName(name);
    return t;
}

} // namespace

// Picks the year the cashbook shows. One entry in today's year is enough to choose that year;
// otherwise the latest valid date decides, and with no valid date it falls back to today's year.
// With today in 2026 and entries from 2024 and 2025, the result is 2025.
int demoCashbookYear(const QList<DemoReceiptResult> &entries, QDate today)
{
    std::optional<QDate> latest;
    for (const DemoReceiptResult &e : entries) {
        if (!e.date.isValid())
            continue;
        if (e.date.year() == today.year())
            return today.year();
        if (!latest || e.date > *latest)
            latest = e.date;
    }
    return latest ? latest->year() : today.year();
}

// Returns twelve groups even if some are empty, so callers can index by month: an entry from March
// goes to index 2. Entries with an invalid date or from another year are dropped, and the order
// within a group follows the input.
QList<QList<DemoReceiptResult>> demoMonthGroups(const QList<DemoReceiptResult> &entries, int year)
{
    QList<QList<DemoReceiptResult>> groups(12);
    for (const DemoReceiptResult &e : entries)
        if (e.date.isValid() && e.date.year() == year)
            groups[e.date.month() - 1].append(e);
    return groups;
}

// Walks the twelve months once, filling the income row and the expense row of each month while
// adding up the totals. Profit is total income minus the sum of the category totals, so an expense
// whose category is not in the list does not count towards it.
QWidget *buildDemoCashbookSummary(const QList<QList<DemoReceiptResult>> &monthGroups,
                                  const QStringList &categories, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("demoCashbookSummary"));
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QStringList months = monthNames();
    double totalIncome = 0;
    QList<QStringList> incomeRows, expenseRows;
    // Runs parallel to categories: position c holds the running total for categories[c], and the
    // totals row is written in the same order.
    QList<double> categoryTotals(categories.size(), 0.0);
    for (int m = 0; m < 12; ++m) {
        // value() gives an empty group when the list is shorter than twelve, so that month becomes
        // a row of dashes.
        const QList<DemoReceiptResult> &group = monthGroups.value(m);
        double monthIncome = 0;
        for (const DemoReceiptResult &e : group)
            if (isIncome(e))
                monthIncome += e.amount;
        totalIncome += monthIncome;
        incomeRows.append({months[m], bodyNumber(monthIncome)});
        QStringList row = {months[m]};
        for (int c = 0; c < categories.size(); ++c) {
            const double sum = categorySum(group, categories[c]);
            categoryTotals[c] += sum;
            row.append(bodyNumber(sum));
        }
        expenseRows.append(row);
    }
    double totalExpenses = 0;
    QStringList expenseTotals = {QStringLiteral("Total")};
    for (double total : categoryTotals) {
        totalExpenses += total;
        expenseTotals.append(number(total));
    }
    column->addWidget(label(QStringLiteral("Income"), true, false, w));
    column->addSpacing(6);
    column->addWidget(table(QStringLiteral("summaryIncome"),
                            {QStringLiteral("Month"), QStringLiteral("Income")}, incomeRows,
                            {QStringLiteral("Total"), number(totalIncome)}, w));
    column->addSpacing(16);
    column->addWidget(label(QStringLiteral("Expenses"), true, false, w));
    column->addSpacing(6);
    QStringList header = {QStringLiteral("Month")};
    header.append(categories);
    column->addWidget(table(QStringLiteral("summaryExpenses"), header, expenseRows, expenseTotals, w));
    column->addSpacing(16);
    column->addWidget(new home::NetProfitRow(QString(), totalIncome - totalExpenses, w));
    return w;
}

// Builds the page for one month: an income table, an expense table with one column per category,
// and the net result. A month without entries gets a single message and no tables.
QWidget *buildDemoCashbookMonth(const QList<DemoReceiptResult> &entriesOfMonth,
                                const QStringList &categories, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("demoCashbookMonth"));
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (entriesOfMonth.isEmpty()) {
        column->addWidget(label(kNoReceiptsThisMonth, false, true, w));
        return w;
    }
    QList<DemoReceiptResult> incomes, expenses;
    for (const DemoReceiptResult &e : entriesOfMonth)
        (isIncome(e) ? incomes : expenses).append(e);
    const auto byDate = [](const DemoReceiptResult &a, const DemoReceiptResult &b) {
        return a.date < b.date;
    };
    // The sort is stable, so entries with the same date keep the order in which they were given.
    std::stable_sort(incomes.begin(), incomes.end(), byDate);
    std::stable_sort(expenses.begin(), expenses.end(), byDate);
    // Leaves out the year, since the page covers one month: 5 March becomes 5/3.
    const auto dateText = [](const DemoReceiptResult &e) {
        return QString::number(e.date.day()) + QLatin1Char('/') + QString::number(e.date.month());
    };
    const auto merchantText = [](const DemoReceiptResult &e) {
        return e.itemsText.isEmpty() ? e.merchant : e.merchant + QStringLiteral(" - ") + e.itemsText;
    };

    // Declared outside the branch because the net row needs it too; it stays 0 when the month has
    // no income.
    double totalIncome = 0;
    column->addWidget(label(QStringLiteral("Income"), true, false, w));
    column->addSpacing(6);
    if (incomes.isEmpty()) {
        column->addWidget(label(kNoIncomeThisMonth, false, true, w));
    } else {
        QList<QStringList> rows;
        for (const DemoReceiptResult &e : incomes) {
            totalIncome += e.amount;
            rows.append({dateText(e), merchantText(e), number(e.amount)});
        }
        column->addWidget(table(QStringLiteral("monthIncome"),
                                {QStringLiteral("Date"), QStringLiteral("Merchant"),
                                 QStringLiteral("Income")},
                                rows, {QString(), QStringLiteral("Total"), number(totalIncome)}, w));
    }
    column->addSpacing(16);
    column->addWidget(label(QStringLiteral("Expenses"), true, false, w));
    column->addSpacing(6);
    QList<QStringList> rows;
    for (const DemoReceiptResult &e : expenses) {
        QStringList row = {dateText(e), merchantText(e)};
        // The amount goes in the column of the matching category and the other columns get a dash.
        // An expense without a listed category still gets its row, but with dashes throughout and
        // no effect on the totals.
        for (const QString &category : categories)
            row.append(e.category && *e.category == category && e.amount != 0 ? number(e.amount)
                                                                              : kDash);
        rows.append(row);
    }
    double totalExpenses = 0;
    QStringList totals = {QString(), QStringLiteral("Total")};
    for (const QString &category : categories) {
        const double sum = categorySum(expenses, category);
        totalExpenses += sum;
        totals.append(number(sum));
    }
    QStringList header = {QStringLiteral("Date"), QStringLiteral("Merchant")};
    header.append(categories);
    column->addWidget(table(QStringLiteral("monthExpenses"), header, rows, totals, w));
    column->addSpacing(16);
    column->addWidget(new home::NetProfitRow(QString(), totalIncome - totalExpenses, w));
    return w;
}

// Builds the parts that stay for the card's lifetime: the note, the frame and the caption.
// rebuild() comes last because it fills m_body, which must exist by then.
DemoCashbookCard::DemoCashbookCard(QList<DemoReceiptResult> entries, QDate today, QWidget *parent)
    : QWidget(parent), m_entries(std::move(entries)), m_today(today)
{
    setObjectName(QStringLiteral("demoCashbookCard"));
    const shell::AppTheme &theme = shell::appTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *note = new QHBoxLayout;
    note->setSpacing(6);
    auto *icon = new QLabel(this);
    icon->setPixmap(shell::makeIcon(shell::IconShape::Table, theme.onSurfaceVariant, 16).pixmap(16, 16));
    note->addWidget(icon);
    note->addWidget(label(kDemoCashbookNote, false, true, this), 1);
    column->addLayout(note);
    column->addSpacing(8);
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("demoCashbookFrame"));
    // The rule is tied to the frame's object name, so the border and background do not spread to
    // the widgets inside it.
    card->setStyleSheet(QStringLiteral("#demoCashbookFrame { border: 1px solid %1;"
                                       " border-radius: 10px; background: %2; }")
                            .arg(theme.outlineVariant.name(), theme.cardSurface.name()));
    m_body = new QVBoxLayout(card);
    m_body->setContentsMargins(1, 1, 1, 1);
    m_body->setSpacing(0);
    column->addWidget(card);
    column->addSpacing(8);
    QLabel *caption = label(kDemoCashbookCaption, false, true, this);
    caption->setObjectName(QStringLiteral("caption"));
    column->addWidget(caption);
    rebuild();
}

// Replaces the entries and keeps the selected tab. The year is worked out again, so the new
// entries can move the card to another year.
void DemoCashbookCard::setEntries(QList<DemoReceiptResult> entries)
{
    m_entries = std::move(entries);
    rebuild();
}

void DemoCashbookCard::select(const QString &label)
{
    m_selected = label;
    rebuild();
}

// Empties the frame and fills it again from m_entries, m_today and m_selected. The tab strip is
// the one widget that survives: its layout item is deleted, but the strip itself is updated and
// added back.
void DemoCashbookCard::rebuild()
{
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget(); w && w != m_strip) {
            // Deleted later: the chip whose tap started this is still delivering it.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_year = demoCashbookYear(m_entries, m_today);
    const QList<QList<DemoReceiptResult>> groups = demoMonthGroups(m_entries, m_year);
    QStringList labels = monthNames();
    // Looked up before "Summary" is added, so that label gives -1 and leads to the summary page.
    // Looked up afterwards it would give 12, one past the last month group. Text that matches no
    // month also ends at the summary.
    const int month = int(labels.indexOf(m_selected));
    labels.append(QStringLiteral("Summary"));
    // The labels are the same on every rebuild, so an existing strip needs just its selection
    // changed.
    if (m_strip)
        m_strip->setSelected(m_selected);
    else
        m_strip = new home::SheetTabStrip(labels, m_selected,
                                          [this](const QString &label) { select(label); });
    m_body->addWidget(m_strip);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setObjectName(QStringLiteral("divider"));
    m_body->addWidget(divider);
    auto *padded = new QWidget;
    auto *pad = new QVBoxLayout(padded);
    pad->setContentsMargins(12, 12, 12, 12);
    pad->addWidget(month >= 0 ? buildDemoCashbookMonth(groups[month], exampleCategories)
                              : buildDemoCashbookSummary(groups, exampleCategories));
    m_body->addWidget(padded);
}

} // namespace onboarding
