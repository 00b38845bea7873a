// The dashboard's pieces over a small example year: the Summary with tax, a month in the
// separate shape, the expanded options card and an empty month; and the whole screen over the
// demo stores: a year of receipts, a ledger without year tabs and a year that fails to load.

#include "Gallery.h"

#include "home/dashboard/CashbookOptionsCard.h"
#include "home/dashboard/CashbookViews.h"
#include "home/dashboard/DashboardScreen.h"

#include <shell/RegionConfigProvider.h>
#include <state/ProviderScope.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/WorkspaceService.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/demo/DemoActiveWorkspaceStore.h>
#include <workspace/demo/DemoGateways.h>
#include <workspace/demo/DemoUsedWorkspaceFolders.h>

#include <QDateTime>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace screenshot {

namespace {

// Shared by the summary, the views and the stored ledger, so they agree on the year. A start in
// month 7 makes it run from 1 July 2024 to 30 June 2025 for the example rows.
shell::RegionConfig exampleRegion()
{
    shell::RegionConfig config;
    config.financialYearStartMonth = 7;
    config.taxName = QStringLiteral("GST");
    return config;
}

workspace::ReceiptEntry row(QDate date, const QString &merchant, double amount,
                            const QString &category, bool income = false)
{
    workspace::ReceiptEntry e;
    // Merchant and date make the id, for example "Fuel Stop2024-07-03". Two rows of one merchant
    // on one day would get the same id, so keep such pairs apart in the example.
    e.rowId = merchant + date.toString(Qt::ISODate);
    e.date = date;
    e.merchant = merchant;
    e.amount = amount;
    e.category = category;
    // One eleventh is the tax share of a total that includes 10 % tax: 110 gives 10. It is not
    // rounded here, so 1450 gives 131.8181...
    e.taxAmount = amount / 11.0;
    e.type = income ? shell::ReceiptType::income : shell::ReceiptType::expense;
    return e;
}

// Six receipts in date order over July, August, October and February: four expenses, 453.45 in
// total, and two incomes, 2430 in total. "Repairs" is left out of the two categories passed below,
// so one expense falls outside them.
workspace::CashbookSummary exampleYear()
{
    // Made apart from the list because row() takes no items or notes; this is the one receipt that
    // has them.
    workspace::ReceiptEntry tools = row(QDate(2024, 8, 14), QStringLiteral("Hardware Barn"), 86.4,
                                        QStringLiteral("Tools"));
    tools.items = {QStringLiteral("Drill bits"), QStringLiteral("Sandpaper")};
    tools.notes = QStringLiteral("Job 112");
    const QList<workspace::ReceiptEntry> rows = {
        row(QDate(2024, 7, 3), QStringLiteral("Fuel Stop"), 72.15, QStringLiteral("Fuel")),
        tools,
        row(QDate(2024, 8, 20), QStringLiteral("Fuel Stop"), 64.9, QStringLiteral("Fuel")),
        row(QDate(2024, 8, 30), QStringLiteral("Greenway Homes"), 1450, QString(), true),
        row(QDate(2024, 10, 2), QStringLiteral("Parts Direct"), 230, QStringLiteral("Repairs")),
        row(QDate(2025, 2, 11), QStringLiteral("Greenway Homes"), 980, QString(), true),
    };
    // The label FY2024-25 has to fit the region's start month and the dates above. A row before
    // July 2024 or after June 2025 would lie outside the named year.
    return workspace::buildCashbookSummary(
        rows, {QStringLiteral("Fuel"), QStringLiteral("Tools")},
        {QStringLiteral("Merchant"), QStringLiteral("Items"), QStringLiteral("Fuel"),
         QStringLiteral("Tools"), QStringLiteral("Income"), QStringLiteral("Quantity"),
         QStringLiteral("Notes")},
        {{QStringLiteral("Fuel"), 60}}, QStringLiteral("FY2024-25"), exampleRegion());
}

// The scroll area takes ownership of the content and lets it follow the viewport's width. The
// picture keeps the given size, and content taller than that is cut at the lower edge rather than
// squeezed.
QWidget *framed(QWidget *content, QSize size)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->setFixedSize(size);
    return scroll;
}

QWidget *summaryShot()
{
    return framed(home::buildSummaryView(exampleYear(), exampleRegion(), {}), QSize(900, 1100));
}

QWidget *monthShot()
{
    // Index 1 is the second month of a year that starts in July, so August: one income of 1450 and
    // the expenses 86.4 and 64.9. Another start month in exampleRegion() would put another month
    // here.
    const workspace::CashbookSummary year = exampleYear();
    workspace::CashbookExportOptions options;
    options.shape = shell::MerchantItemsShape::separate;
    return framed(home::buildMonthView(year.monthIncomes[1], year.monthExpenses[1],
                                       year.columnCategories, exampleRegion(), options,
                                       [](const workspace::ReceiptEntry &) {}),
                  QSize(900, 520));
}

// Not put through framed(): only the width is fixed, so the height can follow the expanded
// content.
QWidget *optionsShot()
{
    auto *card = new home::CashbookOptionsCard({}, QStringLiteral("GST"), {});
    card->setExpanded(true);
    card->setFixedWidth(520);
    return card;
}

// Empty lists for incomes, expenses and categories; the region is still passed, as for a month
// with receipts.
QWidget *emptyMonthShot()
{
    return framed(home::buildMonthView({}, {}, {}, exampleRegion(), {}, {}), QSize(520, 120));
}

// The screen over a project in fresh demo stores holding `rows`, on 1 March 2025; the screen
// reads the settings `shown`, which may differ from the stored ones.
QWidget *screenOver(const QList<workspace::ReceiptEntry> &rows, shell::RegionConfig shown)
{
    const workspace::DemoGateways demo = workspace::DemoGateways::create();
    const shell::RegionConfig stored = exampleRegion();
    // Needed for the set-up alone. What the rest of the function works with is the workspace it
    // returns, with the ids of the ledger and the reference lists.
    workspace::WorkspaceService setUp(demo.pair(),
                                      std::make_shared<workspace::DemoActiveWorkspaceStore>(),
                                      std::make_shared<workspace::DemoUsedWorkspaceFolders>());
    const workspace::AppWorkspace w = testsupport::runTask(setUp.setUpWorkspace(
        QStringLiteral("dashboard-root"), {{QStringLiteral("Fuel"), 60}},
        {QStringLiteral("Fuel"), QStringLiteral("Tools")}, stored));
    std::vector<state::Override> o;
    // Comes from the same demo gateways that the set-up wrote through, so the screen finds the
    // ledger created above.
    o.push_back(workspace::liveGatewaysProvider.overrideWithValue(demo.pair()));
    // The workspace is captured by copy, because the provider may call this after the function has
    // returned.
    o.push_back(workspace::workspaceProvider.overrideWith(
        [w](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> { co_return w; }));
    o.push_back(shell::regionConfigProvider.overrideWith(
        [shown](state::Ref) -> QCoro::Task<std::optional<shell::RegionConfig>> {
            co_return shown;
        }));
    // A fixed today keeps the picture the same on whatever day the tool runs. With a July start, 1
    // March 2025 falls in FY2024-25, the year of the example rows.
    o.push_back(home::dashboardTodayProvider.overrideWithValue(
        std::function<QDate()>([] { return QDate(2025, 3, 1); })));
    state::ContainerOptions options;
    options.retry = state::noRetry;
    auto *scope = new state::ProviderScope(options, std::move(o));
    // Read from the scope's own container, after the overrides are in place, so that the rows are
    // saved through the gateways the screen will read from.
    std::shared_ptr<workspace::CashbookService> cashbook =
        scope->container().read(workspace::cashbookServiceProvider);
    // Each append is finished before the next one starts, and the lot before the screen is
    // created, so its first load already finds the receipts.
    for (const workspace::ReceiptEntry &e : rows) {
        workspace::ReceiptEntry saved = e;
        // Nine o'clock UTC on the receipt's own day, so the saved time does not depend on the
        // clock of the machine.
        saved.createdAt = QDateTime(e.date, QTime(9, 0), Qt::UTC);
        testsupport::runTask(
            cashbook->appendEntry(saved, w.referenceListsSpreadsheetId, stored, w.spreadsheetId));
    }
    home::HomeContext context;
    context.container = &scope->container();
    scope->setContent(new home::DashboardScreen(context, [] {}));
    scope->setFixedSize(960, 1000);
    return scope;
}

// Feeds the entries of the summary back in as receipts, so the screen shows the same year as the
// single views.
QWidget *screenShot()
{
    return screenOver(exampleYear().entries, exampleRegion());
}

// The workspace is set up as usual, but the loop that appends receipts has nothing to do.
QWidget *emptyYearShot()
{
    return screenOver({}, exampleRegion());
}

QWidget *errorShot()
{
    // Settings that name a thirteenth month: the year fails to load and says why.
    shell::RegionConfig broken = exampleRegion();
    // Outside 1 to 12. It reaches the screen through `shown` alone; screenOver() still sets up and
    // saves with exampleRegion(), so the failure arises when the screen reads.
    broken.financialYearStartMonth = 13;
    return screenOver(exampleYear().entries, broken);
}

} // namespace

// The entries refer to the builders by name and do not call them, so the slower screen pictures
// set up their stores only when they are asked for.
std::vector<Shot> dashboardShots()
{
    return {
        {QStringLiteral("dashboard-summary"), QStringLiteral("dashboard: the year's Summary with GST"),
         summaryShot},
        {QStringLiteral("dashboard-month"),
         QStringLiteral("dashboard: August in the separate merchant / items shape"), monthShot},
        {QStringLiteral("dashboard-options"), QStringLiteral("dashboard: the expanded options card"),
         optionsShot},
        {QStringLiteral("dashboard-empty-month"),
         QStringLiteral("dashboard: a month without receipts"), emptyMonthShot},
        {QStringLiteral("dashboard-screen"),
         QStringLiteral("dashboard: the screen over a year of receipts"), screenShot},
        {QStringLiteral("dashboard-empty-year"),
         QStringLiteral("dashboard: a ledger without year tabs (today's year, export off)"),
         emptyYearShot},
        {QStringLiteral("dashboard-error"), QStringLiteral("dashboard: a year that failed to load"),
         errorShot},
    };
}

} // namespace screenshot
