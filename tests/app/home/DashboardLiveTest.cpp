// The dashboard over the fake Google server with the app's own providers on a fixed day: the
// year it opens on, the year list and its month tabs, a year change, a month's link opening the
// receipt page and reading the year again when it closes, an export run from the button, a
// failing year list and a failing summary that leave the selector usable, and a new visit that
// reads again what changed since the last one.
#include "ShareFixture.h"

#include <home/dashboard/CashbookViews.h>
#include <home/settings/ClearYears.h>
#include <home/dashboard/DashboardScreen.h>
#include <invoicing/records/InvoiceProviders.h>
#include <shell/WriteRefresh.h>
#include <workspace/cashbook/CashbookExportProviders.h>
#include <workspace/cashbook/CashbookSummaryProviders.h>
#include <workspace/cashbook/YearTabs.h>
#include <workspace/settings/DriveSettings.h>

#include <QComboBox>
#include <QTest>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

using namespace sharetest;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// Runs the dashboard screen against a fake Google server and checks both what it shows and which
// requests it makes. A test fixes the day or takes the default container, seeds receipts, calls
// open and then polls with waitUntil, because the providers finish their reads later on the event
// loop. The router, its raw pointer and the screen pointer are shared state: before a test opens
// the page a second time, it drops the router and clears the screen pointer, so that open can tell
// the new page from the old one. Widgets are looked up by name or type on each call, since a
// rebuild may replace them. Request counts taken before and after a step show whether data was
// read again or kept.
class DashboardLiveTest : public ShareFixture
{
protected:
    std::unique_ptr<router::Router> router;
    // The route builder captures the address of this field and not its value: when the lambda is
    // written the router does not exist yet, so the pointer is looked up only when the screen asks
    // for it.
    router::Router *routerPtr = nullptr;
    // Set from inside the route builder and cleared by hand. Null means that no page has been
    // built since the last clearing, which is what open waits on.
    home::DashboardScreen *screen = nullptr;

    void TearDown() override
    {
        // The dashboard's readings still in flight (the year read again after a page closed)
        // end first: a request left waiting on the fake server would outlive the test.
        if (screen) {
            // Taken once, so that the wait stays on one year's summary. An empty name means that
            // no year is shown, and then there is no summary to wait for.
            const QString year = screen->shownYear();
            EXPECT_TRUE(waitUntil([&] {
                return !container->read(workspace::yearTabListProvider).isLoading() &&
                       !container->read(workspace::cashbookExportOptionsProvider).isLoading() &&
                       (year.isEmpty() ||
                        !container->read(workspace::cashbookSummaryProvider(year)).isLoading());
            }));
        }
        // The route holds a raw pointer to the inherited container, so the router goes before the
        // base class tears down.
        router.reset();
        ShareFixture::TearDown();
    }

    // Needs a container already made and a null screen pointer; with an old pointer left in place
    // the wait below would end at once. On return the screen exists but its data may still be
    // loading, so callers wait for the widget they need. A failed ASSERT leaves only this method,
    // not the test that called it.
    void open()
    {
        state::ProviderContainer *c = container.get();
        router::RouterConfig routes;
        // The lambda outlives this call, so it copies these addresses of fixture fields instead of
        // referring to locals. Through them it finds the router later and hands the new screen
        // back.
        router::Router **self = &routerPtr;
        home::DashboardScreen **shown = &screen;
        routes.routes.push_back({QStringLiteral("/"), [c, self, shown](const router::RouterState &) {
                                     home::HomeContext context;
                                     context.container = c;
                                     context.router = [self] { return *self; };
                                     *shown = new home::DashboardScreen(context, [] {});
                                     return static_cast<QWidget *>(*shown);
                                 }});
        router = std::make_unique<router::Router>(std::move(routes));
        routerPtr = router.get();
        // Changing a widget's parent hides it in Qt, so show has to come after setParent. The size
        // is given by hand, as no layout is set up for the view here.
        router->view()->setParent(window.get());
        router->view()->resize(window->size());
        router->view()->show();
        ASSERT_TRUE(waitUntil([&] { return screen != nullptr; }));
    }
    QComboBox *selector() const
    {
        return screen->findChild<QComboBox *>(QStringLiteral("financialYearSelector"));
    }
    // A missing label and an empty one both read as an empty string, so the same call serves to
    // wait for an error to appear and to check that it has gone.
    QString labelText(const char *name) const
    {
        auto *l = screen->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
    // The dashboard's day fixed, and the project's financial year starting in `startMonth`.
    void makeContainerOn(QDate today, int startMonth = 1)
    {
        // The start month is set in the fixture's config and also written to the file's properties
        // on the fake server, so both sides agree on the year a date falls in.
        config.financialYearStartMonth = startMonth;
        const auto props = workspace::DriveSettings::regionConfigProperties(config);
        for (auto it = props.begin(); it != props.end(); ++it)
            server.drive().file(referenceLists)->appProperties.insert(it.key(),
                                                                     it.value().value_or(QString()));
        // The provider's value is a function that returns the day, not the day itself, so the
        // lambda is wrapped in the exact std::function type.
        std::vector<state::Override> o;
        o.push_back(home::dashboardTodayProvider.overrideWithValue(
            std::function<QDate()>([today] { return today; })));
        // Made last, so that the properties are already on the server when the new container first
        // reads them.
        makeContainer(std::move(o));
    }
    void reopen()
    {
        router.reset();
        screen = nullptr;
        open();
    }
    QPushButton *exportButton() const
    {
        return screen->findChild<QPushButton *>(QStringLiteral("cashbookExportButton"));
    }
    home::SheetTabStrip *strip() const { return screen->findChild<home::SheetTabStrip *>(); }
    // A widget counts as visible in Qt only if its ancestors are visible too, so one that exists
    // on a hidden page gives false, the same as one that does not exist.
    bool shows(const char *objectName) const
    {
        auto *w = screen->findChild<QWidget *>(QString::fromLatin1(objectName));
        return w && w->isVisible();
    }
    // Counts single and batch reads of any spreadsheet, not just the cashbook. Tests therefore
    // compare it with an earlier count rather than with a fixed number.
    int rowReads() const
    {
        return server.countOf(QStringLiteral("sheets.spreadsheets.values.get")) +
               server.countOf(QStringLiteral("sheets.spreadsheets.values.batchGet"));
    }
    // The shown year's summary once it has loaded.
    std::optional<workspace::CashbookSummary> loadedSummary(const QString &year)
    {
        // The shown year is checked as well as the provider, because a loaded summary alone would
        // not prove that the screen has arrived at that year. A timeout gives an empty result,
        // which the caller can assert on.
        if (!waitUntil([&] {
                return screen && screen->shownYear() == year &&
                       container->read(workspace::cashbookSummaryProvider(year))
                           .settledValue()
                           .has_value();
            }))
            return std::nullopt;
        return container->read(workspace::cashbookSummaryProvider(year)).settledValue();
    }
    // Keeps the selector's order, so comparing the list also checks that newer years come first.
    // The selector must already exist.
    QStringList offeredYears() const
    {
        QStringList years;
        for (int i = 0; i < selector()->count(); ++i)
            years.append(selector()->itemText(i));
        return years;
    }
    // Leaves the screen: its page goes with the router's view.
    void close()
    {
        // Read before the router goes. If the router deletes its view itself, the QPointer turns
        // null and the delete below does nothing; if not, the delete removes it. Without a router
        // the pointer is null from the start.
        QPointer<QWidget> view = router ? router->view() : nullptr;
        router.reset();
        delete view.data();
        screen = nullptr;
        // Objects passed to deleteLater normally wait for the event loop. They are flushed here,
        // so that nothing of the old page is still alive when the next visit begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// No receipt is added, so there is no year tab and the list falls back to the year of 1 March
// 2025. With a January start that year is plainly "2025" and the strip begins with January.
TEST_F(DashboardLiveTest, ALedgerWithoutYearTabsOffersTodaysYearOnly)
{
    makeContainerOn(QDate(2025, 3, 1));
    open();
    ASSERT_TRUE(waitUntil([&] { return exportButton() != nullptr; }));
    EXPECT_EQ(selector()->count(), 1);
    EXPECT_EQ(selector()->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(screen->selectedYear(), QStringLiteral("2025"));
    EXPECT_FALSE(exportButton()->isEnabled());
    ASSERT_TRUE(strip());
    EXPECT_EQ(strip()->labels().first(), QStringLiteral("January"));
    // The month tabs are there although the year has no tab in the cashbook; a month without rows
    // shows a message in place of its tables.
    strip()->tap(QStringLiteral("March"));
    ASSERT_TRUE(waitUntil([&] { return shows("monthEmpty"); }));
    EXPECT_EQ(labelText("monthEmpty"), QStringLiteral("No receipts recorded for this month."));
    EXPECT_EQ(screen->selectedTab(), QStringLiteral("March"));
}

TEST_F(DashboardLiveTest, TheYearOpenedOnFollowsTodayAndAYearChangeShowsItsSummary)
{
    // This container is only for seeding. Each case below replaces it with one on its own day,
    // while the receipts stay on the server.
    makeContainerOn(QDate(2025, 3, 1), 7);
    addReceipt(QDate(2024, 3, 5), QStringLiteral("Bakers Delight"), 12.5); // FY2023-24
    addReceipt(QDate(2024, 9, 9), QStringLiteral("Ampol"), 60);            // FY2024-25
    struct Case
    {
        QDate today;
        QString selected;
    };
    // On 1 March 2026 today's year (FY2025-26) has no tab: the newest tab is shown instead.
    const QList<Case> cases = {{QDate(2025, 3, 1), QStringLiteral("FY2024-25")},
                               {QDate(2026, 3, 1), QStringLiteral("FY2025-26")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        // Cleared before open, whose wait would otherwise be satisfied by the pointer to the
        // previous case's page.
        screen = nullptr;
        router.reset();
        makeContainerOn(c.today, 7);
        open();
        ASSERT_TRUE(waitUntil([&] { return strip() != nullptr; }));
        // The selected year follows the day even when it has no tab, while the shown year and the
        // selector's text name the year on the page. The second case is where the two differ:
        // FY2025-26 is selected and FY2024-25 is shown.
        EXPECT_EQ(screen->selectedYear(), c.selected);
        EXPECT_EQ(screen->shownYear(), QStringLiteral("FY2024-25"));
        ASSERT_EQ(selector()->count(), 2);
        EXPECT_EQ(selector()->itemText(0), QStringLiteral("FY2024-25"));
        EXPECT_EQ(selector()->itemText(1), QStringLiteral("FY2023-24"));
        EXPECT_EQ(selector()->currentText(), QStringLiteral("FY2024-25"));
        const QStringList labels = strip()->labels();
        // Twelve months in financial-year order and then Summary: July is at index 0, June at 11
        // and Summary at 12.
        ASSERT_EQ(labels.size(), 13);
        EXPECT_EQ(labels.first(), QStringLiteral("July"));
        EXPECT_EQ(labels[11], QStringLiteral("June"));
        EXPECT_EQ(labels.last(), QStringLiteral("Summary"));
        EXPECT_TRUE(exportButton()->isEnabled());
    }

    // A rebuild keeps the page where it was scrolled.
    const QPointer<QScrollArea> page = screen->findChild<QScrollArea *>("dashboardScroll");
    ASSERT_TRUE(page);
    // A scroll bar clamps its value to its range. If the page could not scroll beyond 100, the
    // position set next might not be the one compared later.
    ASSERT_TRUE(waitUntil([&] { return page->verticalScrollBar()->maximum() > 100; }));
    page->verticalScrollBar()->setValue(100);
    strip()->tap(QStringLiteral("Summary"));
    // The old scroll area being deleted is the sign that the rebuild has happened; only then is
    // the new one looked up.
    ASSERT_TRUE(waitUntil([&] { return page.isNull(); }));
    auto *again = screen->findChild<QScrollArea *>("dashboardScroll");
    ASSERT_TRUE(again);
    // Polled, because a new scroll area has no range to scroll in until its content has been laid
    // out.
    EXPECT_TRUE(waitUntil([&] { return again->verticalScrollBar()->value() == 100; }))
        << again->verticalScrollBar()->value();

    // The strip is kept through the rebuilds, so its chips can move their colours.
    const QPointer<home::SheetTabStrip> kept = strip();
    strip()->tap(QStringLiteral("September"));
    ASSERT_TRUE(waitUntil([&] { return shows("monthExpenseTable"); }));
    // The QPointer would have turned null had the strip been deleted, so this equality also rules
    // out a new strip in its place.
    EXPECT_EQ(strip(), kept.data());
    EXPECT_TRUE(kept->chip(QStringLiteral("September"))->isSelected());
    EXPECT_FALSE(kept->chip(QStringLiteral("Summary"))->isSelected());
    // Choosing the older year from the selector shows that year's Summary, not its September.
    emit selector()->textActivated(QStringLiteral("FY2023-24"));
    // The signal stands in for a user's choice, since setting the selector's text in code does not
    // emit textActivated. The view is awaited along with the year, because the older year's rows
    // still have to load.
    ASSERT_TRUE(waitUntil([&] {
        return screen->shownYear() == QStringLiteral("FY2023-24") && shows("summaryView");
    }));
    EXPECT_EQ(screen->selectedTab(), QStringLiteral("Summary"));
    EXPECT_EQ(strip(), kept.data());
    EXPECT_TRUE(kept->chip(QStringLiteral("Summary"))->isSelected());
    EXPECT_EQ(selector()->currentText(), QStringLiteral("FY2023-24"));
    EXPECT_FALSE(shows("monthView"));
    auto *expenses =
        screen->findChild<home::CashbookTable *>(QStringLiteral("summaryExpenseTable"));
    ASSERT_TRUE(expenses);
    // March is the ninth month of a July year; the Food column holds the receipt.
    const int food = int(expenses->data().header.indexOf(QStringLiteral("Food")));
    // indexOf gives -1 for a heading that is not there, so the test stops here rather than look up
    // a column that does not exist.
    ASSERT_GE(food, 0);
    // July to December are rows 0 to 5, January 6, February 7 and March 8. value() returns an
    // empty result when out of range, so a table that is too short fails the comparison instead of
    // crashing.
    EXPECT_EQ(expenses->data().rows.value(8).value(0), QStringLiteral("March"));
    EXPECT_EQ(expenses->data().rows.value(8).value(food), QStringLiteral("$12.50"));
}

// The first open asks for the ledger's tab list once and never reads the settings the screen
// holds: the year's read takes both from the screen. A year without a tab reads no rows at all.
TEST_F(DashboardLiveTest, TheFirstOpenReadsTheTabListOnceAndNoSettings)
{
    struct Case
    {
        bool receipt;
        int rowReads; // the year's header and rows, when it has a tab
    };
    for (const Case &c : {Case{false, 0}, Case{true, 2}}) {
        SCOPED_TRACE(c.receipt ? "a year with a tab" : "a year without a tab");
        screen = nullptr;
        router.reset();
        makeContainerOn(QDate(2025, 3, 1));
        if (c.receipt)
            addReceipt(QDate(2025, 2, 5), QStringLiteral("Bakers Delight"), 12.5);
        // Drops what the set-up asked for, so that the counts below come from the opening alone.
        server.clearRequests();
        open();
        // The strip by itself is not enough: the year's rows could still be on their way, and the
        // counts would be taken too early.
        ASSERT_TRUE(waitUntil([&] {
            return strip() != nullptr &&
                   !container->read(workspace::cashbookSummaryProvider(QStringLiteral("2025")))
                        .isLoading();
        }));
        QStringList asked;
        int ledgerTabLists = 0;
        int ledgerReads = 0;
        for (const fakegoogle::FakeRequest &request : server.requests()) {
            const QString method = server.methodIdOf(request);
            asked.append(method + QLatin1Char(' ') + request.path);
            // Requests for other files stay in the log for the failure message but do not count
            // towards the cashbook's figures.
            if (!request.path.contains(cashbookId))
                continue;
            // The tab list comes from the plain spreadsheet get, while single and batch row reads
            // share the values prefix. The two counts therefore never overlap.
            if (method == QStringLiteral("sheets.spreadsheets.get"))
                ++ledgerTabLists;
            else if (method.startsWith(QStringLiteral("sheets.spreadsheets.values")))
                ++ledgerReads;
        }
        const std::string log = asked.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(ledgerTabLists, 1) << log;
        // Only the saved export options are read from file properties (the Reference Lists
        // file, then the cashbook's older copy); the settings are not read again.
        EXPECT_EQ(server.countOf(QStringLiteral("drive.files.get")), 2) << log;
        EXPECT_EQ(ledgerReads, c.rowReads) << log;
    }
}

TEST_F(DashboardLiveTest, AnExportRunFromTheButtonShowsItsPhaseAndOpensTheResult)
{
    makeContainerOn(QDate(2024, 6, 1));
    addReceipt(QDate(2024, 3, 5), QStringLiteral("Bakers Delight"), 12.5);
    open();
    // The button exists before it can be used; it is enabled only when the shown year can be
    // exported.
    ASSERT_TRUE(waitUntil([&] { return exportButton() && exportButton()->isEnabled(); }));
    EXPECT_EQ(exportButton()->text(), QStringLiteral("Share / Download Cashbook"));

    // What the screen shows after each change of the export's state.
    struct Seen
    {
        QString button;
        bool enabled = false;
        QString phase;
    };
    QList<Seen> seen;
    // Goes before `seen`: a change after the body (the export's refresh) must not reach it.
    QObject watcher;
    // Sampling waits for the next turn of the event loop, so that the screen has handled the same
    // signal first, whatever order the slots run in. The watcher is the context of both the
    // connection and the timer, so destroying it cancels both.
    QObject::connect(screen->exportState(), &workspace::CashbookExportState::changed, &watcher, [&] {
        QTimer::singleShot(0, &watcher, [&] {
            QPushButton *button = exportButton();
            if (button)
                seen.append({button->text(), button->isEnabled(), labelText("cashbookExportProgress")});
        });
    });
    exportButton()->click();
    press(QStringLiteral("Continue"));
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("Cashbook for 2024 is ready."); },
                          std::chrono::seconds(30)))
        << snack().toStdString();
    // The message and the button are waited for separately, as nothing here ties the moment the
    // button comes back to the moment the message appears.
    ASSERT_TRUE(waitUntil([&] { return exportButton() && exportButton()->isEnabled(); }));
    EXPECT_EQ(exportButton()->text(), QStringLiteral("Share / Download Cashbook"));
    EXPECT_FALSE(screen->exportState()->busy());

    // One sample must have both the busy button text and a phase. The text alone would not prove
    // that the progress line was filled in.
    const auto phased = std::find_if(seen.cbegin(), seen.cend(), [](const Seen &s) {
        return s.button == QStringLiteral("Generating…") && !s.phase.isEmpty();
    });
    ASSERT_NE(phased, seen.cend()) << "the build's phase was never shown";
    EXPECT_FALSE(phased->enabled);
    // Holds for each busy sample, not just the one found above, so the button is never seen ready
    // for a second click during a build.
    for (const Seen &s : seen) {
        if (s.button == QStringLiteral("Generating…")) {
            EXPECT_FALSE(s.enabled);
        }
    }
    ASSERT_EQ(launcher.launched.size(), 1);
    EXPECT_TRUE(launcher.launched.first().toString().startsWith(
        QStringLiteral("https://docs.google.com/spreadsheets/d/")))
        << launcher.launched.first().toString().toStdString();
}

TEST_F(DashboardLiveTest, AMonthLinkOpensTheReprocessScreenAndTheYearIsReadAgainWhenItCloses)
{
    makeContainer();
    addReceipt(QDate(2024, 3, 5), QStringLiteral("Bakers Delight"), 12.5);
    addReceipt(QDate(2024, 3, 9), QStringLiteral("Ampol"), 60);
    // Named by the app's own function from the fixture's config, so the test does not depend on
    // the month in which the year starts.
    const QString year = workspace::yearTabName(QDate(2024, 3, 5), config);
    open();
    ASSERT_TRUE(waitUntil([&] { return selector() != nullptr; }));
    screen->selectYear(year);
    // Comes after the year, because a change of year puts the tab back to Summary and would undo
    // the month.
    screen->selectTab(QStringLiteral("March"));
    home::CashbookTable *linked = nullptr;
    // Only a table with a link column can open a receipt, and the visibility check passes over
    // tables that are not on show.
    ASSERT_TRUE(waitUntil([&] {
        for (home::CashbookTable *t : screen->findChildren<home::CashbookTable *>())
            if (t->data().linkColumn && t->isVisible())
                linked = t;
        return linked != nullptr;
    }));
    EXPECT_EQ(linked->data().rows.size(), 2);
    // Counted before the link is followed, so that later reads stand out against it.
    const int reads = rowReads();
    linked->activateLink(0);
    QWidget *page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = window->findChild<QWidget *>(QStringLiteral("reprocessReceiptScreen"));
        return page && page->isVisible();
    }));
    routerPtr->pop();
    // Closing the page reads the year again; the month stays selected.
    ASSERT_TRUE(waitUntil([&] { return rowReads() > reads; }));
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<home::CashbookTable *>() != nullptr; }));
    EXPECT_EQ(screen->selectedTab(), QStringLiteral("March"));
    EXPECT_EQ(screen->shownYear(), year);
}

TEST_F(DashboardLiveTest, AFailingSummaryIsSaidAndTheYearListStaysUsable)
{
    makeContainer();
    addReceipt(QDate(2024, 3, 5), QStringLiteral("Bakers Delight"), 12.5);
    const QString year = workspace::yearTabName(QDate(2024, 3, 5), config);
    // Single and batch row reads use different addresses, so each needs its own fault. The tab
    // list matches neither and still loads, which leaves the summary as the only part that fails.
    server.addFault({"GET", QStringLiteral("/values/"), 1000, {}, 503});
    server.addFault({"GET", QStringLiteral("values:batchGet"), 1000, {}, 503});
    open();
    ASSERT_TRUE(waitUntil([&] { return selector() != nullptr; }));
    screen->selectYear(year);
    ASSERT_TRUE(waitUntil([&] { return !labelText("summaryError").isEmpty(); }));
    EXPECT_TRUE(labelText("summaryError").startsWith(QStringLiteral("Could not load ") + year +
                                                     QStringLiteral(": ")))
        << labelText("summaryError").toStdString();
    EXPECT_TRUE(selector()->isEnabled());
    EXPECT_GE(selector()->count(), 1);

    server.clearFaults();
    // Makes the provider read again now that the server answers. An enabled export button then
    // shows that the year has loaded.
    container->invalidate(workspace::cashbookSummaryProvider(year));
    ASSERT_TRUE(waitUntil([&] {
        auto *button = screen->findChild<QPushButton *>(QStringLiteral("cashbookExportButton"));
        return button && button->isEnabled();
    }));
    EXPECT_TRUE(labelText("summaryError").isEmpty());
}

TEST_F(DashboardLiveTest, AFailingYearListOrSavedOptionsAreSaidNotLoadedForGood)
{
    struct Case
    {
        const char *name;
        QByteArray method;
        QString path;
    };
    // Each path is joined to the cashbook's id below, so only requests for that file fail: its tab
    // list in the first case, its file properties in the second.
    const QList<Case> cases = {
        {"the year list", "GET", QStringLiteral("spreadsheets/")},
        {"the saved options", "GET", QStringLiteral("/files/")},
    };
    for (const Case &c : cases) {
        // Without this the first case's fault would still be active and could produce the second
        // case's message by itself. The container is new for each case too, so no value loaded
        // earlier can hide the failure.
        server.clearFaults();
        server.addFault({c.method, c.path + cashbookId, 1000, {}, 503});
        router.reset();
        screen = nullptr;
        makeContainer();
        open();
        ASSERT_TRUE(waitUntil([&] { return !labelText("dashboardError").isEmpty(); })) << c.name;
        EXPECT_TRUE(labelText("dashboardError").startsWith(QStringLiteral("Could not load: ")))
            << c.name;
    }
    server.clearFaults();
}

TEST_F(DashboardLiveTest, ANewVisitReadsAgainWhatChangedSinceTheLast)
{
    enum class Change { receiptInShownYear, receiptOfNewYear, clearOf2024 };
    struct Case
    {
        const char *name;
        Change change;
        QStringList years;   // offered on the second visit
        int entries2025 = 0; // the rows of 2025 on the second visit
    };
    const QList<Case> cases = {
        {"a receipt saved into the shown year", Change::receiptInShownYear,
         {QStringLiteral("2025"), QStringLiteral("2024")}, 3},
        {"a receipt of a new year", Change::receiptOfNewYear,
         {QStringLiteral("2026"), QStringLiteral("2025"), QStringLiteral("2024")}, 2},
        {"Clear Spreadsheet of 2024", Change::clearOf2024, {QStringLiteral("2025")}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        close();
        server.clearFaults();
        // Each case gets a project of its own, so receipts written or cleared by one case cannot
        // show in the next. The workspace is pointed at it before the container is made.
        root = makeProject(QStringLiteral("Oak"), config);
        ws->rootFolderId = root;
        ws->spreadsheetId = cashbookId;
        ws->referenceListsSpreadsheetId = referenceLists;
        makeContainerOn(QDate(2025, 6, 1));
        addReceipt(QDate(2024, 8, 1), QStringLiteral("Bakers Delight"), 12.5);
        addReceipt(QDate(2025, 2, 3), QStringLiteral("Bakers Delight"), 10);
        addReceipt(QDate(2025, 3, 4), QStringLiteral("Ampol"), 40);
        open();
        const auto first = loadedSummary(QStringLiteral("2025"));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->entries.size(), 2);
        EXPECT_EQ(offeredYears(), (QStringList{QStringLiteral("2025"), QStringLiteral("2024")}));

        // The page is closed but the container stays. The second visit could therefore still meet
        // the values of the first, which is what makes the new read worth checking.
        close();
        switch (c.change) {
        case Change::receiptInShownYear:
            addReceipt(QDate(2025, 4, 2), QStringLiteral("Ampol"), 30);
            break;
        case Change::receiptOfNewYear:
            addReceipt(QDate(2026, 1, 20), QStringLiteral("Coles"), 8);
            break;
        case Change::clearOf2024: {
            // Runs the clearing directly on the fixture's services, with the repository taken from
            // the container and the progress reports ignored.
            home::ClearRequest request;
            request.clearReceipts = true;
            request.years = {QStringLiteral("2024")};
            request.workspace = *ws;
            request.config = config;
            home::ClearServices services{*drive, *sheets,
                                         *container->read(invoicing::invoiceRepositoryProvider),
                                         home::ClearTimings{}};
            (void)runTask(home::clearYears(services, request, [](const home::MoveProgress &) {}));
            break;
        }
        }
        // Counted after the change, because the change itself may read rows.
        const int reads = rowReads();
        open();
        const auto second = loadedSummary(QStringLiteral("2025"));
        ASSERT_TRUE(second);
        EXPECT_GT(rowReads(), reads) << "the year is read again on the new visit";
        // A receipt on 2 April 2025 makes the two rows three. A 2026 receipt or the clearing of
        // 2024 leaves 2025 at two and shows in the year list instead.
        EXPECT_EQ(second->entries.size(), c.entries2025);
        ASSERT_TRUE(waitUntil([&] { return offeredYears() == c.years; }))
            << offeredYears().join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(DashboardLiveTest, AReceiptSavedWhileTheDashboardIsOpenShowsWithoutLeavingIt)
{
    makeContainerOn(QDate(2025, 6, 1));
    addReceipt(QDate(2025, 2, 3), QStringLiteral("Bakers Delight"), 10);
    open();
    ASSERT_EQ(loadedSummary(QStringLiteral("2025"))->entries.size(), 1);
    const int reads = rowReads();
    // The app's save reports what it wrote; the shown year and the year list read again.
    addReceipt(QDate(2025, 3, 4), QStringLiteral("Ampol"), 40);
    addReceipt(QDate(2026, 1, 5), QStringLiteral("Coles"), 5);
    // The two years are those of the receipts just added. This report is what makes the open
    // screen's providers read again.
    shell::wrote(*container, shell::Write::receiptSaved,
                 {QStringLiteral("2025"), QStringLiteral("2026")});
    // A provider may still hold its old value while it reads again, so the wait asks for the end
    // of loading and for the second entry.
    ASSERT_TRUE(waitUntil([&] {
        const auto v = container->read(workspace::cashbookSummaryProvider(QStringLiteral("2025")));
        return !v.isLoading() && v.hasValue() && v.value().entries.size() == 2;
    }));
    ASSERT_TRUE(waitUntil([&] { return offeredYears().contains(QStringLiteral("2026")); }));
    const int afterWrite = rowReads();
    EXPECT_GT(afterWrite, reads);
    // Nothing written since: a rebuild of the screen reads nothing again.
    screen->selectTab(QStringLiteral("March"));
    // That nothing happens cannot be polled for, so the event loop gets a fixed time in which a
    // stray read would be sent and counted.
    QTest::qWait(50);
    EXPECT_EQ(rowReads(), afterWrite);
}

} // namespace
