// The "Vehicle Logbook" page over the fake Google server: the summary, the list of synced and
// queued trips, deleting, and the download into a temporary HOME's Downloads folder.
#include "LogbookFixture.h"

#include <logbook/LogbookProviders.h>
#include <logbook/LogbookScreen.h>
#include <shell/AppProviders.h>
#include <shell/Async.h>
#include <shell/FileSaver.h>
#include <shell/RegionConfigProvider.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/WorkspaceProviders.h>

#include <state/ProviderScope.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace logbook;
using namespace logbooktest;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

TEST(LogbookSummary, SplitsTheDistanceByTripType)
{
    struct Case
    {
        const char *name;
        QList<LogbookTrip> trips;
        QString business, businessPercent, personal, personalPercent;
    };
    const QList<Case> cases = {
        {"10 and 30 business, 10 personal",
         {trip("a", 0, 10), trip("b", 10, 40), trip("c", 40, 50, TripType::personal)},
         "40.0 km", "80", "10.0 km", "20"},
        {"all of distance 0", {trip("a", 5, 5), trip("b", 5, 5, TripType::personal)},
         "0.0 km", "0", "0.0 km", "0"},
        {"none", {}, "0.0 km", "0", "0.0 km", "0"},
    };
    for (const Case &c : cases) {
        const LogbookSummary s = summarize(c.trips);
        EXPECT_EQ(distanceText(s.business, DistanceUnit::kilometres), c.business) << c.name;
        EXPECT_EQ(distanceText(s.personal, DistanceUnit::kilometres), c.personal) << c.name;
        EXPECT_EQ(QString::number(s.businessPercent, 'f', 0), c.businessPercent) << c.name;
        EXPECT_EQ(QString::number(s.personalPercent, 'f', 0), c.personalPercent) << c.name;
    }
    EXPECT_EQ(readingsText(trip("a", 12345, 12410.5), DistanceUnit::miles),
              QStringLiteral("12345.0 → 12410.5 mi (65.5 mi)"));
}

class LogbookScreenTest : public LogbookFixture
{
protected:
    QTemporaryDir home;
    QByteArray oldHome = qgetenv("HOME");
    std::unique_ptr<state::ProviderScope> scope;
    LogbookScreen *screen = nullptr;
    bool answerDelete = true;

    void SetUp() override
    {
        qputenv("HOME", home.path().toUtf8());
        std::vector<state::Override> overrides;
        overrides.push_back(workspace::liveGatewaysProvider.overrideWithValue(gateways));
        overrides.push_back(workspace::workspaceProvider.overrideWithValue(project));
        overrides.push_back(pendingTripStoreProvider.overrideWithValue(store));
        overrides.push_back(shell::cloudAuthProvider.overrideWithValue(nullptr));
        overrides.push_back(shell::regionConfigProvider.overrideWithValue(std::nullopt));
        scope = std::make_unique<state::ProviderScope>(state::ContainerOptions{},
                                                       std::move(overrides));
    }
    void TearDown() override
    {
        // The screen's loads still in flight (the distance unit, a list refresh) end first:
        // a request left waiting on the fake server would outlive the test.
        if (screen) {
            EXPECT_TRUE(waitUntil([&] {
                return !container().read(distanceUnitProvider).isLoading() &&
                       !container().read(syncedTripsProvider).isLoading() &&
                       !container().read(pendingTripsProvider).isLoading();
            }));
        }
        scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("HOME", oldHome);
        LogbookFixture::TearDown();
    }

    state::ProviderContainer &container() { return scope->container(); }
    QString logbookId()
    {
        return *runTask(state::future(container(), logbookSpreadsheetIdProvider));
    }
    void open()
    {
        LogbookScreen::Dialogs dialogs;
        dialogs.confirmDelete = [this](QWidget *, QString, QString) -> QCoro::Task<bool> {
            co_return answerDelete;
        };
        screen = new LogbookScreen(container(), dialogs);
        scope->setContent(screen);
        scope->resize(600, 700);
        scope->show();
    }
    QList<QFrame *> cards() const
    {
        QList<QFrame *> out;
        for (QFrame *f : screen->findChildren<QFrame *>(QStringLiteral("trip")))
            if (f->isVisible())
                out.append(f);
        return out;
    }
    QStringList cardIds() const
    {
        QStringList ids;
        for (QFrame *f : cards())
            ids << f->property("tripId").toString();
        return ids;
    }
    QString shownText(const QString &name) const
    {
        for (QLabel *l : screen->findChildren<QLabel *>(name))
            if (l->isVisible())
                return l->text();
        return {};
    }
};

TEST_F(LogbookScreenTest, ListsQueuedTripsFirstNewestFirstThenSyncedFromTheLastRow)
{
    const QString id = logbookId();
    runTask(sheet->appendTrip(id, trip("s1", 0, 10)));
    runTask(sheet->appendTrip(id, trip("s2", 10, 40)));
    const QList<LogbookTrip> synced = runTask(state::future(container(), syncedTripsProvider));
    const QList<ListedTrip> listed =
        listedTrips(synced, {trip("q1", 40, 50, TripType::personal), trip("q2", 50, 50)});
    QStringList order;
    for (const ListedTrip &t : listed)
        order << t.trip.id + (t.queued ? "*" : "");
    EXPECT_EQ(order, QStringList({"q2*", "q1*", "s2", "s1"}));

    open();
    waitUntil([&] { return cards().size() == 2; });
    EXPECT_EQ(cardIds(), QStringList({"s2", "s1"}));
    EXPECT_EQ(shownText("readings"), QStringLiteral("10.0 → 40.0 km (30.0 km)"));
    EXPECT_EQ(shownText("date"), QStringLiteral("07/03/2024"));
    EXPECT_TRUE(shownText("pendingSync").isEmpty());
}

TEST_F(LogbookScreenTest, QueuedTripsAreMarkedCountedAndCannotBeEdited)
{
    const QString id = logbookId();
    runTask(store->add(id, trip("q1", 40, 50, TripType::personal)));
    runTask(store->add(id, trip("q2", 50, 80)));
    // The sheet refuses to be read, then to take rows: the queued trips stay queued.
    server.addFault({"GET", QStringLiteral("/values/"), 100, {}, 503});
    server.addFault({QByteArray(), QStringLiteral(":append"), 100, {}, 503});
    open();
    ASSERT_TRUE(waitUntil([&] { return !shownText("loadError").isEmpty(); }));
    EXPECT_TRUE(shownText("loadError").startsWith(QStringLiteral("Couldn't load trips: ")));
    server.clearFaults();
    server.addFault({QByteArray(), QStringLiteral(":append"), 100, {}, 503});
    container().invalidate(syncedTripsProvider);
    waitUntil([&] { return cards().size() == 2; });
    EXPECT_EQ(cardIds(), QStringList({"q2", "q1"}));
    for (QFrame *card : cards()) {
        EXPECT_TRUE(card->property("queued").toBool());
        auto *edit = card->findChild<QToolButton *>(QStringLiteral("edit"));
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(edit->toolTip(), QStringLiteral("Can't edit until this trip has synced"));
        ASSERT_NE(card->findChild<QLabel *>(QStringLiteral("pendingSync")), nullptr);
    }
    auto *business = screen->findChild<QWidget *>(QStringLiteral("businessTile"));
    auto *personal = screen->findChild<QWidget *>(QStringLiteral("personalTile"));
    EXPECT_EQ(business->findChild<QLabel *>("distance")->text(), QStringLiteral("30.0 km"));
    EXPECT_EQ(business->findChild<QLabel *>("percent")->text(), QStringLiteral("75%"));
    EXPECT_EQ(personal->findChild<QLabel *>("percent")->text(), QStringLiteral("25%"));
}

TEST_F(LogbookScreenTest, NoTripsShowsTheEmptyTextAndTheDownloadButton)
{
    logbookId();
    open();
    waitUntil([&] { return !shownText("noTrips").isEmpty(); });
    EXPECT_EQ(shownText("noTrips"), kNoTripsText);
    EXPECT_EQ(screen->findChild<QWidget *>(QStringLiteral("summary")), nullptr);
    EXPECT_TRUE(screen->findChild<QPushButton *>(QStringLiteral("download"))->isEnabled());
}

TEST_F(LogbookScreenTest, DeletesAQueuedTripFromTheFileAndASyncedOneFromTheSheet)
{
    const QString id = logbookId();
    runTask(sheet->appendTrip(id, trip("s1", 0, 10)));
    runTask(sheet->appendTrip(id, trip("s2", 10, 40)));
    open();
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 2; }));
    const int writesBefore = server.countOf("sheets.spreadsheets.batchUpdate");

    answerDelete = false;
    runTask(screen->confirmAndDeleteTrip(trip("s1", 0, 10), false));
    EXPECT_EQ(cardIds().size(), 2);

    answerDelete = true;
    runTask(screen->confirmAndDeleteTrip(trip("s1", 0, 10), false));
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    EXPECT_FALSE(cardIds().contains("s1"));
    EXPECT_GT(server.countOf("sheets.spreadsheets.batchUpdate"), writesBefore);

    runTask(store->add(id, trip("q9", 99, 100)));
    container().invalidate(pendingTripsProvider);
    waitUntil([&] { return cardIds().contains("q9"); });
    const int sheetWrites = server.countOf("sheets.spreadsheets.batchUpdate");
    runTask(screen->confirmAndDeleteTrip(trip("q9", 99, 100), true));
    waitUntil([&] { return !cardIds().contains("q9"); });
    EXPECT_TRUE(runTask(store->load(id)).isEmpty());
    EXPECT_EQ(server.countOf("sheets.spreadsheets.batchUpdate"), sheetWrites);
}

TEST_F(LogbookScreenTest, TwoDownloadsNeverOverwriteAndAFailedExportIsShown)
{
    logbookId();
    open();
    waitUntil([&] { return !shownText("noTrips").isEmpty(); });
    runTask(screen->downloadLogbook());
    runTask(screen->downloadLogbook());
    const QString downloads = shell::FileSaver::downloadsFolder();
    EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/Vehicle Logbook.xlsx")));
    EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/Vehicle Logbook (2).xlsx")));
    ASSERT_NE(shell::SnackMessage::current(screen->window()), nullptr);
    EXPECT_EQ(shell::SnackMessage::current(screen->window())->text(), kSavedToDownloads);
    EXPECT_FALSE(QFile(downloads + QStringLiteral("/Vehicle Logbook.xlsx")).size() == 0);

    server.addFault({QByteArray(), QStringLiteral("/export"), 100, {}, 503});
    shell::launchDetached(screen->downloadLogbook());
    shell::AppDialog *found = nullptr;
    waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<shell::AppDialog *>(w); d && d->isVisible())
                found = d;
        return found != nullptr;
    });
    bool said = false;
    for (QLabel *l : found->findChildren<QLabel *>())
        said = said || l->text().startsWith(QStringLiteral("Couldn't download the logbook: "));
    EXPECT_TRUE(said);
    // The download ends once the closed dialog's answer is delivered and the dialog deleted.
    QPointer<shell::AppDialog> failedDialog(found);
    found->reject();
    EXPECT_TRUE(waitUntil([&] { return failedDialog.isNull(); }));
    EXPECT_FALSE(screen->isDownloading());
    EXPECT_FALSE(QFile::exists(downloads + QStringLiteral("/Vehicle Logbook (3).xlsx")));
}

} // namespace
