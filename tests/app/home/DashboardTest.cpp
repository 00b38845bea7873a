// The dashboard: a year's summary filed from its rows, the Summary and month views, the
// options card, and the screen over a provider scope of its own.

#include <home/dashboard/CashbookOptionsCard.h>
#include <home/dashboard/CashbookViews.h>
#include <home/dashboard/DashboardScreen.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Motion.h>
#include <shell/widgets/PressableCard.h>
#include <shell/widgets/ScrollableTable.h>
#include <shell/widgets/TwoOptionToggle.h>
#include <state/ProviderScope.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/cashbook/CashbookExportProviders.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/CashbookSummaryProviders.h>
#include <workspace/cashbook/YearTabs.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <QScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>

using namespace home;
using workspace::ReceiptEntry;

namespace {

// Tests the dashboard in layers without a server: the summary built from receipt rows, the views
// made from that summary, the options card and the month strip by themselves, and last the whole
// screen. The helpers here make a region and receipts and turn a table row into text, so that
// expectations can compare whole rows. The views take plain data and can be read as soon as they
// are built, while animation, scrolling and the screen's providers need waitUntil. For the screen,
// DashboardScope replaces the providers it depends on with fixed answers.
shell::RegionConfig region(int startMonth, const QString &tax = QStringLiteral("GST"))
{
    shell::RegionConfig config;
    config.financialYearStartMonth = startMonth;
    config.taxName = tax;
    config.currencySymbol = QStringLiteral("$");
    return config;
}

// The merchant carries markup, so that a view test can check it comes out as typed. The type is
// left at its default, which the summary files as an expense.
ReceiptEntry expense(QDate date, double amount, const QString &category,
                     QList<workspace::CategorySplit> splits = {})
{
    ReceiptEntry e;
    // Derived from the date and the amount, so two receipts that share both also share an id. That
    // is enough to recognise a receipt within one test.
    e.rowId = QStringLiteral("r") + QString::number(qHash(date) ^ qHash(amount));
    e.date = date;
    e.merchant = QStringLiteral("<b>Shop</b>");
    e.amount = amount;
    e.category = category;
    e.categorySplits = std::move(splits);
    return e;
}

// Reuses the expense with no category and then changes the type and the merchant.
ReceiptEntry income(QDate date, double amount)
{
    ReceiptEntry e = expense(date, amount, QString());
    e.type = shell::ReceiptType::income;
    e.merchant = QStringLiteral("Client");
    return e;
}

const QStringList kNames = {QStringLiteral("Tools"), QStringLiteral("Fuel")};
// Here Fuel comes before Tools, the reverse of kNames, so the column order shows which list
// decided it: the summary follows this one, and the month view follows the names it is given. The
// headings that are not categories do not become category columns.
const QStringList kOrder = {QStringLiteral("Merchant"), QStringLiteral("Items"),
                            QStringLiteral("Fuel"), QStringLiteral("Tools"),
                            QStringLiteral("Income"), QStringLiteral("Quantity"),
                            QStringLiteral("Notes")};

// Row 0 of the widget is the heading row, so the data starts at row 1. Each cell in the row must
// have an item.
QStringList tableRow(CashbookTable *table, int row)
{
    QStringList out;
    for (int c = 0; c < table->table()->columnCount(); ++c)
        out.append(table->table()->item(row, c)->text());
    return out;
}

// Gives null when the view has no such table, which some tests expect.
CashbookTable *tableNamed(QWidget *view, const char *name)
{
    return view->findChild<CashbookTable *>(QString::fromLatin1(name));
}

} // namespace

TEST(CashbookSummaryLoad, FilesRowsByMonthAndListedCategory)
{
    struct Case
    {
        const char *what;
        QList<ReceiptEntry> rows;
        QStringList names;
        QStringList expectedColumns;
        double totalExpenses;
        int rowsInTables;
    };
    // Ten days into FY2024-25, as the region used below starts its year in July.
    const QDate july(2024, 7, 10);
    // In the first case Fuel is in kOrder but not among the names, so its 50 goes to
    // Uncategorised. In the second only the split parts count: 60 + 30 = 90, and the other 10 of
    // the 100 is left out. 30 June 2024 is the day before the year begins, so that row is in no
    // month. Listed categories keep their columns even when nothing was spent on them.
    const QList<Case> cases = {
        {"an unlisted category lands in Uncategorised, last",
         {expense(july, 50, QStringLiteral("Fuel"))},
         {QStringLiteral("Tools")},
         {QStringLiteral("Tools"), QStringLiteral("Uncategorised")},
         50,
         1},
        {"a split of 60 and 30 of 100 counts 90",
         {expense(july, 100, QStringLiteral("Fuel"),
                  {{QStringLiteral("Fuel"), 60}, {QStringLiteral("Tools"), 30}})},
         kNames,
         {QStringLiteral("Fuel"), QStringLiteral("Tools")},
         90,
         1},
        {"a row before the year is in entries only",
         {expense(QDate(2024, 6, 30), 70, QStringLiteral("Fuel"))},
         kNames,
         {QStringLiteral("Fuel"), QStringLiteral("Tools")},
         0,
         0},
        {"income never adds Uncategorised",
         {income(july, 10)},
         kNames,
         {QStringLiteral("Fuel"), QStringLiteral("Tools")},
         0,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const workspace::CashbookSummary s = workspace::buildCashbookSummary(
            c.rows, c.names, kOrder, {}, QStringLiteral("FY2024-25"), region(7));
        EXPECT_EQ(s.columnCategories, c.expectedColumns);
        EXPECT_EQ(s.entries.size(), c.rows.size());
        ASSERT_EQ(s.monthPeriods.size(), 12);
        EXPECT_EQ(s.monthPeriods.first().name, QStringLiteral("July"));
        EXPECT_EQ(s.monthPeriods.last().name, QStringLiteral("June"));
        // Adds up both kinds of table over the twelve months. The split receipt still counts as
        // one, since it is filed once and not once for each part.
        int filed = 0;
        for (int m = 0; m < 12; ++m)
            filed += int(s.monthIncomes[m].size() + s.monthExpenses[m].size());
        EXPECT_EQ(filed, c.rowsInTables);
        EXPECT_DOUBLE_EQ(workspace::yearFigures(s).totalExpenses, c.totalExpenses);
    }
}

TEST(CashbookSummaryLoad, ANameOrStartMonthThatIsNoYearFailsTheLoad)
{
    // A tab name that is not a year is refused with an exception, even when there are no rows to
    // file.
    EXPECT_THROW(workspace::buildCashbookSummary({}, kNames, kOrder, {},
                                                 QStringLiteral("Invoices"), region(7)),
                 shell::StateError);
    // Caught by hand instead of with EXPECT_THROW, because the message is checked too: it has to
    // name the month that was refused. Any other kind of exception is not caught here and fails
    // the test.
    try {
        (void)workspace::buildCashbookSummary({}, kNames, kOrder, {}, QStringLiteral("2024"),
                                              region(13));
        ADD_FAILURE() << "a thirteenth month was accepted";
    } catch (const shell::StateError &error) {
        EXPECT_TRUE(QString::fromStdString(error.what()).contains(QStringLiteral("13")));
    }
}

TEST(CashbookSummaryView, BusinessUseNetProfitAndQuarters)
{
    // 50 % of 300 is 150 business-adjusted; the net profit still subtracts the whole 300.
    workspace::CashbookSummary s = workspace::buildCashbookSummary(
        {expense(QDate(2024, 1, 5), 300, QStringLiteral("Fuel")), income(QDate(2024, 2, 1), 100)},
        kNames, kOrder, {{QStringLiteral("Fuel"), 50}}, QStringLiteral("2024"), region(1));
    workspace::CashbookExportOptions options;
    // The columns are given with paid first, yet the table below shows Total Sales first. The
    // table has an order of its own, and the options only say which columns appear.
    options.taxSummaryColumns = {shell::TaxSummaryColumn::paid,
                                 shell::TaxSummaryColumn::totalSales};
    // The view is built without a parent, so the test owns it and its tables go with it.
    std::unique_ptr<QWidget> view(buildSummaryView(s, region(1), options));
    CashbookTable *business = tableNamed(view.get(), "businessUseTable");
    ASSERT_TRUE(business);
    // The category columns are Fuel and then Tools. Tools has no percentage, which shows as a
    // dash, and its adjusted total is zero.
    EXPECT_EQ(tableRow(business, 1), (QStringList{"Business %", "50%", "–"}));
    EXPECT_EQ(tableRow(business, 2), (QStringList{"Business-Adjusted Total", "$150.00", "$0.00"}));
    auto *net = view->findChild<NetProfitRow *>();
    // 100 of income less 300 of expenses is -200. The minus sign comes after the currency symbol.
    EXPECT_EQ(net->amountText(), QStringLiteral("$-200.00"));
    EXPECT_FALSE(net->nonNegative());
    CashbookTable *quarters = tableNamed(view.get(), "taxSummaryTable");
    ASSERT_TRUE(quarters);
    EXPECT_EQ(tableRow(quarters, 0), (QStringList{"Quarter", "Total Sales", "GST Paid"}));
    EXPECT_EQ(tableRow(quarters, 1).first(), QStringLiteral("January – March"));
    EXPECT_EQ(tableRow(quarters, 4).first(), QStringLiteral("October – December"));
    // Row 0 is the heading, rows 1 to 4 are the quarters and row 5 the whole year. The receipts
    // carry no tax, so GST Paid is zero although 300 was spent.
    EXPECT_EQ(tableRow(quarters, 5), (QStringList{"Full Year", "$100.00", "$0.00"}));

    // Tax off: no tax column and no quarter table, whatever the options say.
    std::unique_ptr<QWidget> untaxed(buildSummaryView(s, region(1, QString()), options));
    // An empty tax name in the region is what turns tax off; the options passed are the same as
    // before.
    EXPECT_FALSE(tableNamed(untaxed.get(), "taxSummaryTable"));
    EXPECT_EQ(tableRow(tableNamed(untaxed.get(), "summaryIncomeTable"), 0),
              (QStringList{"Month", "Income", "Quantity"}));
}

TEST(CashbookSummaryView, AnAmountRoundingToZeroIsAGreenZero)
{
    // Rounded to two places this tiny negative is zero, and it must not keep its minus sign.
    EXPECT_EQ(dashboardMoneyText(QStringLiteral("$"), -0.00000000000001), QStringLiteral("$0.00"));
    // The dash is chosen after rounding as well: -0.001 rounds to zero cents and counts as no
    // amount.
    EXPECT_EQ(moneyOrDash(QStringLiteral("$"), -0.001), QStringLiteral("–"));
    // In binary floating point this sum is not exactly zero but about 0.00000000000000006. The row
    // must still show a plain zero and count as not negative.
    NetProfitRow row(QStringLiteral("$"), 0.1 + 0.2 - 0.3);
    EXPECT_EQ(row.amountText(), QStringLiteral("$0.00"));
    EXPECT_TRUE(row.nonNegative());
}

TEST(CashbookMonthView, SeparateShapeLinksAndPlainText)
{
    ReceiptEntry e = expense(QDate(2024, 7, 3), 20, QStringLiteral("Fuel"));
    e.items = {QStringLiteral("Diesel")};
    workspace::CashbookExportOptions options;
    // The separate shape gives the merchant and the items a column each, so the heading row has
    // both.
    options.shape = shell::MerchantItemsShape::separate;
    // Starts empty, so a callback that never ran can be told from one that passed an empty id.
    std::optional<QString> opened;
    std::unique_ptr<QWidget> view(buildMonthView({}, {e}, kNames, region(7), options,
                                                 [&](const ReceiptEntry &r) { opened = r.rowId; }));
    CashbookTable *table = tableNamed(view.get(), "monthExpenseTable");
    ASSERT_TRUE(table);
    EXPECT_EQ(tableRow(table, 0),
              (QStringList{"Date", "Merchant", "Items", "Tools", "Fuel", "Quantity", "GST", "Notes"}));
    // The date is written day first, so 3 July is 03/07. The merchant's tags are still in the
    // cell's text, and the unused Tools column shows a dash.
    EXPECT_EQ(tableRow(table, 1).mid(0, 5),
              (QStringList{"03/07/2024", "<b>Shop</b>", "Diesel", "–", "$20.00"}));
    // With a single receipt, table row 2 is already the totals row, labelled in the Items column.
    EXPECT_EQ(tableRow(table, 2).mid(0, 3), (QStringList{"", "", "Total"}));
    // The index counts receipts and not table rows: 0 is the receipt in table row 1, below the
    // heading.
    table->activateLink(0);
    EXPECT_EQ(opened, e.rowId);
    // With expenses but no income, the income part says so by itself. Only a month with neither
    // shows the single message checked at the end.
    bool sawNoIncome = false;
    for (QLabel *label : view->findChildren<QLabel *>())
        sawNoIncome |= label->text() == QStringLiteral("No income receipts this month.");
    EXPECT_TRUE(sawNoIncome);

    std::unique_ptr<QWidget> empty(buildMonthView({}, {}, kNames, region(7), options, {}));
    EXPECT_EQ(empty->findChild<QLabel *>("monthEmpty")->text(), kNoMonthReceipts);
}

TEST(CashbookOptionsCardTest, TaxColumnsAndTheLastTick)
{
    using C = shell::TaxSummaryColumn;
    // Taking away the only column returns the list unchanged, so the set never becomes empty.
    // Adding puts the new column at the end, and with two columns either can go.
    EXPECT_EQ(withTaxColumn({C::net}, C::net, false), (QList<C>{C::net}));
    EXPECT_EQ(withTaxColumn({C::net}, C::totalSales, true), (QList<C>{C::net, C::totalSales}));
    EXPECT_EQ(withTaxColumn({C::net, C::paid}, C::net, false), (QList<C>{C::paid}));

    // The card as the screen holds it: every change is stored and the card built again.
    struct Owner
    {
        workspace::CashbookExportOptions options;
        QString tax;
        std::unique_ptr<CashbookOptionsCard> card;
        int changes = 0;
        // The callback only stores the new options. Building there would delete the card while its
        // own check box is still sending its signal, so the tests call build afterwards. Check box
        // pointers from before a build are dead after it.
        void build()
        {
            card = std::make_unique<CashbookOptionsCard>(
                options, tax, [this](const workspace::CashbookExportOptions &next) {
                    options = next;
                    ++changes;
                });
            // A new card starts collapsed, so each build opens it again.
            card->setExpanded(true);
        }
        QList<QCheckBox *> boxes() const
        {
            return card->findChildren<QCheckBox *>("taxColumnBox");
        }
        QStringList ticked() const
        {
            QStringList out;
            for (QCheckBox *box : boxes())
                if (box->isChecked())
                    out.append(box->text());
            return out;
        }
        // Finds a box by its visible text, tax name included. The result is null when there is no
        // such box, for example while the boxes are hidden.
        QCheckBox *box(const QString &text) const
        {
            for (QCheckBox *b : boxes())
                if (b->text() == text)
                    return b;
            return nullptr;
        }
    };

    Owner vat{workspace::CashbookExportOptions::defaults(), QStringLiteral("VAT"), {}, 0};
    vat.build();
    // By default all four columns are ticked, and the region's tax name is worked into three of
    // the labels.
    EXPECT_EQ(vat.ticked(), (QStringList{"Total Sales", "VAT Collected", "VAT Paid", "Net VAT"}));
    EXPECT_EQ(vat.card->findChild<QCheckBox *>("includeTaxSwitch")->text(),
              QStringLiteral("Include VAT column"));

    // Down to one column: its tick cannot be taken away.
    for (const char *text : {"Total Sales", "VAT Collected", "VAT Paid"}) {
        // Looked up anew for each text, since the build that follows replaces the card. After the
        // three rounds only Net VAT is left.
        vat.box(QString::fromUtf8(text))->setChecked(false);
        vat.build();
    }
    EXPECT_EQ(vat.options.taxSummaryColumns, (QList<C>{C::net}));
    // The box refuses by itself: the tick comes back at once and the stored columns stay as they
    // were.
    vat.box(QStringLiteral("Net VAT"))->setChecked(false);
    EXPECT_TRUE(vat.box(QStringLiteral("Net VAT"))->isChecked()); // before any rebuild, too
    EXPECT_EQ(vat.options.taxSummaryColumns, (QList<C>{C::net}));
    vat.build();
    vat.box(QStringLiteral("Total Sales"))->setChecked(true);
    // The stored list is in the order of choosing, so Total Sales comes after net. The boxes keep
    // an order of their own, which is why the ticks read the other way round further down.
    EXPECT_EQ(vat.options.taxSummaryColumns, (QList<C>{C::net, C::totalSales}));
    vat.build();

    // Include tax off hides the boxes and keeps the set; on again shows the same ticks.
    vat.card->findChild<QCheckBox *>("includeTaxSwitch")->setChecked(false);
    vat.build();
    EXPECT_FALSE(vat.options.includeTax);
    EXPECT_TRUE(vat.boxes().isEmpty());
    EXPECT_EQ(vat.options.taxSummaryColumns, (QList<C>{C::net, C::totalSales}));
    vat.card->findChild<QCheckBox *>("includeTaxSwitch")->setChecked(true);
    vat.build();
    EXPECT_TRUE(vat.options.includeTax);
    EXPECT_EQ(vat.ticked(), (QStringList{"Total Sales", "Net VAT"}));
    EXPECT_TRUE(vat.options.hyperlink); // passed through untouched

    // No tax tracked: only the shape, and a shape change keeps the tax choices as they were.
    workspace::CashbookExportOptions stored = workspace::CashbookExportOptions::defaults();
    stored.includeTax = false;
    stored.taxSummaryColumns = {C::paid};
    stored.hyperlink = false;
    Owner untaxed{stored, QString(), {}, 0};
    untaxed.build();
    EXPECT_FALSE(untaxed.card->findChild<QCheckBox *>("includeTaxSwitch"));
    EXPECT_TRUE(untaxed.boxes().isEmpty());
    // Option 1 is the separate shape. One tap has to report exactly one change.
    untaxed.card->findChild<shell::TwoOptionToggle *>("shapeToggle")->optionCard(1)->tap();
    EXPECT_EQ(untaxed.changes, 1);
    workspace::CashbookExportOptions expected = stored;
    expected.shape = shell::MerchantItemsShape::separate;
    // Compares the whole set of options, so a tax choice or link setting altered along the way
    // would show here.
    EXPECT_EQ(untaxed.options, expected);

    // Built without expanding it, to check the state a new card starts in.
    CashbookOptionsCard collapsed(stored, QStringLiteral("VAT"), {});
    EXPECT_FALSE(collapsed.isExpanded());
}

TEST(SheetTabStripTest, ChipsMoveTheirColoursToANewSelectionExceptUnderReducedMotion)
{
    QStringList tapped;
    SheetTabStrip strip({QStringLiteral("July"), QStringLiteral("August"),
                         QStringLiteral("Summary")},
                        QStringLiteral("Summary"), [&](QString label) { tapped.append(label); });
    SheetTabChip *july = strip.chip(QStringLiteral("July"));
    SheetTabChip *summary = strip.chip(QStringLiteral("Summary"));
    ASSERT_TRUE(july && summary);
    // A new strip starts still, in its final colours.
    EXPECT_FALSE(summary->isAnimating());
    // Selectedness runs from 0 to 1, and the fill goes with it from the surface colour to the
    // primary colour.
    EXPECT_EQ(summary->selectedness(), 1.0);
    EXPECT_EQ(summary->fillColour(), shell::appTheme().primary);
    EXPECT_EQ(july->fillColour(), shell::appTheme().surface);
    EXPECT_EQ(july->labelColour(), shell::appTheme().onSurfaceVariant);
    // The selected chip's tap is reported too.
    summary->click();
    july->click();
    EXPECT_EQ(tapped, (QStringList{"Summary", "July"}));
    // The owner moves the selection, not the tap.
    EXPECT_TRUE(summary->isSelected() && summary->isChecked());
    // Clicking July was reported but did not select it. The selection changes only when
    // setSelected is called.
    EXPECT_FALSE(july->isSelected() || july->isChecked());

    strip.setSelected(QStringLiteral("July"));
    EXPECT_TRUE(july->isSelected());
    // Both chips move, one gaining the selection and one losing it. The event loop has not run
    // since the change, so July cannot have reached its final value yet.
    EXPECT_TRUE(july->isAnimating());
    EXPECT_TRUE(summary->isAnimating());
    EXPECT_LT(july->selectedness(), 1.0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !july->isAnimating(); }));
    EXPECT_EQ(july->selectedness(), 1.0);
    EXPECT_EQ(summary->selectedness(), 0.0);
    EXPECT_EQ(july->labelColour(), shell::appTheme().onPrimary);

    // The setting is global, so it is switched back right after the one change it is meant for.
    // That is enough, because the chips jump to their final colours inside setSelected.
    shell::setReducedMotion(true);
    strip.setSelected(QStringLiteral("August"));
    shell::setReducedMotion(false);
    SheetTabChip *august = strip.chip(QStringLiteral("August"));
    EXPECT_FALSE(august->isAnimating());
    EXPECT_FALSE(july->isAnimating());
    EXPECT_EQ(august->selectedness(), 1.0);
    EXPECT_EQ(july->selectedness(), 0.0);

    // Other labels are other chips; the same labels keep theirs.
    strip.setLabels(strip.labels(), QStringLiteral("Summary"));
    // Comparing pointers shows that the chip is the same object and was not made anew.
    EXPECT_EQ(strip.chip(QStringLiteral("August")), august);
    strip.setLabels({QStringLiteral("January"), QStringLiteral("Summary")},
                    QStringLiteral("Summary"));
    // A label the strip no longer has gives null. Pointers taken before the labels changed are not
    // used from here on.
    EXPECT_EQ(strip.chip(QStringLiteral("August")), nullptr);
    EXPECT_EQ(strip.chip(QStringLiteral("Summary"))->selectedness(), 1.0);
}

namespace {

// Puts a screen in a provider scope whose answers are fixed. Call start before anything else,
// since it creates both the scope and the screen.
struct DashboardScope
{
    QStringList years;
    std::unique_ptr<state::ProviderScope> scope;
    DashboardScreen *screen = nullptr;

    void start(QStringList tabs, int startMonth = 7)
    {
        years = std::move(tabs);
        std::vector<state::Override> o;
        o.push_back(workspace::workspaceProvider.overrideWith(
            [](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
                co_return std::nullopt;
            }));
        o.push_back(shell::regionConfigProvider.overrideWith(
            [startMonth](state::Ref) -> QCoro::Task<std::optional<shell::RegionConfig>> {
                co_return region(startMonth);
            }));
        // The override captures this copy, so it depends neither on the parameter nor on the
        // field.
        const QStringList list = years;
        o.push_back(workspace::yearTabListProvider.overrideWith(
            [list](state::Ref) -> QCoro::Task<QStringList> { co_return list; }));
        o.push_back(workspace::cashbookExportOptionsProvider.overrideWith(
            [](state::Ref) -> QCoro::Task<workspace::CashbookExportOptions> {
                workspace::CashbookExportOptions saved;
                // Saved as off, so that a test can see the screen turn it on.
                saved.hyperlink = false;
                co_return saved;
            }));
        // There is no workspace and so no cashbook to read, and the services are therefore null. A
        // test that needs rows would have to replace them.
        o.push_back(workspace::cashbookServiceProvider.overrideWithValue(nullptr));
        o.push_back(workspace::categoryServiceProvider.overrideWithValue(nullptr));
        o.push_back(workspace::businessUseServiceProvider.overrideWithValue(nullptr));
        state::ContainerOptions options;
        // Without retries a provider that fails shows its error straight away instead of trying
        // again while the test waits.
        options.retry = state::noRetry;
        scope = std::make_unique<state::ProviderScope>(options, std::move(o));
        HomeContext context;
        // Only the container is filled in. The context has no router here, so tests on this scope
        // must not follow a link that opens a page.
        context.container = &scope->container();
        screen = new DashboardScreen(context, [] {});
        scope->setContent(screen);
        scope->resize(1000, 800);
        scope->show();
    }
    QComboBox *selector() const
    {
        return screen->findChild<QComboBox *>("financialYearSelector");
    }
};

} // namespace

TEST(DashboardScreenTest, NoYearTabsOffersTodaysYearWithTheButtonDisabled)
{
    DashboardScope d;
    d.start({});
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return d.screen->findChild<QPushButton *>("cashbookExportButton") != nullptr; }));
    // The day is not fixed in this scope, so the expected name is worked out from the current date
    // by the function that names the tabs.
    const QString today = workspace::yearTabName(QDate::currentDate(), region(7));
    EXPECT_EQ(d.selector()->count(), 1);
    EXPECT_EQ(d.selector()->currentText(), today);
    EXPECT_FALSE(d.screen->findChild<QPushButton *>("cashbookExportButton")->isEnabled());
    // Null until the saved options have loaded, so it is checked before it is used.
    ASSERT_TRUE(d.screen->options());
    EXPECT_TRUE(d.screen->options()->hyperlink); // forced on over the saved "off"
    // Without a workspace the summary is empty: no month tabs, so a month choice falls back.
    d.screen->selectTab(QStringLiteral("March"));
    EXPECT_EQ(d.screen->selectedTab(), QStringLiteral("Summary"));
}

TEST(DashboardScreenTest, TheNewestTabIsShownAndAYearChangeGoesBackToTheSummary)
{
    DashboardScope d;
    // A year this far ahead is the newest whenever the test runs, and it is never today's. The
    // tabs are given oldest first, so the selector's first entry also shows that the list was
    // turned round.
    d.start({QStringLiteral("FY2023-24"), QStringLiteral("FY2098-99")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return d.selector() != nullptr; }));
    EXPECT_EQ(d.selector()->itemText(0), QStringLiteral("FY2098-99"));
    // Today's year has no tab: the newest is shown, the selection itself is kept.
    EXPECT_EQ(d.screen->shownYear(), QStringLiteral("FY2098-99"));
    EXPECT_EQ(d.screen->selectedYear(), workspace::yearTabName(QDate::currentDate(), region(7)));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return d.screen->findChild<SheetTabStrip *>() != nullptr; }));
    EXPECT_EQ(d.screen->findChild<SheetTabStrip *>()->labels().last(), QStringLiteral("Summary"));
    // Choosing a year that has a tab makes the shown year and the chosen year the same again.
    d.screen->selectYear(QStringLiteral("FY2023-24"));
    EXPECT_EQ(d.screen->selectedTab(), QStringLiteral("Summary"));
    EXPECT_EQ(d.screen->shownYear(), QStringLiteral("FY2023-24"));
}

TEST(SheetTabs, TheSelectedChipIsScrolledIntoViewOnANarrowWindow)
{
    QStringList labels;
    // The C locale keeps the names in English whatever the machine's language is.
    for (int month = 1; month <= 12; ++month)
        labels.append(QLocale::c().monthName(month));
    labels.append(QStringLiteral("Summary"));
    // One chip starts at the far right end and one in the middle, so both a full and a partial
    // scroll are tried.
    for (const QString &selected : {QStringLiteral("Summary"), QStringLiteral("July")}) {
        home::SheetTabStrip strip(labels, selected, {});
        // Far too narrow for thirteen chips, so the selected one is out of view unless the strip
        // scrolls to it.
        strip.resize(360, 80);
        strip.show();
        home::SheetTabChip *chip = strip.chip(selected);
        ASSERT_TRUE(chip);
        QWidget *viewport = strip.scroller()->scrollArea()->viewport();
        EXPECT_TRUE(testsupport::waitUntil([&] {
            // The chip's rectangle in the viewport's coordinates. It has to lie wholly inside, so
            // a chip cut off at the edge does not pass.
            const QRect shown(chip->mapTo(viewport, QPoint()), chip->size());
            return viewport->rect().contains(shown);
        })) << selected.toStdString();
        // A later selection comes into view too.
        strip.setSelected(labels.first());
        // January is at the left end, so the strip has to scroll back the other way.
        home::SheetTabChip *first = strip.chip(labels.first());
        EXPECT_TRUE(testsupport::waitUntil([&] {
            const QRect shown(first->mapTo(viewport, QPoint()), first->size());
            return viewport->rect().contains(shown);
        })) << selected.toStdString();
    }
}
