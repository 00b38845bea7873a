// The logbook providers and the not-synced prompt, over the fake Google server.
#include "LogbookFixture.h"

#include <logbook/LogbookProviders.h>
#include <logbook/SyncPrompt.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <workspace/WorkspaceProviders.h>

#include <state/ProviderScope.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

using namespace logbook;
using namespace logbooktest;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// The providers run in a real scope whose overrides lead them to the fake server's gateways and to
// the fixture's queue file. A prompt is a task that waits for a button, so a test starts it, finds
// the dialog among the open windows, presses a button and awaits the task last. Awaiting it first
// would wait for a press that can't come. True lets the action go ahead and false stops it.
class SyncPromptTest : public LogbookFixture
{
protected:
    std::unique_ptr<state::ProviderScope> scope;
    QWidget *screen = nullptr;

    void SetUp() override
    {
        std::vector<state::Override> overrides;
        overrides.push_back(workspace::liveGatewaysProvider.overrideWithValue(gateways));
        overrides.push_back(workspace::workspaceProvider.overrideWithValue(project));
        overrides.push_back(pendingTripStoreProvider.overrideWithValue(store));
        overrides.push_back(shell::cloudAuthProvider.overrideWithValue(nullptr));
        overrides.push_back(shell::regionConfigProvider.overrideWithValue(std::nullopt));
        scope = std::make_unique<state::ProviderScope>(state::ContainerOptions{},
                                                       std::move(overrides));
        screen = new QWidget;
        scope->setContent(screen);
        scope->resize(600, 400);
        scope->show();
    }
    void TearDown() override
    {
        // The scope was given the fixture's gateways and store, so it is destroyed before the base
        // class cleans up.
        scope.reset();
        LogbookFixture::TearDown();
    }

    state::ProviderContainer &container() { return scope->container(); }
    QString logbookId()
    {
        // The provider gives an optional id. It is used without a check, so these tests rely on
        // the fake server finding or creating a logbook.
        return *runTask(state::future(container(), logbookSpreadsheetIdProvider));
    }
    QList<LogbookTrip> pending()
    {
        return runTask(state::future(container(), pendingTripsProvider));
    }
    void queue(const QStringList &ids)
    {
        const QString id = logbookId();
        double start = 0;
        for (const QString &trip : ids) {
            // The loop variable hides the helper function of the same name, hence the full
            // qualification. The trips join up in steps of 5: 0 to 5, then 5 to 10.
            runTask(store->add(id, logbooktest::trip(trip, start, start + 5)));
            start += 5;
        }
        // The trips went into the store directly, which the provider may not have noticed.
        // Dropping its value and reading it again makes the prompt count the new trips.
        container().invalidate(pendingTripsProvider);
        pending();
    }

    // Keeps looking until a visible dialog has this title, and gives null if none turns up in
    // time, so callers assert on the result. Hidden dialogs are passed over because one that has
    // been closed can stay in the window list for a while.
    shell::AppDialog *openDialog(const QString &title)
    {
        shell::AppDialog *found = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<shell::AppDialog *>(w);
                    d && d->isVisible() && d->windowTitle() == title)
                    found = d;
            return found != nullptr;
        });
        return found;
    }
    void press(shell::AppDialog *dialog, const QString &label)
    {
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == label) {
                b->click();
                // Leaves the loop at once, since the click may close the dialog that owns the
                // remaining buttons.
                return;
            }
        ADD_FAILURE() << "no button " << label.toStdString();
    }
};

TEST_F(SyncPromptTest, TheProvidersFindTheLogbookAndItsTripsAndTheAutoSyncMovesTheQueue)
{
    const QString id = logbookId();
    EXPECT_EQ(runTask(state::future(container(), logbookSpreadsheetIdProvider)), id);
    EXPECT_EQ(runTask(state::future(container(), syncedTripsProvider)), QList<LogbookTrip>());
    queue({"a", "b"});
    EXPECT_EQ(pending().size(), 2);

    EXPECT_TRUE(runTask(state::future(container(), logbookAutoSyncProvider)));
    // This provider was read as empty above and isn't invalidated here, so the sync itself has to
    // refresh it. The same goes for the pending trips.
    EXPECT_EQ(runTask(state::future(container(), syncedTripsProvider)).size(), 2);
    EXPECT_EQ(pending().size(), 0);
    // The logbook was looked up several times, yet one file was created.
    EXPECT_EQ(server.countOf("drive.files.create"), 1);

    // The distance unit is stored on the logbook spreadsheet.
    EXPECT_EQ(runTask(state::future(container(), distanceUnitProvider)), std::nullopt);
    runTask(storeDistanceUnit(container(), DistanceUnit::miles));
    // The unit was read as unset before, so storing it must also renew the provider's value.
    EXPECT_EQ(runTask(state::future(container(), distanceUnitProvider)), DistanceUnit::miles);
    EXPECT_EQ(server.drive().file(id)->appProperties.value("kqrpLogbookUnit"), "miles");
}

TEST_F(SyncPromptTest, WithNothingQueuedTheActionGoesAhead)
{
    logbookId();
    pending();
    // No dialog is answered here, so the task can finish only if the prompt opens none.
    EXPECT_TRUE(runTask(ensurePendingTripsSynced(screen, "download")));
}

TEST_F(SyncPromptTest, TheTitleCountsTheQueuedTrips)
{
    EXPECT_EQ(notSyncedTitle(1), QStringLiteral("1 trip not yet synced"));
    EXPECT_EQ(notSyncedTitle(2), QStringLiteral("2 trips not yet synced"));
    queue({"a"});
    auto prompt = ensurePendingTripsSynced(screen, "download");
    shell::AppDialog *dialog = openDialog("1 trip not yet synced");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->findChild<QLabel *>() != nullptr);
    press(dialog, "Continue anyway");
    EXPECT_TRUE(runTask(std::move(prompt)));

    // "Continue anyway" left "a" in the queue, so with "b" added the next title counts two.
    queue({"b"});
    auto again = ensurePendingTripsSynced(screen, "download");
    dialog = openDialog("2 trips not yet synced");
    ASSERT_TRUE(dialog);
    press(dialog, "Cancel");
    EXPECT_FALSE(runTask(std::move(again)));
}

TEST_F(SyncPromptTest, SyncNowOnlineEmptiesTheQueueAndGoesOn)
{
    queue({"a", "b"});
    auto prompt = ensurePendingTripsSynced(screen, "download");
    shell::AppDialog *dialog = openDialog("2 trips not yet synced");
    ASSERT_TRUE(dialog);
    press(dialog, "Sync now");
    EXPECT_TRUE(runTask(std::move(prompt)));
    EXPECT_EQ(pending().size(), 0);
    EXPECT_EQ(runTask(state::future(container(), syncedTripsProvider)).size(), 2);
    // Closed dialogs may still be listed, so the check is that none is visible. It covers the
    // progress dialog as well as the prompt.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<shell::AppDialog *>(w)) {
            EXPECT_FALSE(d->isVisible()) << d->windowTitle().toStdString();
        }
    }
}

TEST_F(SyncPromptTest, SyncNowOfflineSaysSoAndAsksAgain)
{
    queue({"a"});
    // Refuses up to 100 appends with a 503, enough to outlast a sync that tries more than once.
    server.addFault({QByteArray(), QStringLiteral(":append"), 100, {}, 503});
    auto prompt = ensurePendingTripsSynced(screen, "download");
    shell::AppDialog *dialog = openDialog("1 trip not yet synced");
    ASSERT_TRUE(dialog);
    press(dialog, "Sync now");
    // The message is polled for because the failed sync has to finish before it appears.
    ASSERT_TRUE(waitUntil([&] {
        shell::SnackMessage *snack = shell::SnackMessage::current(screen->window());
        return snack && snack->text() == kStillOfflineMessage;
    }));
    // The same prompt task asks again under the same title, as the trip is still queued. It ends
    // when this second dialog is answered.
    shell::AppDialog *second = openDialog("1 trip not yet synced");
    ASSERT_TRUE(second);
    // The "Syncing…" dialog is gone.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<shell::AppDialog *>(w); d && d != second) {
            EXPECT_FALSE(d->isVisible());
        }
    }
    press(second, "Cancel");
    EXPECT_FALSE(runTask(std::move(prompt)));
    EXPECT_EQ(pending().size(), 1);
}

TEST_F(SyncPromptTest, TheDialogsSayWhatTheyMustSay)
{
    EXPECT_EQ(notSyncedText("download"),
              QStringLiteral("These were saved on this device but haven't reached the spreadsheet "
                             "yet — they won't show up in what you download until they sync."));
    // The builder returns a plain pointer. Holding it in a unique_ptr deletes the dialog here,
    // before the screen goes.
    std::unique_ptr<shell::AppDialog> syncing(shell::buildBlockingProgressDialog(screen, kSyncingMessage));
    // The user must not be able to close this dialog while a sync is running.
    EXPECT_FALSE(syncing->isDismissible());
    bool saysSyncing = false;
    for (QLabel *label : syncing->findChildren<QLabel *>())
        saysSyncing = saysSyncing || label->text() == QStringLiteral("Syncing…");
    EXPECT_TRUE(saysSyncing);
}

} // namespace
