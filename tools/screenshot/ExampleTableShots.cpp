// The example tables of set-up and the demo: the spreadsheet card (plain and as the demo's
// results card), the set-up example cashbook (Summary, a month, no category) and the column list.
#include "Gallery.h"

#include <onboarding/ColumnList.h>
#include <onboarding/DemoCashbookCard.h>
#include <onboarding/ExampleCashbook.h>
#include <onboarding/ExampleSpreadsheet.h>
#include <shell/theme/AppTheme.h>

#include <QVBoxLayout>

namespace screenshot {

namespace {

// Gives a fixed-size page with an empty column layout. Callers add their widgets and then a
// closing stretch, and they rely on the layout being a QVBoxLayout.
QWidget *page(int width, int height)
{
    auto *w = new QWidget;
    w->setFixedSize(width, height);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, shell::appTheme().cardSurface);
    w->setPalette(p);
    // A plain child widget doesn't paint its palette's window colour by itself; this makes the
    // card surface colour show.
    w->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    return w;
}

// Fills in everything except the date, which demoCashbook() sets afterwards. An income passes no
// category and an empty items text.
onboarding::DemoReceiptResult result(onboarding::DemoReceiptType type, const QString &merchant,
                                     double amount, std::optional<QString> category,
                                     const QString &items)
{
    onboarding::DemoReceiptResult r;
    r.type = type;
    r.merchant = merchant;
    r.amount = amount;
    r.category = std::move(category);
    r.itemsText = items;
    return r;
}

// Stacks two versions of the spreadsheet card: one with hand-written options, and one built from
// demo results.
QWidget *spreadsheetCards()
{
    using onboarding::DemoReceiptType;
    QWidget *w = page(900, 560);
    onboarding::ExampleSpreadsheetCardOptions plain;
    // The categories passed here become part of the column set, so the rows below have to use the
    // same names.
    plain.columns = onboarding::exampleSpreadsheetColumns({QStringLiteral("Fuel"),
                                                           QStringLiteral("Tools")});
    // One row, given as pairs of column name and cell text. The amount is filed under its
    // category's name: 86.40 under "Tools", with no entry for "Fuel".
    plain.rows = {{{QStringLiteral("Merchant"), QStringLiteral("General Store")},
                   {QStringLiteral("Items"), QStringLiteral("Supplies")},
                   {QStringLiteral("Tools"), QStringLiteral("86.40")}}};
    plain.title = QStringLiteral("This financial year");
    plain.caption = QStringLiteral("The real column order your spreadsheet will start with.");
    w->layout()->addWidget(new onboarding::ExampleSpreadsheetCard(plain));
    // Two expenses and one income, so the card is seen both with a category and without one.
    w->layout()->addWidget(onboarding::buildDemoReceiptsSheet(
        {result(DemoReceiptType::expense, QStringLiteral("Servo Bathurst"), 44.35,
                QStringLiteral("Fuel"), QStringLiteral("Diesel")),
         result(DemoReceiptType::expense, QStringLiteral("Hardware Co"), 129.9,
                QStringLiteral("Tools"), QStringLiteral("Hedge trimmer, Gloves")),
         result(DemoReceiptType::income, QStringLiteral("Smith Landscaping"), 480, std::nullopt,
                {})}));
    // QLayout has no addStretch(), hence the cast, which is valid because page() installed a
    // QVBoxLayout. The stretch takes the spare height and keeps the cards at the top.
    static_cast<QVBoxLayout *>(w->layout())->addStretch(1);
    return w;
}

// The tab name drives both the selected tab and the tables below it. "Summary" is compared
// literally; other text is passed on as a month name, so it should be spelled as in the list of
// months.
QWidget *exampleCashbook(const QString &tab, const QStringList &categories)
{
    QWidget *w = page(760, 620);
    // The months run from July to June, and their order here is the order given to the tab strip.
    const QStringList months = {QStringLiteral("July"),    QStringLiteral("August"),
                                QStringLiteral("September"), QStringLiteral("October"),
                                QStringLiteral("November"), QStringLiteral("December"),
                                QStringLiteral("January"), QStringLiteral("February"),
                                QStringLiteral("March"),   QStringLiteral("April"),
                                QStringLiteral("May"),     QStringLiteral("June")};
    w->layout()->addWidget(new onboarding::ExampleCashbookTabStrip(months, tab, {}));
    // The summary is given just the first three months: mid(0, 3) yields July, August and
    // September. A month tab such as "July" gets its own tables for the same categories.
    w->layout()->addWidget(onboarding::buildExampleCashbookTables(
        tab == QLatin1String("Summary") ? onboarding::exampleSummaryTables(months.mid(0, 3), categories)
                                        : onboarding::exampleMonthTables(tab, categories)));
    static_cast<QVBoxLayout *>(w->layout())->addStretch(1);
    return w;
}

QWidget *columnList()
{
    QWidget *w = page(420, 320);
    const QString always = QStringLiteral("Always included");
    // Entries marked true carry the "Always included" note, while the two categories are false and
    // have no note. The last two arguments are left empty, as nothing is operated in a picture.
    w->layout()->addWidget(new onboarding::ColumnList(
        {{QStringLiteral("Merchant"), true, always},
         {QStringLiteral("Items"), true, always},
         {QStringLiteral("Fuel"), false, std::nullopt},
         {QStringLiteral("Tools"), false, std::nullopt},
         {QStringLiteral("Income"), true, always}},
        {}, {}));
    static_cast<QVBoxLayout *>(w->layout())->addStretch(1);
    return w;
}

// Shows the demo's cashbook with three dated entries, on the tab asked for. The entries all fall
// in March, which is why the month shot selects "March".
QWidget *demoCashbook(const QString &tab)
{
    using onboarding::DemoReceiptType;
    QWidget *w = page(900, 760);
    // Taken from the clock, so the year in the entries follows the day the program runs.
    const int year = QDate::currentDate().year();
    QList<onboarding::DemoReceiptResult> entries = {
        result(DemoReceiptType::expense, QStringLiteral("Servo Bathurst"), 44.35,
               QStringLiteral("Fuel"), QStringLiteral("Diesel")),
        result(DemoReceiptType::expense, QStringLiteral("Hardware Co"), 129.9,
               QStringLiteral("Tools"), QStringLiteral("Hedge trimmer")),
        result(DemoReceiptType::income, QStringLiteral("Smith Landscaping"), 480, std::nullopt,
               {})};
    // One day for each entry, in the same order. The loop indexes this array by the entry count,
    // so a new entry needs a new day here.
    const int days[] = {4, 11, 18};
    for (int i = 0; i < entries.size(); ++i)
        entries[i].date = QDate(year, 3, days[i]);
    // Built after the loop, because the entries handed over must already have their dates.
    auto *card = new onboarding::DemoCashbookCard(entries);
    card->select(tab);
    w->layout()->addWidget(card);
    static_cast<QVBoxLayout *>(w->layout())->addStretch(1);
    return w;
}

} // namespace

std::vector<Shot> exampleTableShots()
{
    // Captured by copy in the lambdas below, which outlive this function. The shot without a
    // category passes an empty list instead.
    const QStringList two = {QStringLiteral("Fuel"), QStringLiteral("Tools")};
    return {{QStringLiteral("example-spreadsheet"),
             QStringLiteral("the example spreadsheet card, plain and as the demo's results card"),
             spreadsheetCards},
            {QStringLiteral("example-cashbook-summary"),
             QStringLiteral("the set-up example cashbook's Summary"),
             [two] { return exampleCashbook(QStringLiteral("Summary"), two); }},
            {QStringLiteral("example-cashbook-july"),
             QStringLiteral("the set-up example cashbook's July"),
             [two] { return exampleCashbook(QStringLiteral("July"), two); }},
            {QStringLiteral("example-cashbook-no-category"),
             QStringLiteral("the set-up example cashbook without a category"),
             [] { return exampleCashbook(QStringLiteral("July"), {}); }},
            {QStringLiteral("column-list"), QStringLiteral("the reorderable column list"),
             columnList},
            {QStringLiteral("demo-cashbook-summary"),
             QStringLiteral("the demo's cashbook card on its Summary"),
             [] { return demoCashbook(QStringLiteral("Summary")); }},
            {QStringLiteral("demo-cashbook-month"),
             QStringLiteral("the demo's cashbook card on a month"),
             [] { return demoCashbook(QStringLiteral("March")); }}};
}

} // namespace screenshot
