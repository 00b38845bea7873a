// The "Vehicle Logbook" page over the fake Google server: the summary, the list of synced and
// queued trips, deleting, the download into a temporary HOME's Downloads folder, and what a
// second visit reads again.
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

#include <QCoro/QCoroTimer>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace logbook;
using namespace logbooktest;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// Shares are taken of the total distance: 10 + 30 = 40 of 50 km is 80 percent business. The two
// zero cases guard the division, since a total of 0 has to give 0 percent and not "nan".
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
    // The unit is a label and the readings are not converted: 12410.5 - 12345 stays 65.5, now with
    // "mi" behind it.
    EXPECT_EQ(readingsText(trip("a", 12345, 12410.5), DistanceUnit::miles),
              QStringLiteral("12345.0 → 12410.5 mi (65.5 mi)"));
}

// Puts a real LogbookScreen into a provider scope whose gateways, workspace and queue store are
// the fixture's own, so a test can prepare data behind the screen's back and inspect what the
// screen left. The dialogs that ask a question are replaced by the answer fields below. Message
// dialogs stay real and are read with takeDialogTexts.
class LogbookScreenTest : public LogbookFixture
{
protected:
    QTemporaryDir home;
    // Read while the object is constructed, before SetUp points HOME elsewhere.
    QByteArray oldHome = qgetenv("HOME");
    std::unique_ptr<state::ProviderScope> scope;
    // Null whenever no page is open. TearDown relies on that to decide whether there is work to
    // wait for, so whoever deletes the screen must reset the pointer.
    LogbookScreen *screen = nullptr;
    bool answerDelete = true;
    bool answerReset = true;
    // The unit question: what it answers, and the start value of every time it was asked.
    std::optional<DistanceUnit> unitAnswer;
    QList<DistanceUnit> unitAsked;
    // Empty stands for a device that reports no region. It is read at each question, so a test may
    // change it between two.
    std::optional<QString> region;

    void SetUp() override
    {
        // The Downloads folder is looked up from HOME, so saved files land in a folder that is
        // removed with the fixture.
        qputenv("HOME", home.path().toUtf8());
        std::vector<state::Override> overrides;
        overrides.push_back(workspace::liveGatewaysProvider.overrideWithValue(gateways));
        overrides.push_back(workspace::workspaceProvider.overrideWithValue(project));
        // The same store object as the fixture's, which lets a test queue a trip before the screen
        // opens and load the queue again afterwards.
        overrides.push_back(pendingTripStoreProvider.overrideWithValue(store));
        overrides.push_back(shell::cloudAuthProvider.overrideWithValue(nullptr));
        overrides.push_back(shell::regionConfigProvider.overrideWithValue(std::nullopt));
        scope = std::make_unique<state::ProviderScope>(state::ContainerOptions{},
                                                       std::move(overrides));
    }
    void TearDown() override
    {
        // The screen's work still in flight (the distance unit's load and the question that
        // follows it, a list refresh) ends first: a request left waiting on the fake server, or
        // an answer still to come, would outlive the test.
        if (screen) {
            QCoreApplication::processEvents(); // the question asked once the page is up
            EXPECT_TRUE(waitUntil([&] {
                return !container().read(distanceUnitProvider).isLoading() &&
                       !container().read(syncedTripsProvider).isLoading() &&
                       !container().read(pendingTripsProvider).isLoading() &&
                       !screen->isAskingForUnit();
            }));
        }
        // The scope goes first, then the objects it left to deleteLater, all while the server and
        // the gateways still exist. HOME is restored after that, and the base class checks the
        // violations last, when no request is running any more.
        scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qputenv("HOME", oldHome);
        LogbookFixture::TearDown();
    }

    state::ProviderContainer &container() { return scope->container(); }
    QString logbookId()
    {
        // Goes through the provider, so the container already knows the logbook when the screen
        // opens and both work on one spreadsheet. The result is dereferenced and so has to hold a
        // value.
        return *runTask(state::future(container(), logbookSpreadsheetIdProvider));
    }
    void open()
    {
        LogbookScreen::Dialogs dialogs;
        dialogs.confirmDelete = [this](QWidget *, QString, QString) -> QCoro::Task<bool> {
            co_return answerDelete;
        };
        dialogs.confirmReset = [this](QWidget *) -> QCoro::Task<bool> { co_return answerReset; };
        dialogs.chooseUnit = [this](QWidget *, DistanceUnit start)
            -> QCoro::Task<std::optional<DistanceUnit>> {
            unitAsked.append(start);
            // The answer is copied before the wait, so one question keeps the value it was asked
            // with even if the test changes unitAnswer meanwhile.
            const std::optional<DistanceUnit> answer = unitAnswer;
            // An answer takes a moment, as a person's does. (Nothing of the fixture is touched
            // after the wait: the screen may be gone by then.)
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            co_return answer;
        };
        dialogs.deviceRegion = [this] { return region; };
        screen = new LogbookScreen(container(), dialogs);
        scope->setContent(screen);
        scope->resize(600, 700);
        // Showing is required: isVisible() is false for the children of a hidden window, and
        // cards, shownText and addTripShown would then find nothing.
        scope->show();
    }
    QList<QFrame *> cards() const
    {
        // Hidden frames are skipped, so the size is what a person would count. findChildren walks
        // the children in the order they were added, which is the order the tests compare through
        // cardIds.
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
    // The texts of the message dialog that is open, once one is; then closes it. (Busy dialogs
    // cannot be closed and are passed over.)
    QStringList takeDialogTexts()
    {
        // Stays null when no dialog appears before waitUntil gives up. The caller then gets an
        // empty list and its text check fails, without a crash. The action that opens the dialog
        // has to be started with launchDetached, because runTask would wait for a task that is
        // itself waiting for the dialog to close.
        shell::AppDialog *found = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<shell::AppDialog *>(w);
                    d && d->isVisible() && d->isDismissible())
                    found = d;
            return found != nullptr;
        });
        QStringList texts;
        if (!found)
            return texts;
        texts << found->windowTitle();
        for (QLabel *l : found->findChildren<QLabel *>())
            texts << l->text();
        // Closing comes after the texts are collected and lets the action behind the dialog go on.
        found->reject();
        return texts;
    }
    static bool anyStartsWith(const QStringList &texts, const QString &start)
    {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const QString &t) { return t.startsWith(start); });
    }
    std::optional<DistanceUnit> storedUnit()
    {
        // Without this the provider could answer with the value it already holds, and a save that
        // never reached the server would look stored.
        container().invalidate(distanceUnitProvider);
        return runTask(state::future(container(), distanceUnitProvider));
    }
    QString shownText(const QString &name) const
    {
        // Takes the first visible label of that name, so with several cards it is the topmost
        // one's. An absent label, a hidden one and an empty one all give an empty string, which is
        // why the tests use isEmpty() for "not shown".
        for (QLabel *l : screen->findChildren<QLabel *>(name))
            if (l->isVisible())
                return l->text();
        return {};
    }
    // Waits for the screen's loads to end, then leaves it as the back button would.
    void closeScreen()
    {
        // Lets the question that follows the page's appearance start, so that the wait below sees
        // it. The wait also covers the automatic sync, so a failed attempt of this visit cannot
        // run into the next one.
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([&] {
            return !container().read(distanceUnitProvider).isLoading() &&
                   !container().read(syncedTripsProvider).isLoading() &&
                   !container().read(logbookAutoSyncProvider).isLoading() &&
                   !screen->isAskingForUnit();
        }));
        // The scope and its container live on, so the next open() is a second visit with whatever
        // the providers kept, not a fresh start.
        delete screen;
        screen = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool addTripShown() const
    {
        // The button may be missing altogether, which counts as not shown.
        auto *add = screen->findChild<QPushButton *>(QStringLiteral("addTrip"));
        return add && add->isVisible();
    }
};

TEST_F(LogbookScreenTest, ListsQueuedTripsFirstNewestFirstThenSyncedFromTheLastRow)
{
    const QString id = logbookId();
    runTask(sheet->appendTrip(id, trip("s1", 0, 10)));
    runTask(sheet->appendTrip(id, trip("s2", 10, 40)));
    const QList<LogbookTrip> synced = runTask(state::future(container(), syncedTripsProvider));
    // The two queued trips are passed straight to listedTrips and are never put into the store, so
    // the page opened below shows the synced ones alone. q2 is both later in the list and created
    // 10 ms after q1.
    const QList<ListedTrip> listed =
        listedTrips(synced, {trip("q1", 40, 50, TripType::personal), trip("q2", 50, 50)});
    QStringList order;
    for (const ListedTrip &t : listed)
        order << t.trip.id + (t.queued ? "*" : "");
    EXPECT_EQ(order, QStringList({"q2*", "q1*", "s2", "s1"}));

    open();
    waitUntil([&] { return cards().size() == 2; });
    EXPECT_EQ(cardIds(), QStringList({"s2", "s1"}));
    // The topmost card is s2, from 10 to 40, hence 30 km.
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
    // This drops both faults, so the one on appends has to be set again before the lists are read.
    // Without it the queued trips could sync and lose their mark.
    server.clearFaults();
    server.addFault({QByteArray(), QStringLiteral(":append"), 100, {}, 503});
    // The failed load is kept until the provider is invalidated. Reading again succeeds with no
    // synced trips and leaves the two queued ones.
    container().invalidate(syncedTripsProvider);
    waitUntil([&] { return cards().size() == 2; });
    EXPECT_EQ(cardIds(), QStringList({"q2", "q1"}));
    for (QFrame *card : cards()) {
        EXPECT_TRUE(card->property("queued").toBool());
        auto *edit = card->findChild<QToolButton *>(QStringLiteral("edit"));
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(edit->toolTip(), QStringLiteral("Can't edit until this trip has synced"));
        // The label is looked for inside each card, since shownText would be content with one
        // marked card.
        ASSERT_NE(card->findChild<QLabel *>(QStringLiteral("pendingSync")), nullptr);
    }
    auto *business = screen->findChild<QWidget *>(QStringLiteral("businessTile"));
    auto *personal = screen->findChild<QWidget *>(QStringLiteral("personalTile"));
    // Queued trips count in the summary: q2 gives 80 - 50 = 30 km business and q1 gives 10 km
    // personal, so the shares are 30 of 40 and 10 of 40.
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
    // With no trips the summary is not built at all, so looking for a hidden widget would not be
    // enough.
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
    // The last argument says whether the trip is queued and so selects the sheet or the file. A
    // declined question has to leave both cards.
    runTask(screen->confirmAndDeleteTrip(trip("s1", 0, 10), false));
    EXPECT_EQ(cardIds().size(), 2);

    answerDelete = true;
    runTask(screen->confirmAndDeleteTrip(trip("s1", 0, 10), false));
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    EXPECT_FALSE(cardIds().contains("s1"));
    // The card's disappearance alone could come from the list. The extra batch update shows that
    // the sheet itself was changed.
    EXPECT_GT(server.countOf("sheets.spreadsheets.batchUpdate"), writesBefore);

    runTask(store->add(id, trip("q9", 99, 100)));
    // The trip was added to the file without the screen's knowledge, so the pending list must be
    // read again before its card can appear.
    container().invalidate(pendingTripsProvider);
    waitUntil([&] { return cardIds().contains("q9"); });
    // Counted anew, because the deletion above has already raised the number. A queued trip is
    // removed from the file alone, so this count must not move.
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
    // The second download finds "Vehicle Logbook.xlsx" taken and is saved as "Vehicle Logbook
    // (2).xlsx".
    runTask(screen->downloadLogbook());
    const QString downloads = shell::FileSaver::downloadsFolder();
    EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/Vehicle Logbook.xlsx")));
    EXPECT_TRUE(QFile::exists(downloads + QStringLiteral("/Vehicle Logbook (2).xlsx")));
    ASSERT_NE(shell::SnackMessage::current(screen->window()), nullptr);
    EXPECT_EQ(shell::SnackMessage::current(screen->window())->text(), kSavedToDownloads);
    // An empty file would pass the exists() check, so the size is looked at as well.
    EXPECT_FALSE(QFile(downloads + QStringLiteral("/Vehicle Logbook.xlsx")).size() == 0);

    server.addFault({QByteArray(), QStringLiteral("/export"), 100, {}, 503});
    // Started detached because the failed download waits for its error dialog, which this test has
    // to find and close itself.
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
    // The next free name would have been number 3, so its absence shows that the failed export
    // left no file behind.
    EXPECT_FALSE(QFile::exists(downloads + QStringLiteral("/Vehicle Logbook (3).xlsx")));
}

TEST_F(LogbookScreenTest, TheUnitQuestionStartsFromTheRegionAndIsAskedOnceUntilAnswered)
{
    const QString id = logbookId();
    open();
    // No unit stored: the first visit asks, once, with kilometres for a device without region.
    ASSERT_TRUE(waitUntil([&] { return unitAsked.size() == 1 && !screen->isAskingForUnit(); }));
    EXPECT_EQ(unitAsked.first(), DistanceUnit::kilometres);

    struct Case
    {
        std::optional<QString> region;
        DistanceUnit offered;
    };
    const QList<Case> cases = {
        {QStringLiteral("GB"), DistanceUnit::miles},
        {QStringLiteral("DE"), DistanceUnit::kilometres},
        {QStringLiteral("BU"), DistanceUnit::miles}, // withdrawn code of MM
        {QStringLiteral("US"), DistanceUnit::miles},
        {std::nullopt, DistanceUnit::kilometres},
    };
    // As no case gives an answer, no unit is stored between them, and the region alone decides
    // what each question offers.
    for (const Case &c : cases) {
        region = c.region;
        unitAsked.clear();
        // runTask is enough here, since the replaced dialog answers by itself after its short
        // wait.
        runTask(screen->chooseDistanceUnit());
        ASSERT_EQ(unitAsked.size(), 1);
        EXPECT_EQ(unitAsked.first(), c.offered) << c.region.value_or("none").toStdString();
    }

    // Never two questions at once; the answer is stored, the totals are labelled with it, and
    // the reloaded unit asks nothing more.
    region = QStringLiteral("GB");
    unitAnswer = DistanceUnit::miles;
    unitAsked.clear();
    // Both calls are launched before the first answer can arrive, as the fake dialog takes 20 ms.
    // The second call finds a question open and must not ask its own.
    shell::launchDetached(screen->chooseDistanceUnit());
    shell::launchDetached(screen->chooseDistanceUnit());
    ASSERT_TRUE(waitUntil([&] { return !screen->isAskingForUnit(); }));
    EXPECT_EQ(unitAsked.size(), 1);
    EXPECT_EQ(storedUnit(), DistanceUnit::miles);
    const auto labelledInMiles = [&] {
        int labelled = 0;
        // Covers four rows from the "Totals" label on: rows 11 to 14 in a logbook without trips.
        // The two distance rows carry the unit and the label and percentage rows do not, hence 2.
        for (int r = totalsRow(id); r <= totalsRow(id) + 3; ++r)
            labelled += text(id, r, 1).endsWith(QStringLiteral(" (mi)"));
        return labelled;
    };
    EXPECT_EQ(labelledInMiles(), 2);
    runTask(sheet->appendTrip(id, trip("s1", 0, 10)));
    container().invalidate(syncedTripsProvider);
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    // The trip was written as 0 to 10 and is shown with the same numbers, now in miles.
    EXPECT_EQ(shownText("readings"), QStringLiteral("0.0 → 10.0 mi (10.0 mi)"));
    EXPECT_EQ(unitAsked.size(), 1);
    // The stored unit is where a change starts.
    region = QStringLiteral("DE");
    unitAnswer.reset();
    // The region DE would offer kilometres, so getting miles shows that the stored unit takes
    // precedence. The empty answer leaves it stored.
    runTask(screen->chooseDistanceUnit());
    EXPECT_EQ(unitAsked.last(), DistanceUnit::miles);
}

TEST_F(LogbookScreenTest, AUnitThatCouldNotBeSavedIsSaidAndAskedForAgainNextTime)
{
    logbookId();
    open();
    // The question of the first visit has to be over, otherwise the call below would meet an open
    // one and not ask.
    ASSERT_TRUE(waitUntil([&] { return unitAsked.size() == 1 && !screen->isAskingForUnit(); }));
    server.addFault({"PATCH", QStringLiteral("/files/"), 100, {}, 503});
    unitAnswer = DistanceUnit::miles;
    shell::launchDetached(screen->chooseDistanceUnit());
    const QStringList texts = takeDialogTexts();
    EXPECT_TRUE(anyStartsWith(texts, QStringLiteral("Couldn't save the distance unit: ")))
        << texts.join(" | ").toStdString();
    // The faults are lifted before the unit is read, so the empty result means that nothing was
    // stored and not that the server was failing.
    server.clearFaults();
    EXPECT_EQ(storedUnit(), std::nullopt);

    // The next visit asks again.
    delete screen;
    screen = nullptr;
    unitAsked.clear();
    // An empty answer for the next visit, so the question is counted without another save.
    unitAnswer.reset();
    open();
    EXPECT_TRUE(waitUntil([&] { return unitAsked.size() == 1 && !screen->isAskingForUnit(); }));
}

TEST_F(LogbookScreenTest, ResetEmptiesTheSheetTheQueueAndTheUnitAndAFailureShowsWhatIsLeft)
{
    const QString id = logbookId();
    // With a unit stored, opening the page asks nothing. The single question expected at the end
    // can therefore only come from the reset.
    runTask(storeDistanceUnit(container(), DistanceUnit::miles));
    runTask(sheet->appendTrip(id, trip("s1", 0, 10)));
    runTask(sheet->appendTrip(id, trip("s2", 10, 40)));
    runTask(store->add(id, trip("q1", 40, 50)));
    // A trip queued for a different spreadsheet. The queue file is shared, and a reset may empty
    // only its own logbook's part.
    runTask(store->add(QStringLiteral("another-sheet"), trip("x1", 1, 2)));
    // The sheet takes no rows, so the queued trip stays queued.
    const fakegoogle::Fault noAppends{QByteArray(), QStringLiteral(":append"), 1000, {}, 503};
    server.addFault(noAppends);
    open();
    // Two synced cards and one queued.
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 3; }));

    answerReset = false;
    runTask(screen->confirmAndResetLogbook());
    EXPECT_EQ(cards().size(), 3);

    // Offline: nothing is cleared and the list stays as it was.
    answerReset = true;
    // Faults on the three clearing and updating calls, so the reset cannot get through whichever
    // of them it uses.
    server.addFault({QByteArray(), QStringLiteral(":batchUpdate"), 100, {}, 503});
    server.addFault({QByteArray(), QStringLiteral(":batchClear"), 100, {}, 503});
    server.addFault({QByteArray(), QStringLiteral(":clear"), 100, {}, 503});
    shell::launchDetached(screen->confirmAndResetLogbook());
    QStringList texts = takeDialogTexts();
    EXPECT_TRUE(anyStartsWith(texts, QStringLiteral("Couldn't reset the logbook: ")))
        << texts.join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 3; }));
    server.clearFaults();
    // clearFaults also removed the block on appends. It has to stand again, or q1 could sync and
    // the next step would no longer show a queued trip.
    server.addFault(noAppends);

    // Part-way: the sheet is emptied but the unit cannot be forgotten; the lists read again.
    server.addFault({"PATCH", QStringLiteral("/files/"), 100, {}, 503});
    shell::launchDetached(screen->confirmAndResetLogbook());
    texts = takeDialogTexts();
    EXPECT_TRUE(anyStartsWith(texts, QStringLiteral("Couldn't reset the logbook: ")));
    // Only q1 is left: the sheet was emptied before the unit failed, and the queue had not been
    // touched. The lists must show this half-done state and not the three cards from before.
    ASSERT_TRUE(waitUntil([&] { return cardIds() == QStringList({"q1"}); }))
        << cardIds().join(",").toStdString();
    server.clearFaults();
    server.addFault(noAppends);

    // No fault stands in the way of the reset now, so no error dialog opens and the task can be
    // awaited directly.
    runTask(screen->confirmAndResetLogbook());
    ASSERT_TRUE(waitUntil([&] { return !shownText("noTrips").isEmpty(); }));
    EXPECT_TRUE(runTask(store->load(id)).isEmpty());
    EXPECT_EQ(runTask(store->load(QStringLiteral("another-sheet"))).size(), 1);
    EXPECT_EQ(storedUnit(), std::nullopt);
    // With the unit gone the question comes back.
    EXPECT_TRUE(waitUntil([&] { return unitAsked.size() == 1 && !screen->isAskingForUnit(); }));
}

TEST_F(LogbookScreenTest, ALongLogbookMakesItsCardsAPageAtATime)
{
    // Three full pages of trips, 5 km each, with "0" as the oldest.
    QList<LogbookTrip> synced;
    for (int i = 0; i < 3 * LogbookScreen::kCardsPerPage; ++i)
        synced.append(trip(QString::number(i), i * 10, i * 10 + 5));
    std::vector<state::Override> overrides;
    overrides.push_back(syncedTripsProvider.overrideWithValue(synced));
    overrides.push_back(pendingTripsProvider.overrideWithValue(QList<LogbookTrip>{}));
    overrides.push_back(logbookAutoSyncProvider.overrideWithValue(false));
    overrides.push_back(distanceUnitProvider.overrideWithValue(
        std::optional<DistanceUnit>(DistanceUnit::kilometres)));
    // Takes the place of the scope from SetUp, which is possible because no screen is open yet.
    // Lists, sync and unit are given as fixed values, so this test needs no logbook on the server.
    scope = std::make_unique<state::ProviderScope>(state::ContainerOptions{},
                                                   std::move(overrides));
    open();
    // Counts the cards that exist, visible or not, unlike cards(), because the point is how many
    // widgets were made.
    const auto made = [&] { return screen->findChildren<QFrame *>(QStringLiteral("trip")).size(); };
    ASSERT_TRUE(waitUntil([&] { return made() > 0; }));
    EXPECT_EQ(made(), LogbookScreen::kCardsPerPage);
    auto *scroll = screen->findChild<QScrollArea *>();
    // Each jump to the end asks for more cards, and the maximum is read anew because the list has
    // grown. The limit of 10 rounds ends the loop if no more cards come, and the check below then
    // fails.
    for (int i = 0; i < 10 && made() < synced.size(); ++i) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(made(), synced.size());
    // Newest first, all of them.
    const QList<QFrame *> all = screen->findChildren<QFrame *>(QStringLiteral("trip"));
    // The first trip in the sheet comes last on the page.
    EXPECT_EQ(all.last()->property("tripId").toString(), QStringLiteral("0"));
}

TEST_F(LogbookScreenTest, AFailedFirstLoadIsReadAgainWhenTheScreenOpensAgain)
{
    const QString id = logbookId();
    runTask(sheet->appendTrip(id, trip("s1", 0, 10)));
    // The fault holds for one read, so the second visit succeeds without clearFaults.
    server.addFault({"GET", QStringLiteral("/values/"), 1, {}, 503});
    open();
    ASSERT_TRUE(waitUntil([&] { return !shownText("loadError").isEmpty(); }));
    EXPECT_TRUE(shownText("loadError").startsWith(QStringLiteral("Couldn't load trips: ")));
    // While the trips could not be read, adding one is not offered. The button returns after the
    // load that works.
    EXPECT_FALSE(addTripShown());
    closeScreen();

    open(); // the server answers now
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    EXPECT_EQ(cardIds(), QStringList({"s1"}));
    EXPECT_TRUE(shownText("loadError").isEmpty());
    // Waited for separately, as the button may appear later than the card.
    EXPECT_TRUE(waitUntil([&] { return addTripShown(); }));
}

TEST_F(LogbookScreenTest, ATripQueuedOfflineSyncsWhenTheScreenOpensAgain)
{
    const QString id = logbookId();
    runTask(store->add(id, trip("q1", 0, 10)));
    server.addFault({QByteArray(), QStringLiteral(":append"), 100, {}, 503});
    open();
    ASSERT_TRUE(waitUntil([&] { return cards().size() == 1; }));
    EXPECT_TRUE(cards().first()->property("queued").toBool());
    // Waits for the automatic sync too, so its failed attempt is finished before the queue is
    // checked. The trip must still be in the file afterwards.
    closeScreen();
    EXPECT_EQ(runTask(store->load(id)).size(), 1);

    server.clearFaults(); // back online
    const int appends = server.countOf(QStringLiteral("sheets.spreadsheets.values.append"));
    open();
    // The count is 1 before and after the sync, so the wait also needs the card to have lost its
    // queued mark.
    ASSERT_TRUE(waitUntil([&] {
        return cards().size() == 1 && !cards().first()->property("queued").toBool();
    }));
    // Exactly one more append: the trip was sent once and did not end up in the sheet twice.
    EXPECT_EQ(server.countOf(QStringLiteral("sheets.spreadsheets.values.append")), appends + 1);
    EXPECT_TRUE(runTask(store->load(id)).isEmpty());
    EXPECT_TRUE(shownText("pendingSync").isEmpty());
}

} // namespace
