// The trip editor over the fake Google server: its checks, the confirmation, and where a saved
// trip goes (the sheet, else the queue file, else nowhere with the error shown).
#include "LogbookFixture.h"

#include <logbook/LogbookProviders.h>
#include <logbook/TripEditorScreen.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <workspace/WorkspaceProviders.h>

#include <state/ProviderScope.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace logbook;
using namespace logbooktest;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// An editor is opened on a container that talks to the fake server, its fields are filled by
// object name, and save() is awaited like any task. The pop-ups are replaced by functions handed
// to the editor: the one for the confirmation records the question in asked and replies with
// answer. The saved signal is counted in savedCount, so a test can tell a finished save from one
// that kept the page open. Where the trip went is then read back from the sheet or the queue file.
class TripEditorTest : public LogbookFixture
{
protected:
    std::unique_ptr<state::ProviderScope> scope;
    QStringList asked;
    bool answer = true;
    int savedCount = 0;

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
    }
    void TearDown() override
    {
        scope.reset();
        // Objects given to deleteLater go when their event is handled. Sending those events now
        // keeps such widgets from living on into the base class's cleanup or the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LogbookFixture::TearDown();
    }
    state::ProviderContainer &container() { return scope->container(); }
    QString logbookId()
    {
        return *runTask(state::future(container(), logbookSpreadsheetIdProvider));
    }
    TripEditorScreen *open(std::optional<LogbookTrip> trip = std::nullopt,
                           std::optional<double> start = std::nullopt)
    {
        TripEditorScreen::Dialogs dialogs;
        // The text is taken by value because a coroutine can outlive the caller's argument. The
        // function reads this when it runs, so a test can change answer between two saves on the
        // same editor.
        dialogs.confirm = [this](QWidget *, QString text) -> QCoro::Task<bool> {
            asked << text;
            co_return answer;
        };
        auto *editor = new TripEditorScreen(container(), trip, start, dialogs);
        // Passing the editor as the context ends the connection when the editor is destroyed.
        QObject::connect(editor, &TripEditorScreen::saved, editor, [this] { ++savedCount; });
        scope->setContent(editor);
        scope->show();
        return editor;
    }
    // The fields are found by object name, and the result isn't checked: renaming one in the
    // screen would crash these tests.
    static void fill(TripEditorScreen *e, const QString &start, const QString &finish,
                     const QString &description)
    {
        e->findChild<QLineEdit *>("start")->setText(start);
        e->findChild<QLineEdit *>("finish")->setText(finish);
        e->findChild<QPlainTextEdit *>("description")->setPlainText(description);
    }
};

TEST_F(TripEditorTest, TheChecksComeInOrderAndNoKeepsEveryField)
{
    logbookId();
    struct Case
    {
        QString start, finish, description, error;
    };
    // The third case breaks two rules, finish below start and no description, and must show the
    // odometer error, which proves the order. The last shows that a description of spaces counts
    // as empty.
    const QList<Case> cases = {
        {"", "200", "x", "Enter both odometer readings."},
        {"abc", "200", "x", "Enter both odometer readings."},
        {"200", "150", "", "Finish odometer must be the same or higher than start."},
        {"100", "200", "   ", "Add a short description of the trip."},
    };
    TripEditorScreen *e = open();
    for (const Case &c : cases) {
        fill(e, c.start, c.finish, c.description);
        runTask(e->save());
        EXPECT_EQ(e->errorText(), c.error) << c.start.toStdString();
    }
    // The confirmation must not come up while a check fails.
    EXPECT_TRUE(asked.isEmpty());

    answer = false;
    // Equal readings are allowed, so 100 to 100 passes the checks and asks about 0.0 km.
    fill(e, " 100 ", "100", "Depot run");
    runTask(e->save());
    EXPECT_EQ(asked, QStringList{"You traveled 0.0 km for Business. Is this correct?"});
    EXPECT_TRUE(e->errorText().isEmpty());
    // After a No the field keeps the spaces as typed: the reading is trimmed for the number and
    // not in the field.
    EXPECT_EQ(e->findChild<QLineEdit *>("start")->text(), " 100 ");
    EXPECT_EQ(e->findChild<QPlainTextEdit *>("description")->toPlainText(), "Depot run");
    EXPECT_TRUE(e->findChild<QPushButton *>("save")->isEnabled());
    EXPECT_EQ(savedCount, 0);

    answer = true;
    fill(e, " 12345.5 ", "12400", "Depot run");
    runTask(e->save());
    EXPECT_EQ(savedCount, 1);
    const QList<LogbookTrip> rows = runTask(sheet->readTrips(logbookId()));
    // One row, so the save that was declined wrote nothing.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].startOdometer, 12345.5);
}

TEST_F(TripEditorTest, ANewTripTheSheetRefusesIsQueuedOnceAndAnUnwritableQueueKeepsThePage)
{
    const QString id = logbookId();
    // Refuses up to 100 appends, so the sheet stays out of reach for the whole test.
    server.addFault({QByteArray(), QStringLiteral(":append"), 100, {}, 503});
    TripEditorScreen *e = open(std::nullopt, 40.0);
    EXPECT_EQ(e->findChild<QLineEdit *>("start")->text(), "40.0");
    fill(e, "40", "55", "Client meeting");
    runTask(e->save());
    // A trip that went to the queue file counts as saved.
    EXPECT_EQ(savedCount, 1);
    ASSERT_EQ(runTask(store->load(id)).size(), 1);

    // The queue file's folder is gone: nothing may claim the trip was saved.
    auto broken = std::make_shared<PendingTripStore>(QStringLiteral("/proc/no-such/queue.json"));
    std::vector<state::Override> overrides;
    overrides.push_back(pendingTripStoreProvider.overrideWithValue(broken));
    // The child replaces just the store and takes the rest from the outer container, including the
    // gateways whose appends are still refused. Sheet and queue now both fail.
    state::ProviderContainer child(container(), std::move(overrides));
    auto *e2 = new TripEditorScreen(child, std::nullopt, std::nullopt,
                                    {[](QWidget *, QString) -> QCoro::Task<bool> { co_return true; }, {}});
    QObject::connect(e2, &TripEditorScreen::saved, e2, [this] { ++savedCount; });
    fill(e2, "55", "60", "Back home");
    runTask(e2->save());
    // Still 1 from the first editor: the second must not signal a save.
    EXPECT_EQ(savedCount, 1);
    EXPECT_TRUE(e2->errorText().startsWith("Couldn't save this trip: ")) << e2->errorText().toStdString();
    EXPECT_EQ(e2->findChild<QPlainTextEdit *>("description")->toPlainText(), "Back home");
    EXPECT_TRUE(e2->findChild<QPushButton *>("save")->isEnabled());
    // This editor was never handed to the scope, so it is deleted by hand, and before the child
    // container it works on goes out of scope.
    delete e2;
}

TEST_F(TripEditorTest, AnEditOfARowChangedElsewhereShowsTheConflictAndLeavesTheSheet)
{
    const QString id = logbookId();
    runTask(sheet->appendTrip(id, trip("t1", 0, 10)));
    const LogbookTrip opened = runTask(sheet->readTrips(id)).first();
    LogbookTrip changed = opened;
    changed.description = QStringLiteral("Changed elsewhere");
    // Takes the new trip together with the row as it was read, the basis for noticing a change
    // made in between.
    runTask(sheet->updateTrip(id, changed, opened));

    // The editor starts from the row as it was before the change, so its idea of the original no
    // longer matches the sheet.
    TripEditorScreen *e = open(opened);
    fill(e, "0", "12", "Mine");
    runTask(e->save());
    EXPECT_EQ(savedCount, 0);
    EXPECT_TRUE(e->errorText().startsWith("Couldn't save this trip: ")) << e->errorText().toStdString();
    // The other change has to survive; writing "Mine" over it would lose it silently.
    EXPECT_EQ(runTask(sheet->readTrips(id)).first().description, "Changed elsewhere");
}

TEST_F(TripEditorTest, AnAddWhoseAnswerIsLostIsOneRowAndThePickerRunsFrom2000ToTomorrow)
{
    const QString id = logbookId();
    fakegoogle::Fault lost;
    lost.pathContains = QStringLiteral(":append");
    // The row is written but the reply is lost. Neither a second append nor a copy in the queue
    // may follow, since either could make the trip appear twice.
    lost.applyThenDrop = true;
    server.addFault(lost);
    TripEditorScreen *e = open();
    fill(e, "100", "140", "Feed run");
    runTask(e->save());
    EXPECT_EQ(savedCount, 1);
    EXPECT_EQ(runTask(sheet->readTrips(id)).size(), 1);
    EXPECT_TRUE(runTask(store->load(id)).isEmpty());

    // The date picker's bounds: 1 January 2000 to a day from now; a cancelled pick keeps the
    // date.
    QDateTime first, last;
    TripEditorScreen::Dialogs dialogs;
    dialogs.confirm = [](QWidget *, QString) -> QCoro::Task<bool> { co_return true; };
    // Stands in for the date picker: it notes the bounds it was given and returns no date, as a
    // cancelled pick does. The middle date is ignored.
    dialogs.pickDate = [&first, &last](QWidget *, QDateTime from, QDateTime, QDateTime to)
        -> QCoro::Task<std::optional<QDate>> {
        first = from;
        last = to;
        co_return std::nullopt;
    };
    // Not placed in the scope, so it is deleted by hand at the end.
    auto *picker = new TripEditorScreen(container(), std::nullopt, std::nullopt, dialogs);
    const QDateTime before = picker->date();
    const QDateTime now = QDateTime::currentDateTime();
    runTask(picker->pickDate());
    EXPECT_EQ(first.date(), QDate(2000, 1, 1));
    // A day across a clock change lasts 23 or 25 hours, while addSecs counts elapsed time. The two
    // limits leave room for that and for the moment between reading the clock and opening the
    // picker.
    EXPECT_GE(last, now.addSecs(23 * 3600));
    EXPECT_LE(last, now.addSecs(25 * 3600));
    EXPECT_EQ(picker->date(), before);
    delete picker;
}

} // namespace
