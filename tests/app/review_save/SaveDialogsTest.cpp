/*
 * Checks how a saved receipt is filed in Drive and how the dialogs around a save behave, with no
 * network. FlakyDrive sits in front of a demo Drive, fails moves or renames on request and counts
 * the calls. PlacementRig builds the folders and the uploaded file on it, and hands out services
 * whose callbacks write back into the rig. A placement test arms the failures, runs the coroutine
 * to its end with runTask, then reads the counters, the log and the year folder. The dialog tests
 * need no Drive: they open dialogs on a host widget and work them through their buttons and
 * methods.
 */
#include <review/save/FilePlacement.h>
#include <review/save/SaveDialogs.h>

#include <intake/delete/DeleteReceipt.h>
#include <shell/Errors.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/theme/Motion.h>
#include <shell/widgets/ProgressStepRow.h>
#include <testsupport/RunTask.h>
#include <workspace/demo/DemoDriveGateway.h>
#include <workspace/demo/DemoDriveStore.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace review;
using testsupport::runTask;
using testsupport::waitUntil;
using workspace::ReceiptEntry;

namespace {

// The date, merchant and amount here make up the filed name expected below, "10-07-2024 - Ace -
// 45.00.jpg", so a change must be carried into that text.
ReceiptEntry entry()
{
    ReceiptEntry e;
    e.rowId = "r1";
    e.date = QDate(2024, 7, 10);
    e.merchant = "Ace";
    e.amount = 45;
    e.category = "Food";
    e.items = {"bolts", "nuts"};
    e.deductions = {{QString(), 5}};
    return e;
}

// A demo Drive whose moves can fail: before doing anything, or after moving (the answer lost).
class FlakyDrive : public workspace::DemoDriveGateway
{
public:
    using DemoDriveGateway::DemoDriveGateway;
    // Number of coming moves that throw. A failing call uses one up, so 2 means two failures and
    // then success.
    int failMoves = 0;
    // With a failure due, the move is done first and the error thrown afterwards.
    bool moveLandsAnyway = false;
    int moves = 0;
    int renames = 0;
    QCoro::Task<void> moveReplacingParents(QString fileId, QString parent,
                                           std::optional<QString> name) override
    {
        // Counted before the outcome is decided, so failed attempts are included.
        ++moves;
        if (failMoves > 0) {
            --failMoves;
            if (moveLandsAnyway)
                co_await DemoDriveGateway::moveReplacingParents(fileId, parent, name);
            throw shell::TransportError(QStringLiteral("Connection closed"));
        }
        co_await DemoDriveGateway::moveReplacingParents(fileId, parent, name);
    }
    // Unlike failMoves this stays on until it is reset, and the file keeps its name.
    bool failRenames = false;
    QCoro::Task<void> renameFile(QString fileId, QString name) override
    {
        ++renames;
        if (failRenames)
            throw shell::ApiError(500, QStringLiteral("Backend Error"));
        co_await DemoDriveGateway::renameFile(fileId, name);
    }
};

struct PlacementRig
{
    std::shared_ptr<FlakyDrive> drive =
        std::make_shared<FlakyDrive>(std::make_shared<workspace::DemoDriveStore>());
    workspace::AppWorkspace ws;
    QString fileId;
    // The delays the placement asked for, in order. Nothing really waits, so the 2 and 4 second
    // pauses cost the tests no time.
    QList<std::chrono::milliseconds> waits;
    QStringList log;
    int processedRefreshes = 0;

    // The folders are created through the drive itself, so the ids kept in ws are ids the demo
    // store knows. The file starts in the inbox folder, which makes a successful placement visible
    // as a change of folder.
    PlacementRig()
    {
        ws.subfolderIds.insert("Receipts To Be Processed",
                               runTask(drive->findOrCreateFolder("Receipts To Be Processed", "root")));
        ws.subfolderIds.insert("Processed Receipts",
                               runTask(drive->findOrCreateFolder("Processed Receipts", "root")));
        fileId = runTask(drive->uploadFile("bytes", "scan.jpg", "image/jpeg",
                                           ws.subfolderIds.value("Receipts To Be Processed")));
    }
    // The callbacks point back at the rig, so it must outlive the services and the task that uses
    // them.
    intake::ReceiptDeleteServices services(bool withWorkspace = true)
    {
        intake::ReceiptDeleteServices s;
        s.drive = drive;
        // Copied when services() is called. A later change to ws is seen only by services made
        // after it.
        const auto w = ws;
        s.workspace = [w, withWorkspace] {
            return withWorkspace ? std::optional<workspace::AppWorkspace>(w) : std::nullopt;
        };
        s.regionConfig = [] { return std::optional<shell::RegionConfig>(shell::RegionConfig{}); };
        s.refreshProcessedCount = [this] { ++processedRefreshes; };
        s.log = [this](const QString &line) { log.append(line); };
        return s;
    }
    FilePlacementOptions options()
    {
        FilePlacementOptions o;
        o.sleep = [this](std::chrono::milliseconds d) -> QCoro::Task<void> {
            waits.append(d);
            co_return;
        };
        return o;
    }
    // Looks the year folder up without creating it, so an empty list means either no folder or a
    // folder with nothing in it.
    QStringList namesInYear()
    {
        const auto year = runTask(drive->findFolder("2024", ws.subfolderIds.value("Processed Receipts")));
        QStringList names;
        if (year)
            for (const auto &item : runTask(drive->listFilesInFolder(*year, workspace::DriveListOrder::name, false)))
                names.append(item.name);
        return names;
    }
};

} // namespace

// Three attempts are the limit, with 2000 ms and 4000 ms between them and no wait after the last.
// In the lost-answer case the one move throws although the file has arrived; finding it there
// counts as success, so there is one move and no wait.
TEST(FilePlacement, MovesRetriesAndCountsALostMove)
{
    struct Case
    {
        const char *name;
        int failMoves;
        bool lands;
        bool ok;
        int moves;
        QList<std::chrono::milliseconds> waits;
    };
    using std::chrono::milliseconds;
    const std::vector<Case> cases = {
        {"first try", 0, false, true, 1, {}},
        {"two failures then through", 2, false, true, 3, {milliseconds(2000), milliseconds(4000)}},
        {"three failures give up", 3, false, false, 3, {milliseconds(2000), milliseconds(4000)}},
        {"a lost answer counts when the file is there", 1, true, true, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case starts the counters, waits and log from nothing.
        PlacementRig rig;
        rig.drive->failMoves = c.failMoves;
        rig.drive->moveLandsAnyway = c.lands;
        const FilePlacementResult result =
            runTask(placeReceiptFile(rig.services(), entry(), rig.fileId, false, rig.options()));
        EXPECT_EQ(result.ok, c.ok);
        // Failure or success, the result carries the id and the name the file had in the inbox.
        // The new name is checked in the year folder instead.
        EXPECT_EQ(result.fileId, rig.fileId);
        EXPECT_EQ(result.fileName, "scan.jpg");
        EXPECT_EQ(rig.drive->moves, c.moves);
        EXPECT_EQ(rig.waits, c.waits);
        EXPECT_EQ(rig.processedRefreshes, c.ok ? 1 : 0);
        if (c.ok) {
            EXPECT_EQ(rig.namesInYear(), QStringList({"10-07-2024 - Ace - 45.00.jpg"}));
            EXPECT_FALSE(result.error);
        } else {
            EXPECT_TRUE(rig.namesInYear().isEmpty());
            EXPECT_TRUE(result.error->contains("Connection closed"));
            EXPECT_TRUE(rig.log.last().contains("move to Processed failed after retries"));
        }
    }
}

// Tries a missing workspace first, then a workspace without the Processed folder's id. Neither may
// reach the Drive, so the move count is still 0 after both.
TEST(FilePlacement, NoWorkspaceOrFolderIsAFailureNotASuccess)
{
    PlacementRig rig;
    FilePlacementResult result =
        runTask(placeReceiptFile(rig.services(false), entry(), rig.fileId, false, rig.options()));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error);
    // services() is called again below because the earlier services hold their own copy of the
    // workspace.
    rig.ws.subfolderIds.remove("Processed Receipts");
    result = runTask(placeReceiptFile(rig.services(), entry(), rig.fileId, false, rig.options()));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(rig.drive->moves, 0);
}

// Of the first three calls one renames: the second name already has the prefix and the third is
// empty, so the count stays at 1.
TEST(FilePlacement, AFlaggedFileIsNeverFlaggedTwice)
{
    PlacementRig rig;
    runTask(flagSavedInboxFile(rig.services(), rig.fileId, "scan.jpg"));
    EXPECT_EQ(runTask(rig.drive->getFileName(rig.fileId)), "⚠ ALREADY SAVED — scan.jpg");
    runTask(flagSavedInboxFile(rig.services(), rig.fileId, "⚠ ALREADY SAVED — scan.jpg"));
    runTask(flagSavedInboxFile(rig.services(), rig.fileId, ""));
    EXPECT_EQ(rig.drive->renames, 1);
    // A failing rename is logged, never raised.
    rig.drive->failRenames = true;
    // The id need not exist, because the rename throws before the demo Drive is asked.
    runTask(flagSavedInboxFile(rig.services(), "other", "other.jpg"));
    ASSERT_FALSE(rig.log.isEmpty());
    EXPECT_TRUE(rig.log.last().startsWith("Flagging file=other for manual review failed: "));
}

// ---- the dialogs ----

TEST(SaveDialogs, SummaryRowsOfAPendingSaveAndOfASavedSplit)
{
    PendingSave pending;
    pending.merchant = "Ace";
    pending.date = "10/07/2024";
    // The price before deductions: 50 less the deduction of 5 gives the net 45 shown as the total
    // price.
    pending.total = 50;
    pending.deductions = {{QString(), 5}};
    pending.netAmount = 45;
    pending.items = {"bolts"};
    pending.currencySymbol = "£";
    pending.categories = "Food";
    // The order counts, as the lists are compared whole. A deduction without a name keeps its
    // label with nothing after the dash.
    const QList<std::pair<QString, QString>> expected = {
        {"Merchant", "Ace"}, {"Date", "10/07/2024"},   {"Price", "£50.00"},
        {"Deduction — ", "-£5.00"}, {"Total price", "£45.00"}, {"Items", "bolts"},
        {"Category", "Food"}};
    EXPECT_EQ(summaryRows(pending), expected);

    ReceiptEntry split = entry();
    split.deductions.clear();
    split.category.clear();
    // The two shares add up to the entry's amount of 45.
    split.categorySplits = {{"Food", 20}, {"Fuel", 25}};
    shell::RegionConfig config;
    config.currencySymbol = "€";
    const PendingSave saved = pendingOfEntry(split, config);
    EXPECT_FALSE(saved.singleCategory);
    EXPECT_EQ(saved.categories, "Food (€20.00), Fuel (€25.00)");
    EXPECT_EQ(saved.date, "10/07/2024");
    const auto rows = summaryRows(saved);
    EXPECT_EQ(rows.size(), 5); // no "Total price" for a split
}

TEST(SaveDialogs, ProgressFollowsTheStepAndIgnoresEscape)
{
    ReceiptFormControllers controllers;
    ReceiptFormInputs inputs;
    inputs.controllers = &controllers;
    ReceiptFormModel model(inputs);
    model.start();
    QWidget host;
    host.show();
    auto *dialog = new SaveProgressDialog(&host, model.pendingSave(), &model);
    dialog->open();
    // Before the first step every step is pending.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog->steps()->row(i)->state(), shell::StepState::pending);
    // Jumps straight to the third of four steps: the rows before it must turn done and the row
    // after it stay pending, though the earlier steps were not set one by one.
    model.setSaveStep(shell::SaveStep::updatingLists);
    EXPECT_EQ(dialog->steps()->row(1)->state(), shell::StepState::done);
    EXPECT_EQ(dialog->steps()->row(2)->state(), shell::StepState::inProgress);
    EXPECT_EQ(dialog->steps()->row(3)->state(), shell::StepState::pending);
    // QDialog turns Escape into reject(), so both ways in are tried while the save is still
    // running.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    // Deleted by hand because it refuses to close, and before the model it was given goes out of
    // scope.
    delete dialog;
    controllers.dispose();
}

TEST(SaveDialogs, SavedCountsDownAndClosesItself)
{
    // A setting shared by the whole process, so it is put back at the end for the tests that
    // follow.
    shell::setReducedMotion(true);
    QWidget host;
    host.show();
    SaveDialogTimings timings;
    // Ten ticks of 5 ms stand for the ten seconds shown.
    timings.countdownTickMs = 5;
    auto *dialog = new SavedDialog(&host, entry(), shell::RegionConfig{}, timings);
    EXPECT_EQ(dialog->countdownText(), "Continuing in 10\u2009s…");
    QPointer<SavedDialog> guard(dialog);
    bool closed = false;
    QObject::connect(dialog, &QDialog::finished, [&closed] { closed = true; });
    dialog->open();
    EXPECT_TRUE(dialog->timerRunning());
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    // The tick that finds 1 second left closes the dialog instead of counting on, so 0 is not
    // reached.
    EXPECT_EQ(dialog->secondsLeft(), 1);
    EXPECT_FALSE(dialog->timerRunning());
    EXPECT_FALSE(dialog->isVisible());
    delete dialog;

    // "Continue" closes at once and stops the timer.
    timings.countdownTickMs = 60000;
    auto *again = new SavedDialog(&host, entry(), shell::RegionConfig{}, timings);
    again->open();
    again->continueButton()->click();
    EXPECT_FALSE(again->isVisible());
    EXPECT_FALSE(again->timerRunning());
    EXPECT_EQ(again->secondsLeft(), 10);
    delete again;
    shell::setReducedMotion(false);
}

TEST(SaveDialogs, MoveFailedRetryShowsTheNewErrorThenClosesWithTheResult)
{
    QWidget host;
    host.show();
    int calls = 0;
    // The first call reports an error and the second succeeds, which takes the dialog through both
    // outcomes of a retry.
    MoveFailedDialog::RetryAction retry = [&calls]() -> QCoro::Task<FilePlacementResult> {
        FilePlacementResult r;
        r.fileId = "f";
        if (++calls == 1) {
            r.error = "quota exceeded";
            co_return r;
        }
        r.ok = true;
        co_return r;
    };
    auto *dialog = new MoveFailedDialog(&host, "$", entry(), "timeout", retry, "scan.jpg", "");
    dialog->open();
    EXPECT_FALSE(dialog->isRetrying());
    EXPECT_EQ(dialog->errorShown(), "timeout");
    EXPECT_TRUE(dialog->footLine()->text().startsWith("The spreadsheet entry stays either way"));
    // Set by hand to look at the state during a retry, which runTask(dialog->retry()) would pass
    // through before returning.
    dialog->setRetrying(true);
    EXPECT_EQ(dialog->footLine()->text(), "Retrying…");
    EXPECT_FALSE(dialog->cancelButton()->isEnabled());
    dialog->setRetrying(false);

    runTask(dialog->retry());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->errorShown(), "quota exceeded");
    EXPECT_TRUE(dialog->retryButton()->isEnabled());
    runTask(dialog->retry());
    EXPECT_FALSE(dialog->isVisible());
    // The successful placement is handed on as the dialog's result, for whoever opened it to use.
    ASSERT_TRUE(dialog->result());
    EXPECT_TRUE(dialog->result()->ok);
    delete dialog;
}

TEST(SaveDialogs, StepErrorSaysWhetherTheRowsAreKept)
{
    QWidget host;
    const auto error = std::make_exception_ptr(std::runtime_error("boom"));
    for (const bool written : {false, true}) {
        std::unique_ptr<shell::AppDialog> dialog(
            buildStepErrorDialog(&host, error, "Save", "trace", written));
        // The label is found by its object name, so the name is part of what the dialog must keep.
        auto *note = dialog->findChild<QLabel *>("stepErrorNote");
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text(), written ? kRowsKeptNote : kNothingLostNote);
        EXPECT_EQ(dialog->windowTitle(), "Save failed");
        EXPECT_FALSE(dialog->isDismissible());
    }
}
