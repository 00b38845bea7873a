// The example Dashboard end to end: four practice receipts built into the example workspace and
// shown by the app's own dashboard inside the page's scope, over an app-wide container whose
// live gateways reach the fake Google server, where the user's real project lives.
#include "ShareFixture.h"

#include <home/dashboard/CashbookViews.h>
#include <home/dashboard/DashboardScreen.h>
#include <onboarding/ExampleDashboardPage.h>
#include <shell/AppProviders.h>
#include <state/ProviderScope.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/cashbook/CashbookSummaryProviders.h>
#include <workspace/cashbook/YearTabs.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QTableWidget>
#include <QTest>

using namespace sharetest;
using onboarding::DemoReceiptResult;
using onboarding::DemoReceiptType;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// Dates the receipt today, so it lands in the current financial year and in this month's tab,
// which is where the fixture later looks for it.
DemoReceiptResult practice(DemoReceiptType type, const QString &merchant, double amount,
                           std::optional<QString> category)
{
    DemoReceiptResult r;
    r.type = type;
    r.merchant = merchant;
    r.date = QDate::currentDate();
    r.amount = amount;
    r.category = std::move(category);
    // Takes the tax as one eleventh of the total, rounded to cents: 142.6 / 11 is 12.9636, times
    // 100 rounds to 1296, giving 12.96.
    r.taxAmount = std::round(amount / 11 * 100) / 100;
    return r;
}

// Gathers the link column's text from the cashbook tables below root. The result is sorted, so a
// comparison depends neither on the order in which the tables are found nor on their row order.
QStringList merchantsIn(QWidget *root)
{
    QStringList out;
    for (home::CashbookTable *table : root->findChildren<home::CashbookTable *>()) {
        const home::CashbookTableData &data = table->data();
        // The link column is optional. A table without one has no merchant text to collect, and
        // reading the column index below would be invalid.
        if (!data.linkColumn)
            continue;
        // Data row r sits at grid row r + 1, because grid row 0 holds the headings.
        for (int r = 0; r < data.rows.size(); ++r)
            out.append(table->table()->item(r + 1, *data.linkColumn)->text());
    }
    out.sort();
    return out;
}

// Holds two workspaces side by side: the user's own, with one receipt from March 2024, and the
// example, with four receipts dated today. The tests open the page with openPage() and then
// compare what each side shows.
class ExampleDashboardTest : public ShareFixture
{
protected:
    std::shared_ptr<const onboarding::ExampleWorkspace> example;
    // Becomes null when the page is destroyed. Deleting it in TearDown is therefore harmless even
    // if the page was never opened or has already gone.
    QPointer<onboarding::ExampleDashboardPage> page;
    // Counts runs of the page's continue callback, so a test can tell one call from none or
    // several.
    int continued = 0;
    QString exampleYear;
    QString exampleMonth;

    // The base set-up and the container come first, since the page is later built over that
    // container. The example is built from its own receipts, apart from the one added for the
    // user.
    void SetUp() override
    {
        ShareFixture::SetUp();
        makeContainer();
        addReceipt(QDate(2024, 3, 5), QStringLiteral("Bakers Delight"), 12.5);
        const QList<DemoReceiptResult> four = {
            practice(DemoReceiptType::expense, QStringLiteral("Statewide Energy"), 142.6,
                     QStringLiteral("Electricity")),
            practice(DemoReceiptType::income, QStringLiteral("K. Darrow"), 150, std::nullopt),
            practice(DemoReceiptType::expense, QStringLiteral("Fuel Stop"), 44.35,
                     QStringLiteral("Fuel")),
            practice(DemoReceiptType::income, QStringLiteral("M. Ortiz"), 320, std::nullopt)};
        example = std::make_shared<onboarding::ExampleWorkspace>(
            runTask(onboarding::buildExampleWorkspace(four)));
        // Worked out from today's date with the example's own region settings, matching the date
        // that practice() gives each receipt.
        exampleYear = workspace::yearTabName(QDate::currentDate(), example->regionConfig);
        // The month is named in English whatever the machine's locale, because tabs are selected
        // by their English label, as with "March" below.
        exampleMonth = QLocale(QLocale::English).monthName(QDate::currentDate().month());
    }

    // The page goes before the base fixture is torn down, because it was built with the fixture's
    // window and container. The short wait lets pending events run while both still exist.
    void TearDown() override
    {
        delete page.data();
        QTest::qWait(20);
        ShareFixture::TearDown();
    }

    // Shows the page and waits for the dashboard's tab strip, which may appear only after the
    // event loop has run. The tests need this before they select a tab or call inside().
    void openPage()
    {
        page = new onboarding::ExampleDashboardPage(example, [this] { ++continued; },
                                                    window.get(), container.get());
        page->resize(900, 700);
        page->show();
        ASSERT_TRUE(waitUntil([&] {
            return page->dashboard()->findChild<home::SheetTabStrip *>() != nullptr;
        }));
    }
    // The container of the page's scope, as opposed to the fixture's app-wide one. It needs an
    // open page, since the pointer is null until then.
    state::ProviderContainer &inside() const { return page->scope()->container(); }
    // Selects the current month and waits until at least one merchant is listed, so the caller
    // does not read a table that is still empty.
    void showMonth(home::DashboardScreen *screen)
    {
        screen->selectTab(exampleMonth);
        ASSERT_TRUE(waitUntil([&] { return !merchantsIn(screen).isEmpty(); }));
    }
};

} // namespace

TEST_F(ExampleDashboardTest, InsideTheExampleYearAndItsReceiptsOutsideTheUsersOwnWorkspace)
{
    openPage();
    home::DashboardScreen *embedded = page->dashboard();
    EXPECT_EQ(embedded->shownYear(), exampleYear);
    EXPECT_FALSE(embedded->findChild<QWidget *>(QStringLiteral("backButton"))->isVisible());
    showMonth(embedded);
    EXPECT_EQ(merchantsIn(embedded),
              (QStringList{"Fuel Stop", "K. Darrow", "M. Ortiz", "Statewide Energy"}));
    const QStringList insideYears = runTask(state::future(inside(), workspace::yearTabListProvider));
    EXPECT_EQ(insideYears, QStringList{exampleYear});

    // The same screen over the app-wide providers shows the user's project.
    home::HomeContext context;
    // Points this second screen at the app-wide container. The container is what differs from the
    // embedded screen, so the data shown must follow from it.
    context.container = container.get();
    auto *outside = new home::DashboardScreen(context, [] {}, window.get());
    outside->show();
    const QString realYear = workspace::yearTabName(QDate(2024, 3, 5), config);
    ASSERT_TRUE(waitUntil([&] { return outside->findChild<home::SheetTabStrip *>() != nullptr; }));
    outside->selectYear(realYear);
    outside->selectTab(QStringLiteral("March"));
    ASSERT_TRUE(waitUntil([&] { return !merchantsIn(outside).isEmpty(); }));
    EXPECT_EQ(merchantsIn(outside), QStringList{"Bakers Delight"});
    // Checks the other direction too: the example's year must not leak into the user's list of
    // years.
    EXPECT_FALSE(runTask(state::future(*container, workspace::yearTabListProvider))
                     .contains(exampleYear));
    delete outside;

    page->continueButton()->click();
    EXPECT_EQ(continued, 1);
}

TEST_F(ExampleDashboardTest, AResizeKeepsTheScopeItsOverridesAndTheData)
{
    openPage();
    showMonth(page->dashboard());
    const QStringList before = merchantsIn(page->dashboard());
    // Kept as an address, so the loop can tell the same container from a new one that merely holds
    // equal values.
    state::ProviderContainer *scope = &inside();
    const auto store = inside().read(workspace::spreadsheetGatewayProvider);
    const auto summary = inside().read(workspace::cashbookSummaryProvider(exampleYear)).value();
    // Goes narrow, then wide, then back to the size the page was opened with. A layout that
    // rebuilt its scope on a change of width would show up as a different container or store.
    for (const QSize size : {QSize(420, 640), QSize(1200, 800), QSize(900, 700)}) {
        page->resize(size);
        QTest::qWait(20);
        EXPECT_EQ(&inside(), scope);
        EXPECT_EQ(inside().read(workspace::spreadsheetGatewayProvider), store);
        EXPECT_EQ(merchantsIn(page->dashboard()), before);
        EXPECT_EQ(inside().read(workspace::cashbookSummaryProvider(exampleYear)).value().entries,
                  summary.entries);
    }
}

TEST_F(ExampleDashboardTest, AProviderThatIsNotReplacedIsTheAppWideOne)
{
    openPage();
    EXPECT_EQ(inside().read(shell::signedInUserId), container->read(shell::signedInUserId));
    EXPECT_EQ(inside().read(workspace::usedWorkspaceFoldersProvider),
              container->read(workspace::usedWorkspaceFoldersProvider));
    // The live gateways are read through the scope unchanged. Comparing the drive pointers shows
    // that both containers hand out the same object, not just an equal one.
    EXPECT_EQ(inside().read(workspace::liveGatewaysProvider).drive,
              container->read(workspace::liveGatewaysProvider).drive);
    // The replaced ones differ, and so does what is built over them.
    EXPECT_NE(inside().read(workspace::gatewaysProvider).drive,
              container->read(workspace::gatewaysProvider).drive);
    EXPECT_NE(inside().read(workspace::cashbookExportProvider),
              container->read(workspace::cashbookExportProvider));
}

TEST_F(ExampleDashboardTest, NoControlOfTheEmbeddedScreenSendsARequest)
{
    // Counted before the page opens, so requests made while the page is built and loaded would be
    // caught as well. Those from the fixture's set-up are already in the number.
    const qsizetype before = server.requests().size();
    openPage();
    home::DashboardScreen *embedded = page->dashboard();
    ASSERT_TRUE(waitUntil([&] {
        auto *b = embedded->findChild<QPushButton *>(QStringLiteral("cashbookExportButton"));
        return b && b->isEnabled();
    }));
    // Reference lists and saved items read inside the scope come from the example too.
    EXPECT_TRUE(runTask(state::future(inside(), workspace::categoryNamesProvider))
                    .contains(QStringLiteral("Fuel")));
    // The result is not needed: the read is made so that any request it caused would appear in the
    // final count.
    runTask(state::future(inside(), workspace::savedItemsProvider(QStringLiteral("Fuel Stop"))));

    // Every button of every view, pressed once per view: each tab, the options card open with
    // each of its boxes, the export (refused with a message).
    embedded->findChild<QPushButton *>(QStringLiteral("cashbookOptionsHeader"))->click();
    const QStringList tabs = embedded->findChild<home::SheetTabStrip *>()->labels();
    ASSERT_GE(tabs.size(), 13);
    for (const QString &tab : tabs) {
        embedded->selectTab(tab);
        // The buttons are collected afresh on each pass because a click may show, hide or replace
        // some of them, and an old list could hold dead pointers. With a steady five buttons, i
        // runs from 0 to 4 and the loop stops at 5.
        for (int i = 0;; ++i) {
            QList<QAbstractButton *> buttons;
            for (QAbstractButton *b : embedded->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->isEnabled())
                    buttons.append(b);
            if (i >= buttons.size())
                break;
            QTest::mouseClick(buttons.at(i), Qt::LeftButton);
            // Lets the click's queued work run before the next search for buttons.
            QTest::qWait(1);
        }
        for (home::CashbookTable *table : embedded->findChildren<home::CashbookTable *>())
            for (int r = 0; r < table->data().rows.size(); ++r)
                table->activateLink(r);
    }
    auto *selector = embedded->findChild<QComboBox *>(QStringLiteral("financialYearSelector"));
    // The signal is emitted by hand because Qt sends textActivated for a user's choice, not when
    // code changes the current index.
    for (int i = 0; i < selector->count(); ++i)
        emit selector->textActivated(selector->itemText(i));
    QTest::qWait(50);
    // Looked up again rather than kept from earlier, since the clicks above may have rebuilt the
    // view.
    auto *exportButton = embedded->findChild<QPushButton *>(QStringLiteral("cashbookExportButton"));
    ASSERT_TRUE(exportButton);
    QTest::mouseClick(exportButton, Qt::LeftButton);
    EXPECT_EQ(snack(), onboarding::kExampleActionRefusal);
    EXPECT_FALSE(embedded->exportState()->busy());
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("reprocessReceiptScreen")));
    // Gives a late request time to reach the server before the count is compared.
    QTest::qWait(50);
    EXPECT_EQ(server.requests().size(), before);
    EXPECT_TRUE(QDir(downloads()).isEmpty());
}
