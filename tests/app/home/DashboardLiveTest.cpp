// The dashboard over the fake Google server with the app's own providers: a month's link opens
// the receipt page and reading the year again when it closes, a failing year list and a failing
// summary that leave the selector usable.
#include "ShareFixture.h"

#include <home/CashbookViews.h>
#include <home/DashboardScreen.h>
#include <workspace/cashbook/CashbookExportProviders.h>
#include <workspace/cashbook/CashbookSummaryProviders.h>
#include <workspace/cashbook/YearTabs.h>

#include <QComboBox>

using namespace sharetest;
using testsupport::waitUntil;

namespace {

class DashboardLiveTest : public ShareFixture
{
protected:
    std::unique_ptr<router::Router> router;
    router::Router *routerPtr = nullptr;
    home::DashboardScreen *screen = nullptr;

    void TearDown() override
    {
        // The dashboard's readings still in flight (the year read again after a page closed)
        // end first: a request left waiting on the fake server would outlive the test.
        if (screen) {
            const QString year = screen->shownYear();
            EXPECT_TRUE(waitUntil([&] {
                return !container->read(workspace::yearTabListProvider).isLoading() &&
                       !container->read(workspace::cashbookExportOptionsProvider).isLoading() &&
                       (year.isEmpty() ||
                        !container->read(workspace::cashbookSummaryProvider(year)).isLoading());
            }));
        }
        router.reset();
        ShareFixture::TearDown();
    }

    void open()
    {
        state::ProviderContainer *c = container.get();
        router::RouterConfig routes;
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
        router->view()->setParent(window.get());
        router->view()->resize(window->size());
        router->view()->show();
        ASSERT_TRUE(waitUntil([&] { return screen != nullptr; }));
    }
    QComboBox *selector() const
    {
        return screen->findChild<QComboBox *>(QStringLiteral("financialYearSelector"));
    }
    QString labelText(const char *name) const
    {
        auto *l = screen->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
    int rowReads() const
    {
        return server.countOf(QStringLiteral("sheets.spreadsheets.values.get")) +
               server.countOf(QStringLiteral("sheets.spreadsheets.values.batchGet"));
    }
};

TEST_F(DashboardLiveTest, AMonthLinkOpensTheReprocessScreenAndTheYearIsReadAgainWhenItCloses)
{
    makeContainer();
    addReceipt(QDate(2024, 3, 5), QStringLiteral("Bakers Delight"), 12.5);
    addReceipt(QDate(2024, 3, 9), QStringLiteral("Ampol"), 60);
    const QString year = workspace::yearTabName(QDate(2024, 3, 5), config);
    open();
    ASSERT_TRUE(waitUntil([&] { return selector() != nullptr; }));
    screen->selectYear(year);
    screen->selectTab(QStringLiteral("March"));
    home::CashbookTable *linked = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (home::CashbookTable *t : screen->findChildren<home::CashbookTable *>())
            if (t->data().linkColumn && t->isVisible())
                linked = t;
        return linked != nullptr;
    }));
    EXPECT_EQ(linked->data().rows.size(), 2);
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
    const QList<Case> cases = {
        {"the year list", "GET", QStringLiteral("spreadsheets/")},
        {"the saved options", "GET", QStringLiteral("/files/")},
    };
    for (const Case &c : cases) {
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

} // namespace
