// A year's summary loaded by the app's own providers and services over the demo stores: rows
// appended through the cashbook service, the project's categories and business-use percentages
// set up by the workspace service, and the Summary and month views built from what was loaded.

#include <home/dashboard/CashbookViews.h>
#include <shell/RegionConfigProvider.h>
#include <state/Container.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/WorkspaceService.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/CashbookSummaryProviders.h>
#include <workspace/demo/DemoActiveWorkspaceStore.h>
#include <workspace/demo/DemoGateways.h>
#include <workspace/demo/DemoUsedWorkspaceFolders.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>

#include <functional>
#include <memory>

using namespace workspace;
using testsupport::runTask;

namespace {

// Texts copied out of a built summary view, so a case can compare plain strings after the widgets
// are gone. Row 0 of a list is the table's header row. In `income` and `expenses` rows 1 to 12 are
// the months and row 13 is the total, so with a July start August is row 2 and September row 3.
struct Tables
{
    QList<QStringList> income, expenses, business, quarters;
    QString totalExpenses, netProfit;
    bool netNonNegative = false;
};

// Finds the table by its object name and reads the cells row by row. A view without that table
// gives an empty list, which is how a case sees that the quarter table was left out. Every cell
// must hold an item, since QTableWidget::item() returns null for a cell that was never set.
QList<QStringList> rowsOf(QWidget *view, const char *name)
{
    QList<QStringList> out;
    auto *table = view->findChild<home::CashbookTable *>(QString::fromLatin1(name));
    if (!table)
        return out;
    for (int r = 0; r < table->table()->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->table()->columnCount(); ++c)
            row.append(table->table()->item(r, c)->text());
        out.append(row);
    }
    return out;
}

// Builds the Summary view without showing it and reads it while `view` still owns the widgets. A
// missing table just comes back empty, but the total label and the net profit row are dereferenced
// directly, so the view has to contain both whatever the options are.
Tables summaryTables(const CashbookSummary &summary, const shell::RegionConfig &config,
                     const CashbookExportOptions &options)
{
    std::unique_ptr<QWidget> view(home::buildSummaryView(summary, config, options));
    Tables t;
    t.income = rowsOf(view.get(), "summaryIncomeTable");
    t.expenses = rowsOf(view.get(), "summaryExpenseTable");
    t.business = rowsOf(view.get(), "businessUseTable");
    t.quarters = rowsOf(view.get(), "taxSummaryTable");
    t.totalExpenses = view->findChild<QLabel *>(QStringLiteral("totalExpenses"))->text();
    auto *net = view->findChild<home::NetProfitRow *>();
    t.netProfit = net->amountText();
    t.netNonNegative = net->nonNegative();
    return t;
}

// `startMonth` decides which year a date belongs to: with 7, 1 July 2024 to 30 June 2025 is
// "FY2024-25"; with 1, the year is the calendar year "2024". An empty `tax` stands for a region
// without a tax name.
shell::RegionConfig region(int startMonth, const QString &tax)
{
    shell::RegionConfig config;
    config.businessName = QStringLiteral("Oak Bakery");
    config.financialYearStartMonth = startMonth;
    config.taxName = tax;
    config.currencySymbol = QStringLiteral("$");
    return config;
}

// An expense unless the caller changes the type. The merchant is made from the id, so id "t" shows
// as "Shop t" in the month table. With no splits given, the whole amount belongs to `category`.
ReceiptEntry row(const char *id, QDate date, double amount, const QString &category,
                 QList<CategorySplit> splits = {})
{
    ReceiptEntry e;
    e.rowId = QString::fromLatin1(id);
    e.date = date;
    e.merchant = QStringLiteral("Shop ") + e.rowId;
    e.amount = amount;
    e.category = category;
    e.categorySplits = std::move(splits);
    // Derived from the row's own date rather than the clock, so the entries are the same on every
    // run.
    e.createdAt = QDateTime(date, QTime(12, 0), Qt::UTC);
    return e;
}

// Takes the entry by value and returns the changed copy, so it can wrap a `row(...)` call inside a
// case's list.
ReceiptEntry taxed(ReceiptEntry e, double tax)
{
    e.taxAmount = tax;
    return e;
}

// Income carries no category: the category columns are for expenses, and the income table shows
// one Income column instead.
ReceiptEntry incomeRow(const char *id, QDate date, double amount, double tax = 0)
{
    ReceiptEntry e = row(id, date, amount, QString());
    e.type = shell::ReceiptType::income;
    e.taxAmount = tax;
    return e;
}

// One project in fresh demo stores, read through the app's providers.
struct DemoProject
{
    DemoGateways demo = DemoGateways::create();
    shell::RegionConfig config;
    AppWorkspace workspace;
    // Declared last, so it is destroyed first, before the demo gateways its overrides were made
    // from.
    std::unique_ptr<state::ProviderContainer> container;

    // Runs in two stages. The workspace service first creates the project in the demo stores, then
    // a container is built whose providers are overridden with those same stores, that workspace
    // and that config. The order is fixed, because the workspace override needs the value the
    // setup returns.
    DemoProject(shell::RegionConfig settings, QStringList categories,
                BusinessPercentages percentages)
        : config(std::move(settings))
    {
        WorkspaceService setUp(demo.pair(), std::make_shared<DemoActiveWorkspaceStore>(),
                               std::make_shared<DemoUsedWorkspaceFolders>());
        // Uses the member `config`, since `settings` has already been moved from by the
        // initialiser list.
        workspace = runTask(setUp.setUpWorkspace(QStringLiteral("project-root"),
                                                 std::move(percentages), std::move(categories),
                                                 config));
        std::vector<state::Override> o;
        o.push_back(liveGatewaysProvider.overrideWithValue(demo.pair()));
        // Copied into the closure so that the provider, which may run at any later time, holds its
        // own value and doesn't refer back to this object. The config below is handled the same
        // way.
        const AppWorkspace w = workspace;
        o.push_back(workspaceProvider.overrideWith(
            [w](state::Ref) -> QCoro::Task<std::optional<AppWorkspace>> { co_return w; }));
        const shell::RegionConfig c = config;
        o.push_back(shell::regionConfigProvider.overrideWith(
            [c](state::Ref) -> QCoro::Task<std::optional<shell::RegionConfig>> { co_return c; }));
        state::ContainerOptions options;
        // A load that fails is reported to the test straight away instead of being tried again.
        options.retry = state::noRetry;
        container = std::make_unique<state::ProviderContainer>(options, std::move(o));
    }

    // Writes through the service taken from the same container that later loads the summary. Each
    // append is finished before the next starts, so rows stand in the tab in list order and the
    // cases can index `entries` by it. The service picks the tab from the row's date and the
    // config.
    void append(const QList<ReceiptEntry> &rows)
    {
        std::shared_ptr<CashbookService> cashbook = container->read(cashbookServiceProvider);
        for (const ReceiptEntry &e : rows)
            runTask(cashbook->appendEntry(e, workspace.referenceListsSpreadsheetId, config,
                                          workspace.spreadsheetId));
    }

    // `year` is also the title of the tab that the hand edits name. The cases call this after
    // their appends and edits, so the provider's first read already sees all of them.
    CashbookSummary load(const QString &year)
    {
        return runTask(state::future(*container, cashbookSummaryProvider(year)));
    }

    // A row typed into the tab by hand: a copy of the first data row under another id and date.
    void copyRowDated(const QString &tab, const QString &rowId, const QString &dateCell)
    {
        // Needs the column titles in row 0 and at least one data row in row 1, so a row has to be
        // appended first and no title row may stand above the headers yet. The date is the tab's
        // first column.
        DemoSheet &sheet = demo.spreadsheetStore->sheetForWrite(workspace.spreadsheetId, tab);
        CellRow copy = sheet.rows.value(1);
        copy[0] = CellValue::text(dateCell);
        // The row id's column is looked up from the header texts rather than fixed, because the
        // columns depend on the project's categories and tax name. An empty tax name is passed on
        // as no tax at all.
        const CashbookLayout layout = *CashbookLayout::parseHeaderRow(
            [&] {
                QStringList texts;
                for (const CellValue &cell : sheet.rows.value(0))
                    texts.append(cell.toText());
                return texts;
            }(),
            1, config.taxName.isEmpty() ? std::nullopt : std::optional<QString>(config.taxName));
        // Its own id keeps the copy distinct from the row it was made from, so it counts as a
        // second entry.
        copy[layout.rowIdIndex()] = CellValue::text(rowId);
        sheet.rows.append(copy);
    }

    // What a user does in the sheet: a column of their own inserted at `at`, filled below the
    // header.
    void insertColumn(const QString &tab, int at, const QString &header, const QString &value)
    {
        DemoSheet &sheet = demo.spreadsheetStore->sheetForWrite(workspace.spreadsheetId, tab);
        for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
            CellRow &cells = sheet.rows[r];
            // A row may be shorter than the insert position, and a list can't be inserted into
            // past its end. A row of 20 cells with `at` 23 gets three empty cells first, then the
            // value lands at index 23.
            while (cells.size() < at)
                cells.append(CellValue::empty());
            // Row 0 gets the header text, so this must run while the column titles are still the
            // first row. Cells from `at` onwards move one place to the right.
            cells.insert(at, r == 0 ? CellValue::text(header) : CellValue::text(value));
        }
    }
};

// Counts the rows that were sorted into some month. `entries` holds every row read from the tab,
// so the two differ when a row's date lies outside the year.
int filedRows(const CashbookSummary &s)
{
    int n = 0;
    for (qsizetype m = 0; m < s.monthPeriods.size(); ++m)
        n += int(s.monthIncomes.value(m).size() + s.monthExpenses.value(m).size());
    return n;
}

// The order matters: the expense columns follow the project's list, so Tools comes before Fuel in
// each expected row.
const QStringList kToolsFuel = {QStringLiteral("Tools"), QStringLiteral("Fuel")};

} // namespace

// Every case gets a project of its own and goes the same way: append, optional hand edit, load,
// then checks on both the loaded summary and the texts of the view built from it.
TEST(CashbookSummaryOverDemoStores, TheYearsFiguresAsTheScreenShowsThem)
{
    using C = shell::TaxSummaryColumn;
    // In a year that starts in July this is the second month, table row 2, and the first quarter,
    // July to September.
    const QDate aug(2024, 8, 12);
    CashbookExportOptions defaults = CashbookExportOptions::defaults();
    CashbookExportOptions paidAndSales = defaults;
    // Deliberately given in the opposite order to the one shown, so the case that uses it can tell
    // a fixed column order from the order of choice.
    paidAndSales.taxSummaryColumns = {C::paid, C::totalSales};

    struct Case
    {
        const char *what;
        shell::RegionConfig config;
        QStringList categories;
        BusinessPercentages percentages;
        QList<ReceiptEntry> rows;
        QString year;
        CashbookExportOptions options;
        std::function<void(DemoProject &)> edit; // a hand edit of the tab before the load
        std::function<void(const CashbookSummary &, const Tables &)> check;
        // Added to the number of appended rows in the entry count check. It stands last with a
        // default, so cases without a hand-typed row can leave it out.
        int handTyped = 0; // rows added by `edit`
    };
    const QList<Case> cases = {
        {"an expense in a category the project does not list lands in Uncategorised",
         region(7, QStringLiteral("GST")),
         {QStringLiteral("Tools")},
         {},
         {row("a", aug, 50, QStringLiteral("Fuel"))},
         QStringLiteral("FY2024-25"),
         defaults,
         {},
         [](const CashbookSummary &s, const Tables &t) {
             // Only Tools is listed, so the Fuel row needs an extra column. That column appears
             // among the table's columns but not in the project's own category names, and the
             // entry itself keeps the name it was written with.
             EXPECT_EQ(s.columnCategories,
                       (QStringList{QStringLiteral("Tools"), QStringLiteral("Uncategorised")}));
             EXPECT_EQ(s.categoryNames, QStringList{QStringLiteral("Tools")});
             EXPECT_EQ(s.entries.value(0).category, QStringLiteral("Fuel")); // as read
             EXPECT_EQ(t.expenses.value(0),
                       (QStringList{"Month", "Tools", "Uncategorised", "Quantity", "GST"}));
             // A month without an amount in a category shows a dash, while the total row below
             // shows "$0.00" for the same column.
             EXPECT_EQ(t.expenses.value(2).mid(0, 3), (QStringList{"August", "–", "$50.00"}));
             EXPECT_EQ(t.expenses.value(13).mid(0, 3), (QStringList{"Total", "$0.00", "$50.00"}));
             EXPECT_EQ(t.totalExpenses, QStringLiteral("$50.00"));
         }},
        {"a split of 60 and 30 out of 100 books 90 by its splits",
         region(7, QStringLiteral("GST")),
         kToolsFuel,
         {},
         {row("s", aug, 100, QStringLiteral("Fuel"),
              {{QStringLiteral("Fuel"), 60}, {QStringLiteral("Tools"), 30}})},
         QStringLiteral("FY2024-25"),
         defaults,
         {},
         [](const CashbookSummary &s, const Tables &t) {
             ASSERT_EQ(s.entries.size(), 1);
             EXPECT_EQ(s.entries[0].categorySplits.size(), 2);
             EXPECT_EQ(t.expenses.value(0).mid(1, 2), kToolsFuel);
             // The splits decide, not the amount or the row's own category: 30 goes to Tools and
             // 60 to Fuel. The total is 30 + 60 = 90, and the 10 that no split covers is not
             // booked anywhere.
             EXPECT_EQ(t.expenses.value(2).mid(0, 3), (QStringList{"August", "$30.00", "$60.00"}));
             EXPECT_EQ(t.totalExpenses, QStringLiteral("$90.00"));
         }},
        {"a row dated before the year's first day is an entry but in no table",
         region(7, QStringLiteral("GST")),
         kToolsFuel,
         {},
         {row("in", QDate(2024, 7, 1), 10, QStringLiteral("Tools"))},
         QStringLiteral("FY2024-25"),
         defaults,
         [](DemoProject &p) {
             // Typed into the tab by hand (the app files a row under its date's year): a copy
             // of the first row dated the day before the year begins.
             p.copyRowDated(QStringLiteral("FY2024-25"), QStringLiteral("early"),
                            QStringLiteral("30/06/2024"));
         },
         [](const CashbookSummary &s, const Tables &t) {
             ASSERT_EQ(s.entries.size(), 2);
             EXPECT_EQ(s.entries[1].date, QDate(2024, 6, 30));
             // 1 July is the first day of the year and is filed under it; 30 June is one day too
             // early. The copied row also has the amount 10, so counting it would give "$20.00"
             // below.
             EXPECT_EQ(filedRows(s), 1);
             EXPECT_EQ(t.totalExpenses, QStringLiteral("$10.00"));
         },
         1},
        {"income 1000 against expenses 1200 is a loss of 200",
         region(7, QStringLiteral("GST")),
         kToolsFuel,
         {},
         {incomeRow("i", aug, 1000), row("e", aug, 1200, QStringLiteral("Tools"))},
         QStringLiteral("FY2024-25"),
         defaults,
         {},
         [](const CashbookSummary &, const Tables &t) {
             // 1000 - 1200 = -200. The minus sign follows the currency symbol.
             EXPECT_EQ(t.netProfit, QStringLiteral("$-200.00"));
             EXPECT_FALSE(t.netNonNegative);
             EXPECT_EQ(t.income.value(13).mid(0, 2), (QStringList{"Total", "$1000.00"}));
         }},
        {"income equal to expenses is a green zero",
         region(7, QStringLiteral("GST")),
         kToolsFuel,
         {},
         {incomeRow("i", aug, 0.3), row("e1", aug, 0.1, QStringLiteral("Tools")),
          row("e2", aug, 0.2, QStringLiteral("Tools"))},
         QStringLiteral("FY2024-25"),
         defaults,
         {},
         [](const CashbookSummary &, const Tables &t) {
             // In doubles 0.1 + 0.2 is slightly more than 0.3, so a plain subtraction leaves about
             // -0.00000000000000006. The result must still count as zero: no minus sign in the
             // text and not shown as a loss.
             EXPECT_EQ(t.netProfit, QStringLiteral("$0.00"));
             EXPECT_TRUE(t.netNonNegative);
         }},
        {"50 % business use of 300 is 150, the net profit still takes all 300",
         region(7, QStringLiteral("GST")),
         kToolsFuel,
         {{QStringLiteral("Fuel"), 50}},
         {row("f", aug, 300, QStringLiteral("Fuel")), incomeRow("i", aug, 400)},
         QStringLiteral("FY2024-25"),
         defaults,
         {},
         [](const CashbookSummary &, const Tables &t) {
             // The rows are the header, the percentages and the adjusted totals. Fuel is 300 × 50
             // % = 150; Tools has no percentage and so shows a dash. Net profit ignores the
             // percentages: 400 - 300 = 100.
             ASSERT_EQ(t.business.size(), 3);
             EXPECT_EQ(t.business[1], (QStringList{"Business %", "–", "50%"}));
             EXPECT_EQ(t.business[2], (QStringList{"Business-Adjusted Total", "$0.00", "$150.00"}));
             EXPECT_EQ(t.netProfit, QStringLiteral("$100.00"));
         }},
        {"no tax name: no tax column and no quarter table, though the options include tax",
         region(7, QString()),
         kToolsFuel,
         {},
         {incomeRow("i", aug, 100, 10), row("e", aug, 40, QStringLiteral("Fuel"))},
         QStringLiteral("FY2024-25"),
         defaults,
         {},
         [](const CashbookSummary &, const Tables &t) {
             // The income row does carry a tax of 10. Without a tax name it gets no column, and
             // the quarter table is not built, which `rowsOf` reports as an empty list.
             EXPECT_EQ(t.income.value(0), (QStringList{"Month", "Income", "Quantity"}));
             EXPECT_EQ(t.expenses.value(0), (QStringList{"Month", "Tools", "Fuel", "Quantity"}));
             EXPECT_TRUE(t.quarters.isEmpty());
         }},
        {"GST with Paid and Total Sales chosen shows them in the fixed order",
         region(7, QStringLiteral("GST")),
         kToolsFuel,
         {},
         {incomeRow("i", aug, 110, 10),
          taxed(row("e", QDate(2025, 2, 3), 22, QStringLiteral("Fuel")), 2)},
         QStringLiteral("FY2024-25"),
         paidAndSales,
         {},
         [](const CashbookSummary &, const Tables &t) {
             // A header, four quarters and the full year. The expense of 3 February 2025 belongs
             // to the third quarter of a July year, hence row 3. Total Sales includes the tax:
             // 110, not 100.
             ASSERT_EQ(t.quarters.size(), 6);
             EXPECT_EQ(t.quarters[0], (QStringList{"Quarter", "Total Sales", "GST Paid"}));
             EXPECT_EQ(t.quarters[1], (QStringList{"July – September", "$110.00", "$0.00"}));
             EXPECT_EQ(t.quarters[2].first(), QStringLiteral("October – December"));
             EXPECT_EQ(t.quarters[3], (QStringList{"January – March", "$0.00", "$2.00"}));
             EXPECT_EQ(t.quarters[4].first(), QStringLiteral("April – June"));
             EXPECT_EQ(t.quarters[5], (QStringList{"Full Year", "$110.00", "$2.00"}));
             EXPECT_EQ(t.income.value(1), (QStringList{"July", "–", "–", "–"}));
             EXPECT_EQ(t.income.value(2), (QStringList{"August", "$110.00", "–", "$10.00"}));
         }},
        {"a calendar year's quarters run January to December",
         region(1, QStringLiteral("VAT")),
         kToolsFuel,
         {},
         {incomeRow("i", QDate(2024, 11, 5), 50, 5)},
         QStringLiteral("2024"),
         defaults,
         {},
         [](const CashbookSummary &s, const Tables &t) {
             // With a January start, November falls in the fourth quarter. Net VAT is collected
             // less paid, 5 - 0 = 5.
             EXPECT_EQ(s.monthPeriods.first().name, QStringLiteral("January"));
             ASSERT_EQ(t.quarters.size(), 6);
             EXPECT_EQ(t.quarters[0],
                       (QStringList{"Quarter", "Total Sales", "VAT Collected", "VAT Paid",
                                    "Net VAT"}));
             EXPECT_EQ(t.quarters[1].first(), QStringLiteral("January – March"));
             EXPECT_EQ(t.quarters[4],
                       (QStringList{"October – December", "$50.00", "$5.00", "$0.00", "$5.00"}));
         }},
        {"a title row and columns the user put into the tab change nothing that is read",
         region(7, QStringLiteral("GST")),
         kToolsFuel,
         {},
         {row("f", aug, 45, QStringLiteral("Fuel")), incomeRow("i", QDate(2024, 9, 1), 80, 8)},
         QStringLiteral("FY2024-25"),
         defaults,
         [](DemoProject &p) {
             // "Mileage" after the merchant column, and a tick column past the app's columns.
             p.insertColumn(QStringLiteral("FY2024-25"), 2, QStringLiteral("Mileage"),
                            QStringLiteral("120 km"));
             // The position already counts the "Mileage" column inserted just before; swapping the
             // two calls would put this one elsewhere.
             p.insertColumn(QStringLiteral("FY2024-25"), 23, QStringLiteral("Checked"),
                            QStringLiteral("yes"));
             // And a title above the column titles.
             DemoSheet &sheet = p.demo.spreadsheetStore->sheetForWrite(
                 p.workspace.spreadsheetId, QStringLiteral("FY2024-25"));
             // Has to come last: `insertColumn` treats row 0 as the column titles, and after this
             // line row 0 is the title text.
             sheet.rows.prepend(CellRow{CellValue::text(QStringLiteral("Oak Bakery cashbook"))});
         },
         [](const CashbookSummary &s, const Tables &t) {
             ASSERT_EQ(s.entries.size(), 2);
             EXPECT_EQ(s.entries[0].amount, 45);
             EXPECT_EQ(s.entries[1].taxAmount, 8);
             EXPECT_EQ(s.columnCategories, kToolsFuel); // the tab's own column is no category
             EXPECT_EQ(t.expenses.value(2).mid(0, 3), (QStringList{"August", "–", "$45.00"}));
             EXPECT_EQ(t.income.value(3), (QStringList{"September", "$80.00", "–", "$8.00"}));
             // 80 of income less 45 of fuel. A value read from a shifted column would show up here
             // or in the rows above.
             EXPECT_EQ(t.netProfit, QStringLiteral("$35.00"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DemoProject project(c.config, c.categories, c.percentages);
        project.append(c.rows);
        if (c.edit)
            c.edit(project);
        const CashbookSummary summary = project.load(c.year);
        // Ends the whole test if it fails, since the month rows the checks look at depend on
        // twelve periods. An ASSERT inside a case's `check` only leaves that lambda, so the
        // remaining cases still run.
        ASSERT_EQ(summary.monthPeriods.size(), 12);
        EXPECT_EQ(summary.entries.size(), c.rows.size() + c.handTyped);
        c.check(summary, summaryTables(summary, c.config, c.options));
    }
}

// One month's view with merchant and items in columns of their own. The fuel row of the 20th is
// appended before the tools row of the 2nd, so sheet order and date order differ.
TEST(CashbookSummaryOverDemoStores, SeparateShapeMonthTables)
{
    DemoProject project(region(7, QStringLiteral("GST")), kToolsFuel, {});
    ReceiptEntry fuel = row("f", QDate(2024, 8, 20), 30, QStringLiteral("Fuel"));
    fuel.items = {QStringLiteral("Diesel"), QStringLiteral("Oil")};
    ReceiptEntry early = row("t", QDate(2024, 8, 2), 12, QStringLiteral("Tools"));
    project.append({fuel, early, incomeRow("i", QDate(2024, 8, 9), 200, 20)});
    const CashbookSummary s = project.load(QStringLiteral("FY2024-25"));
    CashbookExportOptions options = CashbookExportOptions::defaults();
    options.shape = shell::MerchantItemsShape::separate;
    // Filled by the view's callback through a reference, so it is declared before the view and
    // outlives it.
    QList<QString> opened;
    // Index 1 is August, the second month of a year starting in July.
    std::unique_ptr<QWidget> view(home::buildMonthView(
        s.monthIncomes[1], s.monthExpenses[1], s.columnCategories, project.config, options,
        [&](const ReceiptEntry &e) { opened.append(e.rowId); }));
    const QList<QStringList> expenses = rowsOf(view.get(), "monthExpenseTable");
    // The header, two expenses and the total row.
    ASSERT_EQ(expenses.size(), 4);
    EXPECT_EQ(expenses[0], (QStringList{"Date", "Merchant", "Items", "Tools", "Fuel", "Quantity",
                                        "GST", "Notes"}));
    // Oldest first, whatever the sheet's order.
    EXPECT_EQ(expenses[1].mid(0, 5), (QStringList{"02/08/2024", "Shop t", "", "$12.00", "–"}));
    EXPECT_EQ(expenses[2].mid(0, 5),
              (QStringList{"20/08/2024", "Shop f", "Diesel, Oil", "–", "$30.00"}));
    EXPECT_EQ(expenses[3].mid(0, 5), (QStringList{"", "", "Total", "$12.00", "$30.00"}));
    EXPECT_EQ(rowsOf(view.get(), "monthIncomeTable").value(2).mid(0, 4),
              (QStringList{"", "", "Total", "$200.00"}));
    auto *table = view->findChild<home::CashbookTable *>(QStringLiteral("monthExpenseTable"));
    EXPECT_EQ(table->data().linkColumn, 1);
    // The index counts data rows from 0 without the header, in the order shown: 0 is "t" and 1 is
    // "f". Had the link followed the sheet's order, this would open "t".
    table->activateLink(1);
    EXPECT_EQ(opened, QList<QString>{QStringLiteral("f")});
    // 200 - (12 + 30) = 158.
    EXPECT_EQ(view->findChild<home::NetProfitRow *>()->amountText(), QStringLiteral("$158.00"));
}
