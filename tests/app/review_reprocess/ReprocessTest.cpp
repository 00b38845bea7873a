// A saved income with two linked expenses, reprocessed and deleted over the live Drive and
// Sheets gateways against the fake Google server; the edit list's order and reloads; and the
// save, the delete and the Rubbish restore with each of their writes faulted in turn.

#include <fakegoogle/FakeGoogleServer.h>
#include <fakegoogle/FaultSweep.h>
#include <http/SocketHttpTransport.h>
#include <intake/ProcessedFileNaming.h>
#include <intake/delete/RubbishRestoreScreen.h>
#include <review/reprocess/EditReceiptsListScreen.h>
#include <review/reprocess/ReprocessOperations.h>
#include <review/reprocess/ReprocessReceiptScreen.h>
#include <review/form/ReceiptFormControllers.h>
#include <review/form/ReceiptFormRules.h>
#include <review/save/SaveDialogs.h>
#include <review/save/SaveFlow.h>
#include <workspace/ReferenceListsService.h>
#include <shell/Async.h>
#include <shell/theme/Motion.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/cashbook/TextColumns.h>
#include <workspace/cashbook/YearTabs.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

using namespace review;
using testsupport::runTask;
using testsupport::waitUntil;
using workspace::ReceiptEntry;

namespace {

// The year starts in July, so 10 August 2024 belongs to the year that begins in July 2024, and 3
// July 2025 already to the next one.
shell::RegionConfig region()
{
    shell::RegionConfig config;
    config.financialYearStartMonth = 7;
    config.currencySymbol = QStringLiteral("£");
    return config;
}

QCoro::Task<std::optional<shell::RegionConfig>> fixedRegion()
{
    co_return std::optional<shell::RegionConfig>(region());
}

// Only an expense gets a category; an income's stays empty. The createdAt is the same for every
// entry, so a test that needs an order by the date added has to set its own times.
ReceiptEntry entry(QString id, QDate date, QString merchant, double amount,
                   shell::ReceiptType type = shell::ReceiptType::expense)
{
    ReceiptEntry e;
    e.rowId = std::move(id);
    e.date = date;
    e.merchant = std::move(merchant);
    e.amount = amount;
    e.type = type;
    e.category = type == shell::ReceiptType::expense ? QStringLiteral("Food") : QString();
    e.createdAt = QDateTime(QDate(2024, 8, 1), QTime(9, 0));
    return e;
}

// Builds a whole workspace on the fake server through the real gateways, so the tests can compare
// what the server holds afterwards. The order of the members matters: the server comes first
// because the gateways take its root URL, and the cashbook comes after sheets, on which it is
// built, and so is destroyed before it.
class ReprocessTest : public ::testing::Test
{
protected:
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    std::shared_ptr<workspace::RestDriveGateway> drive =
        std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    std::shared_ptr<workspace::RestSpreadsheetGateway> sheets =
        std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
    std::shared_ptr<workspace::CashbookService> cashbook;
    workspace::AppWorkspace ws;
    QStringList log;
    const QDate date{2024, 8, 10};
    QString tab;
    QString fileId;
    QString yearFolder;
    // What the refile and delete operations are given: the saved income, the tab its row is in and
    // the linked expenses found for it.
    ReprocessRecord record;

    // The order is fixed by what each step needs: folders, then the spreadsheets, then the file,
    // then the rows, and last the lookup of the linked expenses, which has to find those rows in
    // the sheet.
    void SetUp() override
    {
        shell::setReducedMotion(true);
        const QString root = server.drive().rootFolderId();
        ws.rootFolderId = runTask(drive->findOrCreateFolder("Brindlecourt", root));
        for (const char *name : {"Receipts To Be Processed", "Processed Receipts", "Rubbish"})
            ws.subfolderIds.insert(QString::fromUtf8(name),
                                   runTask(drive->findOrCreateFolder(QString::fromUtf8(name),
                                                                     ws.rootFolderId)));
        ws.referenceListsSpreadsheetId = runTask(sheets->createSpreadsheet(
            {"Categories", "MerchantList", "Units"}, "Reference Lists"));
        // A heading and the two categories that the expense rows below use.
        runTask(sheets->writeBlock(ws.referenceListsSpreadsheetId, 1, 1, "Categories",
                                   {workspace::textRow({"Category Name"}),
                                    workspace::textRow({"Food"}), workspace::textRow({"Fuel"})}));
        ws.spreadsheetId = runTask(sheets->createSpreadsheet({}, "Brindlecourt"));
        runTask(sheets->renameTabToInvoices(
            runTask(sheets->listTabs(ws.spreadsheetId)).first().second, ws.spreadsheetId));
        workspace::CashbookTimings timings;
        // One millisecond keeps the tests with lost answers from sitting through a real retry
        // delay.
        timings.lostResponseRetryDelay = std::chrono::milliseconds(1);
        cashbook = std::make_shared<workspace::CashbookService>(
            *sheets, [](QString, QString) { return fixedRegion(); }, timings);
        tab = workspace::yearTabName(date, region());

        // An income of 300 with two linked expenses, its file filed under its processed name.
        yearFolder = runTask(drive->findOrCreateFolder(
            intake::processedYearFolderName(date, region()), ws.subfolderIds.value("Processed Receipts")));
        ReceiptEntry income = entry("income-1", date, "Acme Ltd", 300, shell::ReceiptType::income);
        // The file needs an id before the income can refer to it, so it is uploaded under a
        // placeholder name and renamed once the entry is complete. The id outlives the rename,
        // which is why the tests find the file by fileId throughout.
        fileId = runTask(drive->uploadFile("bytes", "placeholder.jpg", "image/jpeg", yearFolder));
        income.processedFileId = fileId;
        income.sourceFileId = fileId;
        income.linkedReceiptGroupId = QStringLiteral("group-1");
        runTask(drive->renameFile(fileId, intake::formatProcessedFileName(income, "x.jpg", false)));
        // The two expenses share the income's group id and belong to the receipt. The other-1 row
        // has no group, so it has to survive every reprocess and delete and shows when too much
        // was removed.
        ReceiptEntry fuel = entry("linked-1", date, "Acme Ltd", 40);
        fuel.category = QStringLiteral("Fuel");
        fuel.linkedReceiptGroupId = income.linkedReceiptGroupId;
        ReceiptEntry food = entry("linked-2", date, "Acme Ltd", 15.5);
        food.linkedReceiptGroupId = income.linkedReceiptGroupId;
        ReceiptEntry other = entry("other-1", date, "Corner Shop", 9);
        for (const ReceiptEntry &e : {income, fuel, food, other})
            runTask(cashbook->appendEntry(e, ws.referenceListsSpreadsheetId, region(),
                                          ws.spreadsheetId));
        // The record holds what an opened receipt would: the lookup gets the income's own row id
        // beside the group, and its answer is the two expenses without the income itself.
        record.saved = income;
        record.sourceTab = tab;
        record.linked = runTask(cashbook->findLinkedExpenses(
            date, income.rowId, "group-1", ws.referenceListsSpreadsheetId, ws.spreadsheetId,
            region()));
    }

    void TearDown() override
    {
        shell::setReducedMotion(false);
        // A violation noted by the fake server fails the test even when all of the test's own
        // checks have passed.
        EXPECT_TRUE(server.violations().isEmpty())
            << server.violations().join('\n').toStdString();
    }

    // Takes a copy of ws, so services made earlier don't see a later change to the workspace.
    ReprocessServices services()
    {
        ReprocessServices s;
        s.drive = drive;
        s.cashbook = cashbook;
        const workspace::AppWorkspace w = ws;
        s.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return std::optional<workspace::AppWorkspace>(w);
        };
        s.regionConfig = [] { return fixedRegion(); };
        s.log = [this](const QString &line) { log.append(line); };
        return s;
    }

    bool sawDialog = false;
    // Finds a visible dialog among the top-level windows, since the screens open theirs without
    // handing them to the test. A find is remembered in sawDialog, so a dialog that has closed
    // since still counts as seen. Returns null when none is open.
    QDialog *openDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) {
                sawDialog = true;
                return d;
            }
        return nullptr;
    }
    // Starts the restore without waiting for it: the restore may open a dialog, and the test must
    // stay free to answer it.
    static void launchRestore(intake::RubbishRestoreScreen &screen)
    {
        shell::launchDetached(screen.restoreSelected(), QStringLiteral("test restore"));
    }

    // Reads the rows back through the cashbook in the order it gives them. The tests compare the
    // whole list, so a missing, extra or misplaced row shows up.
    QStringList rowIdsIn(const QString &year)
    {
        QStringList ids;
        for (const ReceiptEntry &e : runTask(cashbook->readEntries(
                 year, ws.referenceListsSpreadsheetId, region(), ws.spreadsheetId)))
            ids.append(e.rowId);
        return ids;
    }

    // The saved income as it would be saved again, with its own row id and group so that it can't
    // be taken for the old one. The file id carries over, so both entries speak of the same file.
    ReceiptEntry corrected(QDate newDate, double amount)
    {
        ReceiptEntry e = record.saved;
        e.rowId = QStringLiteral("income-2");
        e.date = newDate;
        e.amount = amount;
        e.linkedReceiptGroupId = QStringLiteral("group-2");
        return e;
    }
};

TEST_F(ReprocessTest, TheLinkedExpensesOfTheOpenedIncomeAreFoundInSheetOrder)
{
    ASSERT_EQ(record.linked.size(), 2);
    EXPECT_EQ(record.linked.at(0).rowId, "linked-1");
    EXPECT_EQ(record.linked.at(1).rowId, "linked-2");
}

TEST_F(ReprocessTest, ANewAmountRenamesTheFileInPlaceAndRemovesTheThreeOldRows)
{
    const ReceiptEntry updated = corrected(date, 320);
    const QString before = server.drive().file(fileId)->name;
    const FilePlacementResult result = runTask(
        refileReprocessedReceipt(services(), std::make_shared<OldRowRemoval>(), record, updated));
    ASSERT_TRUE(result.ok) << result.error.value_or(QString()).toStdString();
    // The result carries the name the file had before, which is the one flagNeedsReview would put
    // its prefix on. The new name is read from the server.
    EXPECT_EQ(result.fileName, before);
    EXPECT_EQ(server.drive().file(fileId)->name,
              intake::formatProcessedFileName(updated, before, false));
    EXPECT_EQ(server.drive().file(fileId)->parents, QStringList{yearFolder});
    // The corrected income is not appended in this test, so with the three old rows gone just
    // other-1 is left.
    EXPECT_EQ(rowIdsIn(tab), QStringList{"other-1"});
}

TEST_F(ReprocessTest, ADateInTheNextYearMovesTheFileIntoThatYearsFolder)
{
    const QDate next(2025, 7, 3);
    const ReceiptEntry updated = corrected(next, 300);
    const FilePlacementResult result = runTask(
        refileReprocessedReceipt(services(), std::make_shared<OldRowRemoval>(), record, updated));
    ASSERT_TRUE(result.ok);
    // This call would create the folder if it were missing, so it proves nothing alone; the
    // comparison of the file's parents below shows that the move took place.
    const QString nextFolder = runTask(drive->findOrCreateFolder(
        intake::processedYearFolderName(next, region()), ws.subfolderIds.value("Processed Receipts")));
    EXPECT_NE(nextFolder, yearFolder);
    EXPECT_EQ(server.drive().file(fileId)->parents, QStringList{nextFolder});
    // The old rows are removed from the tab they were saved in, although the new date belongs to
    // another year.
    EXPECT_EQ(rowIdsIn(tab), QStringList{"other-1"});
}

TEST_F(ReprocessTest, ARetryAfterTheSecondOldRowFailedFinishesWithoutFailingOnTheFirst)
{
    const ReceiptEntry updated = corrected(date, 320);
    // Both attempts get this same object. It carries what the first one finished over to the
    // second, so the row that is already gone doesn't count as an error.
    auto removal = std::make_shared<OldRowRemoval>();
    // The first delete goes through; the second is refused.
    server.addFault({"POST", QStringLiteral(":batchUpdate"), 1, {}, 400, false, false, 1});
    const FilePlacementResult failed =
        runTask(refileReprocessedReceipt(services(), removal, record, updated));
    ASSERT_FALSE(failed.ok);
    EXPECT_TRUE(log.join('\n').contains("Reprocess: file placement/old-row removal failed — "));
    // The name is there in spite of the failure, so the caller can still flag the file.
    EXPECT_FALSE(failed.fileName.isEmpty());
    // The income's row goes first and the linked ones follow in their order; the first refusal
    // ends the round, so linked-2 was not tried.
    EXPECT_EQ(rowIdsIn(tab), (QStringList{"linked-1", "linked-2", "other-1"}));

    server.clearFaults();
    const FilePlacementResult retried =
        runTask(refileReprocessedReceipt(services(), removal, record, updated));
    ASSERT_TRUE(retried.ok) << retried.error.value_or(QString()).toStdString();
    EXPECT_EQ(rowIdsIn(tab), QStringList{"other-1"});
    // Finished, so the file keeps its new name without the flag.
    EXPECT_FALSE(server.drive().file(fileId)->name.startsWith(kNeedsReviewPrefix));
}

TEST_F(ReprocessTest, ADeleteWhoseAnswerWasLostCountsAsDoneOnTheRetry)
{
    auto removal = std::make_shared<OldRowRemoval>();
    const ReceiptEntry updated = corrected(date, 320);
    // Here the delete is carried out but its answer never arrives. The caller sees a failure
    // although the row is gone, and the retry has to accept the missing row as done.
    server.addFault({"POST", QStringLiteral(":batchUpdate"), 1, {}, 0, false, true, 0});
    const FilePlacementResult failed =
        runTask(refileReprocessedReceipt(services(), removal, record, updated));
    ASSERT_FALSE(failed.ok);
    server.clearFaults();
    const FilePlacementResult retried =
        runTask(refileReprocessedReceipt(services(), removal, record, updated));
    ASSERT_TRUE(retried.ok) << retried.error.value_or(QString()).toStdString();
    EXPECT_EQ(rowIdsIn(tab), QStringList{"other-1"});
}

TEST_F(ReprocessTest, AFailingMoveLeavesTheRowsAndTheFlagPrefixesThePreviousNameOnce)
{
    const ReceiptEntry updated = corrected(date, 320);
    const QString before = server.drive().file(fileId)->name;
    // The address part holds the file's id, so just a change to this one file is refused.
    server.addFault({"PATCH", QStringLiteral("/files/") + fileId, 1, {}, 400});
    const FilePlacementResult failed = runTask(
        refileReprocessedReceipt(services(), std::make_shared<OldRowRemoval>(), record, updated));
    ASSERT_FALSE(failed.ok);
    EXPECT_EQ(failed.fileName, before);
    // All four rows are still there, because the file is placed before any old row is removed. A
    // failed placement therefore never costs data in the sheet.
    EXPECT_EQ(rowIdsIn(tab), (QStringList{"income-1", "linked-1", "linked-2", "other-1"}));
    server.clearFaults();
    runTask(flagNeedsReview(services(), failed.fileId, failed.fileName));
    EXPECT_EQ(server.drive().file(fileId)->name, kNeedsReviewPrefix + before);
    // A name that already has the prefix is passed in and comes out unchanged, so flagging again
    // after another failure doesn't pile up prefixes.
    runTask(flagNeedsReview(services(), failed.fileId, kNeedsReviewPrefix + before));
    EXPECT_EQ(server.drive().file(fileId)->name, kNeedsReviewPrefix + before);
    // Nothing to flag without a name.
    runTask(flagNeedsReview(services(), failed.fileId, QString()));
    EXPECT_EQ(server.drive().file(fileId)->name, kNeedsReviewPrefix + before);
}

TEST_F(ReprocessTest, WithoutAWorkspaceNothingIsTouched)
{
    ReprocessServices s = services();
    s.workspace = []() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return std::nullopt;
    };
    // The setup has sent requests of its own, so the test compares counts. An equal count proves
    // that the missing workspace is noticed before anything goes out.
    const int before = int(server.requests().size());
    const FilePlacementResult result = runTask(refileReprocessedReceipt(
        s, std::make_shared<OldRowRemoval>(), record, corrected(date, 1)));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, kWorkspaceNotResolved);
    // With no name in the result, a later flagNeedsReview has nothing to do.
    EXPECT_EQ(result.fileName, QString());
    EXPECT_EQ(int(server.requests().size()), before);
}

TEST_F(ReprocessTest, DeletingRemovesTheThreeRowsAndMovesTheFileToRubbish)
{
    auto removal = std::make_shared<OldRowRemoval>();
    // Two deletes pass and the third is refused: income-1 and linked-1 go, linked-2 stays.
    server.addFault({"POST", QStringLiteral(":batchUpdate"), 1, {}, 400, false, false, 2});
    // A failed delete throws, unlike the refile, which reports its failure in the result.
    EXPECT_THROW(runTask(deleteSavedReceipt(services(), removal, record)), std::exception);
    // The rows before the failing one stay deleted; the file has not moved.
    EXPECT_EQ(rowIdsIn(tab), (QStringList{"linked-2", "other-1"}));
    // The file moves only after the last row is gone, so a delete that stopped midway still has
    // its file in the year's folder.
    EXPECT_EQ(server.drive().file(fileId)->parents, QStringList{yearFolder});
    server.clearFaults();
    const DeleteOutcome outcome = runTask(deleteSavedReceipt(services(), removal, record));
    EXPECT_EQ(rowIdsIn(tab), QStringList{"other-1"});
    EXPECT_TRUE(outcome.fileMoved);
    EXPECT_EQ(server.drive().file(fileId)->parents,
              QStringList{ws.subfolderIds.value("Rubbish")});
    // The text says "rows" although the second attempt had just linked-2 left to remove: the
    // outcome speaks of the whole receipt and not of the last attempt.
    EXPECT_EQ(receiptDeletedText(outcome),
              "The spreadsheet rows were removed and the file moved to Rubbish.");
}

TEST(ReprocessTexts, TheConfirmationNamesTheLinkedEntries)
{
    ReceiptEntry fuel = entry("a", QDate(2024, 8, 1), "X", 40);
    fuel.category = QStringLiteral("Fuel");
    ReceiptEntry food = entry("b", QDate(2024, 8, 1), "X", 15.5);
    EXPECT_EQ(deleteConfirmTitle(0), "Delete this receipt?");
    EXPECT_EQ(deleteConfirmTitle(2), "Delete this receipt and its linked expenses?");
    EXPECT_EQ(deleteConfirmText({}, region()),
              "The spreadsheet row will be removed and the file moved to Rubbish. This can't be "
              "undone from here.");
    EXPECT_EQ(deleteConfirmText({fuel, food}, region()),
              "This will also delete 2 linked expense entries:\n• Fuel: £40.00\n• Food: £15.50"
              "\n\nThe spreadsheet rows will be removed and the file moved to Rubbish. This "
              "can't be undone from here.");
    // Without a region the amounts fall back to the dollar sign. One linked expense makes "entry"
    // singular, but "rows" stays plural because the receipt's own row goes too.
    EXPECT_EQ(deleteConfirmText({fuel}, std::nullopt),
              "This will also delete 1 linked expense entry:\n• Fuel: $40.00"
              "\n\nThe spreadsheet rows will be removed and the file moved to Rubbish. This "
              "can't be undone from here.");
    struct Case
    {
        // In order: whether the file was moved, whether there was one at all, and how many rows
        // were removed.
        DeleteOutcome outcome;
        const char *text;
    };
    for (const Case &c : {Case{{true, true, 1}, "The spreadsheet row was removed and the file "
                                                "moved to Rubbish."},
                          Case{{false, false, 1}, "The spreadsheet row was removed; this receipt "
                                                  "had no file to move."},
                          Case{{false, true, 3}, "The spreadsheet rows were removed; the file "
                                                 "stays where it was, as there is no \"Rubbish\" "
                                                 "folder."}})
        EXPECT_EQ(receiptDeletedText(c.outcome), QString::fromUtf8(c.text));
}

TEST(ReceiptListOrder, FourSortsWithTiesByRowIdInTheSameDirection)
{
    const QDateTime t1(QDate(2024, 8, 1), QTime(9, 0));
    const QDateTime t2(QDate(2024, 8, 2), QTime(9, 0));
    // Ties on the date added follow the direction: r1 and r2 share t1, so oldest first gives r1,
    // r2, r3 and newest first gives r3, r2, r1. By name, r2 and r3 differ only in case, so they
    // stay in the order of the list both ways, before Zed when ascending and after it when
    // descending.
    ReceiptEntry a = entry("r2", QDate(2024, 8, 1), "apple", 1);
    a.createdAt = t1;
    ReceiptEntry b = entry("r1", QDate(2024, 8, 1), "Zed", 2);
    b.createdAt = t1;
    ReceiptEntry c = entry("r3", QDate(2024, 8, 1), "Apple", 3);
    c.createdAt = t2;
    const QList<ReceiptEntry> records{a, b, c};
    auto ids = [](const QList<ReceiptEntry> &list) {
        QStringList out;
        for (const ReceiptEntry &e : list)
            out.append(e.rowId);
        return out;
    };
    struct Case
    {
        ReceiptListSort sort;
        QStringList order;
    };
    // apple and Apple are equal names and keep their order.
    for (const Case &k : {Case{ReceiptListSort::nameAscending, {"r2", "r3", "r1"}},
                          Case{ReceiptListSort::nameDescending, {"r1", "r2", "r3"}},
                          Case{ReceiptListSort::addedOldestFirst, {"r1", "r2", "r3"}},
                          Case{ReceiptListSort::addedNewestFirst, {"r3", "r2", "r1"}}})
        EXPECT_EQ(ids(sortReceipts(records, k.sort)), k.order) << receiptListSortLabel(k.sort).toStdString();
    // An entry without a merchant gets a placeholder in its title, and without a region its amount
    // again shows the dollar sign.
    ReceiptEntry blank = entry("r9", QDate(2024, 8, 1), "", 7);
    EXPECT_EQ(receiptListTitle(blank, std::nullopt), "(no merchant) — $7.00");
    EXPECT_EQ(receiptListTitle(a, region()), "apple — £1.00");
}

TEST_F(ReprocessTest, TheListReloadsTheYearOnlyWhenTheReprocessScreenSaysTrue)
{
    EditReceiptsListServices s;
    s.cashbook = cashbook;
    const workspace::AppWorkspace w = ws;
    s.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return std::optional<workspace::AppWorkspace>(w);
    };
    s.regionConfig = [] { return fixedRegion(); };
    bool answer = false;
    QString openedTab;
    // Stands for the reprocess screen. It reads answer when it is called, so the test can change
    // what the next visit reports: true for a changed receipt, false for one left as it was.
    s.openReceipt = [&](ReceiptEntry, QString t) -> QCoro::Task<bool> {
        openedTab = t;
        co_return answer;
    };
    EditReceiptsListScreen screen(s, {});
    ASSERT_TRUE(waitUntil([&] { return screen.financialYears().has_value(); }));
    EXPECT_EQ(*screen.financialYears(), QStringList{tab});
    screen.setSort(ReceiptListSort::nameAscending);
    runTask(screen.loadYear(tab));
    EXPECT_EQ(screen.titleText(), tab);
    ASSERT_EQ(screen.rowTitles().size(), 4);
    // The three Acme Ltd rows tie by name and keep the order of the sheet, so the income comes
    // first.
    EXPECT_EQ(screen.rowTitles().first(), "Acme Ltd — £300.00");
    EXPECT_EQ(screen.yearLoads(), 1);
    // A copy, because the reload after the second visit may replace the list it came from.
    const ReceiptEntry first = screen.shownRecords()->first();
    runTask(screen.openReceipt(first));
    EXPECT_EQ(openedTab, tab);
    // The first visit answered false, so the count of loads stays at 1; the true below takes it to
    // 2.
    EXPECT_EQ(screen.yearLoads(), 1);
    answer = true;
    runTask(screen.openReceipt(first));
    EXPECT_EQ(screen.yearLoads(), 2);
    // The reload keeps the order chosen before it.
    EXPECT_EQ(screen.sort(), ReceiptListSort::nameAscending);
    screen.backToChooser();
    EXPECT_EQ(screen.titleText(), "Edit Previously Entered Receipts");
}

TEST_F(ReprocessTest, TheYearViewShowsItsStatesAndTheSortMenuMarksTheOrderInForce)
{
    EditReceiptsListServices s;
    s.cashbook = cashbook;
    workspace::AppWorkspace w = ws;
    // Captures w by reference, unlike the other tests, so that the spreadsheet id can be spoiled
    // further down while the screen is alive.
    s.workspace = [&w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return std::optional<workspace::AppWorkspace>(w);
    };
    s.regionConfig = [] { return fixedRegion(); };
    EditReceiptsListScreen screen(s, {});
    screen.resize(520, 600);
    screen.show();
    EXPECT_TRUE(screen.isShowingSpinner());
    ASSERT_TRUE(waitUntil([&] { return screen.financialYears().has_value(); }));
    EXPECT_FALSE(screen.isShowingSpinner());
    EXPECT_EQ(screen.rowTitles(), QStringList{tab});

    // Launched and not awaited, because the spinner can only be seen while the load is still under
    // way.
    shell::launchDetached(screen.loadYear(tab), QStringLiteral("test year"));
    EXPECT_TRUE(screen.isShowingSpinner());
    ASSERT_TRUE(waitUntil([&] { return screen.yearLoads() == 1; }));
    EXPECT_FALSE(screen.isShowingSpinner());
    EXPECT_EQ(screen.rowTitles().size(), 4);

    // The menu: the four orders in their fixed order, the one in force filled.
    QMenu *menu = screen.sortButton()->menu();
    // popup returns at once, where exec would block the test until the menu closed.
    menu->popup(screen.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    QStringList labels;
    QList<bool> marks;
    QList<QWidget *> rows;
    for (QAction *action : menu->actions()) {
        // Each entry is a widget inside the menu, so the mark is read from the row widget's
        // property and the click further down goes to the row and not to the action.
        QWidget *row = qobject_cast<QWidgetAction *>(action)->defaultWidget();
        labels.append(action->text());
        marks.append(row->property("selected").toBool());
        rows.append(row);
    }
    EXPECT_EQ(labels, (QStringList{"Name (A → Z)", "Name (Z → A)", "Date Added (Oldest First)",
                                   "Date Added (Newest First)"}));
    // No order has been set yet, so the mark on the fourth row shows that newest first is the
    // order a visit starts with.
    EXPECT_EQ(marks, (QList<bool>{false, false, false, true}));
    ASSERT_TRUE(waitUntil([&] { return rows.at(1)->isVisible(); }));
    // Row 1 is "Name (Z → A)". The click has to set the order, close the menu and sort the list
    // that is already shown, which puts Corner Shop before Acme Ltd.
    QTest::mouseClick(rows.at(1), Qt::LeftButton);
    EXPECT_EQ(screen.sort(), ReceiptListSort::nameDescending);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(screen.rowTitles().first(), "Corner Shop — £9.00");

    // An empty year and one that cannot be read say so in place of the list; the order stays
    // for the visit.
    runTask(screen.loadYear(QStringLiteral("2019-2020")));
    EXPECT_EQ(screen.messageText(), "No receipts in 2019-2020.");
    EXPECT_TRUE(screen.rowTitles().isEmpty());
    w.spreadsheetId = QStringLiteral("no-such-spreadsheet");
    runTask(screen.loadYear(tab));
    EXPECT_TRUE(screen.messageText().startsWith("Couldn't load receipts: "))
        << screen.messageText().toStdString();
    // The spinner has to end after a failed load as well, or it would turn beside the message for
    // good.
    EXPECT_FALSE(screen.isShowingSpinner());
    EXPECT_EQ(screen.sort(), ReceiptListSort::nameDescending);
}

TEST_F(ReprocessTest, TheScreenOpensWithTheSavedValuesAndTheLinkedExpenses)
{
    ReprocessScreenServices s;
    const workspace::AppWorkspace w = ws;
    s.process.intake.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return std::optional<workspace::AppWorkspace>(w);
    };
    s.process.intake.regionConfig = [] { return fixedRegion(); };
    s.process.intake.drive = [d = drive] { return std::shared_ptr<workspace::DriveGateway>(d); };
    s.process.intake.log = [this](const QString &line) { log.append(line); };
    s.cashbook = cashbook;
    ReceiptEntry saved = record.saved;
    // These values are added to the entry in memory alone; the rows in the sheet stay as the
    // fixture wrote them.
    saved.deductions = {{QStringLiteral("Fees"), 5}};
    saved.items = {QStringLiteral("Coffee"), QStringLiteral("Milk")};
    saved.quantity = QStringLiteral("3 kg, 2 L");
    struct Case
    {
        const char *name;
        bool withFile;
    };
    for (const Case &c : {Case{"with file", true}, Case{"without file", false}}) {
        SCOPED_TRACE(c.name);
        ReceiptEntry opened = saved;
        if (!c.withFile)
            opened.processedFileId.reset();
        std::optional<bool> closedWith;
        ReprocessReceiptScreen screen(s, opened, tab, [&](bool r) { closedWith = r; });
        screen.resize(1000, 700);
        screen.show();
        // The linked lookup and the page load end independently of each other, so both are waited
        // for before anything is read.
        ASSERT_TRUE(waitUntil([&] { return !screen.isLoadingLinked() && !screen.isLoading(); }));
        ReceiptFormControllers *ctl = screen.controllers();
        // The form shows the total before deductions: the saved 300 plus the 5 of fees.
        EXPECT_EQ(ctl->total()->text(), "305.00");
        // The screen fills through the form's one pre-fill.
        ReceiptFormControllers expected;
        prefillFromEntry(expected, opened, region());
        // Pointers to members let one loop compare five fields with a second set of controllers
        // filled from the same entry; the name beside each tells which field differs.
        for (const auto &[what, field] :
             {std::pair{"merchant", &ReceiptFormControllers::merchant},
              std::pair{"date", &ReceiptFormControllers::date},
              std::pair{"total", &ReceiptFormControllers::total},
              std::pair{"tax", &ReceiptFormControllers::tax},
              std::pair{"notes", &ReceiptFormControllers::notes}})
            EXPECT_EQ((ctl->*field)()->text(), (expected.*field)()->text()) << what;
        // A comma and a space follow each item, the last one too.
        EXPECT_EQ(ctl->items()->text(), "Coffee, Milk, ");
        EXPECT_TRUE(ctl->trackQuantity());
        // "3 kg, 2 L" is split at the comma into two lines, and each line into a quantity and a
        // unit.
        ASSERT_EQ(ctl->quantityLines().size(), 2);
        EXPECT_EQ(ctl->quantityLines().at(1)->quantity()->text(), "2");
        EXPECT_EQ(ctl->quantityLines().at(1)->unit()->text(), "L");
        EXPECT_TRUE(ctl->taxEdited());
        EXPECT_EQ(screen.linkedExpenses().size(), 2);
        ASSERT_NE(screen.form(), nullptr);
        // Without a file only "Delete this receipt" is offered.
        EXPECT_EQ(screen.rescanButton() != nullptr, c.withFile);
        EXPECT_EQ(screen.layoutToggle() != nullptr, c.withFile);
        EXPECT_EQ(screen.textSizeControl() != nullptr, c.withFile);
        EXPECT_EQ(screen.peekButton() != nullptr, c.withFile);
        EXPECT_TRUE(screen.deleteButton()->isVisible());
        if (c.withFile) {
            // The placeholder bytes are no picture.
            EXPECT_EQ(screen.panel(), ReprocessReceiptScreen::Panel::message);
            EXPECT_EQ(screen.panelMessage(), "Couldn't read the receipt file.");
            EXPECT_FALSE(screen.rescanButton()->isEnabled());
        }
        const SaveHost host = screen.saveHost();
        // The receipt's own three rows are left out when duplicates are looked for; otherwise
        // saving it again would find its old self.
        EXPECT_EQ(host.excludedRowIds, (QSet<QString>{"income-1", "linked-1", "linked-2"}));
        EXPECT_FALSE(closedWith.has_value());
    }
}

TEST_F(ReprocessTest, AFailedLinkedLookupShowsRetryInPlaceOfTheForm)
{
    ReprocessScreenServices s;
    // Read by reference, so the retry meets a workspace where the first lookup got none.
    bool haveWorkspace = false;
    const workspace::AppWorkspace w = ws;
    s.process.intake.workspace =
        [w, &haveWorkspace]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        if (!haveWorkspace)
            co_return std::nullopt;
        co_return std::optional<workspace::AppWorkspace>(w);
    };
    s.process.intake.regionConfig = [] { return fixedRegion(); };
    s.process.intake.drive = [d = drive] { return std::shared_ptr<workspace::DriveGateway>(d); };
    s.process.intake.log = [this](const QString &line) { log.append(line); };
    s.cashbook = cashbook;
    ReceiptEntry opened = record.saved;
    // Without a file there are no pages to load, which leaves the linked lookup as the one thing
    // that can fail.
    opened.processedFileId.reset();
    ReprocessReceiptScreen screen(s, opened, tab, [](bool) {});
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoadingLinked(); }));
    // The form is withheld while the linked expenses are unknown; it is built only after a lookup
    // has succeeded.
    EXPECT_EQ(screen.form(), nullptr);
    ASSERT_TRUE(screen.linkedErrorPanel()->isVisible());
    EXPECT_TRUE(log.join('\n').contains("Reprocess: linked-expenses lookup failed — "));
    haveWorkspace = true;
    auto *retry = screen.linkedErrorPanel()->findChild<QPushButton *>("linkedRetryButton");
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return screen.form() != nullptr; }));
    EXPECT_EQ(screen.linkedExpenses().size(), 2);
}

QPushButton *buttonIn(QDialog *dialog, const QString &text);

TEST_F(ReprocessTest, SavingWithANewAmountReplacesTheOldRowsOnceAndClosesWithTrue)
{
    ReprocessScreenServices s;
    const workspace::AppWorkspace w = ws;
    s.process.intake.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return std::optional<workspace::AppWorkspace>(w);
    };
    s.process.intake.regionConfig = [] { return fixedRegion(); };
    s.process.intake.drive = [d = drive] { return std::shared_ptr<workspace::DriveGateway>(d); };
    s.process.intake.log = [this](const QString &line) { log.append(line); };
    s.cashbook = cashbook;
    // Made outside the lambda, so every set of save services that the screen asks for shares this
    // one object.
    auto lists = std::make_shared<workspace::ReferenceListsService>(sheets);
    s.process.save = [w, c = cashbook, lists, d = drive] {
        ReceiptSaveServices save;
        save.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return std::optional<workspace::AppWorkspace>(w);
        };
        save.regionConfig = [] { return fixedRegion(); };
        save.cashbook = c;
        save.lists = lists;
        save.drive = d;
        save.log = [](const QString &) {};
        // The countdown of the saved dialog starts at 1 and ticks each millisecond, so the test
        // doesn't wait real seconds for it.
        save.dialogs.countdownTickMs = 1;
        save.dialogs.savedCountdownStart = 1;
        return save;
    };
    ReceiptEntry opened = record.saved;
    std::optional<bool> closedWith;
    ReprocessReceiptScreen screen(s, opened, tab, [&](bool r) { closedWith = r; });
    screen.resize(1000, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.form() != nullptr && !screen.isLoading(); }));
    const QString before = server.drive().file(fileId)->name;
    // The new amount is what makes this a changed receipt: it leads to new rows and to a new file
    // name.
    screen.controllers()->total()->setText(QStringLiteral("320.00"));
    // What a saved income carries and this fixture's rows leave out.
    screen.controllers()->items()->setText(QStringLiteral("Consulting"));
    screen.controllers()->setTrackQuantity(true);
    screen.controllers()->quantityLines().first()->quantity()->setText(QStringLiteral("3"));
    screen.controllers()->quantityLines().first()->unit()->setText(QStringLiteral("hours"));
    screen.form()->model()->expenseItemsText()->setText(QStringLiteral("petrol"));
    // Checked before the press, so a missing field is reported by its label and not as a timeout
    // further down.
    ASSERT_EQ(screen.form()->model()->checkSave(), ReceiptFormModel::SaveCheck::ready)
        << screen.form()->model()->missingFieldLabels().join(',').toStdString();
    screen.form()->pressSave();
    QStringList dialogs;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The dialogs come one after another, so the waiting condition answers whatever is
            // open on each pass. A name may be noted more than once if a dialog is still there on
            // the next pass.
            if (QDialog *d = openDialog()) {
                dialogs.append(d->objectName());
                if (QPushButton *ok = buttonIn(d, QStringLiteral("OK")))
                    ok->click();
                else if (QPushButton *done = buttonIn(d, QStringLiteral("Done")))
                    done->click();
            }
            return closedWith.has_value();
        },
        std::chrono::seconds(5)))
        << dialogs.join(',').toStdString() << " | " << log.join('\n').toStdString() << " | "
        << (screen.form() && screen.form()->model() ? screen.form()->model()->errorText().value_or(QString()).toStdString() : std::string());
    EXPECT_EQ(closedWith, std::optional<bool>(true));
    // No duplicate warning: the old group is left out of the check.
    for (const QString &name : dialogs)
        EXPECT_FALSE(name.contains(QStringLiteral("uplicate"))) << name.toStdString();
    const QStringList ids = rowIdsIn(tab);
    EXPECT_FALSE(ids.contains("income-1"));
    EXPECT_FALSE(ids.contains("linked-1"));
    EXPECT_FALSE(ids.contains("linked-2"));
    // other-1, the new income and its expense row.
    EXPECT_EQ(ids.size(), 3) << ids.join(',').toStdString();
    EXPECT_NE(server.drive().file(fileId)->name, before);
    // The date hasn't changed, so the file gets a new name but stays in the same year's folder.
    EXPECT_EQ(server.drive().file(fileId)->parents, QStringList{yearFolder});
}

// Compares the whole text after taking out the ampersands that mark keyboard shortcuts. Returns
// null when no button matches, which callers use to tell one kind of dialog from another.
QPushButton *buttonIn(QDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text().remove('&') == text)
            return b;
    return nullptr;
}

// One delete pressed on the screen. The title, the rows left and the message describe the first
// attempt; a case with a refusal is then pressed again with the fault gone.
struct DeleteCase
{
    const char *name;
    bool linked;          // the record carries its group id
    bool lookupFails;     // the fresh linked lookup is refused
    int failingDelete;    // -1: none; else the n-th row delete (0-based) is refused once
    QString confirmTitle; // empty: no confirmation
    QStringList left;     // rows left after the first attempt
    QString lastMessage;  // the text of the last message dialog
};

// Each case runs the whole setup again, so the rows deleted by one case are there for the next.
class DeleteOnScreen : public ReprocessTest, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeleteOnScreen, AsksThenRemovesTheRowsAndSaysWhatHappened)
{
    const DeleteCase &c = GetParam();
    ReprocessScreenServices s;
    const workspace::AppWorkspace w = ws;
    s.process.intake.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return std::optional<workspace::AppWorkspace>(w);
    };
    s.process.intake.regionConfig = [] { return fixedRegion(); };
    s.process.intake.drive = [d = drive] { return std::shared_ptr<workspace::DriveGateway>(d); };
    s.process.intake.log = [this](const QString &line) { log.append(line); };
    s.cashbook = cashbook;
    ReceiptEntry opened = record.saved;
    opened.processedFileId.reset(); // the screen does not download
    if (!c.linked)
        opened.linkedReceiptGroupId.reset();
    std::optional<bool> closedWith;
    ReprocessReceiptScreen screen(s, opened, tab, [&](bool r) { closedWith = r; });
    screen.show();
    // The form appears once the opening lookup has succeeded. The faults are added after that, so
    // they can only meet requests made from here on.
    ASSERT_TRUE(waitUntil([&] { return screen.form() != nullptr; }));
    // The delete looks up the linked expenses afresh. The high count of 1000 keeps refusing
    // however often the read is repeated.
    if (c.lookupFails)
        server.addFault({"GET", QStringLiteral("/values/"), 1000, {}, 400});
    if (c.failingDelete >= 0)
        server.addFault({"POST", QStringLiteral(":batchUpdate"), 1, {}, 400, false, false,
                         c.failingDelete});
    QString title;
    QString message;
    // Answers one open dialog per call and does nothing when there is none. A "Delete" button
    // marks the confirmation, whose title is noted before the click; otherwise an "OK" marks a
    // message, whose text is kept if it reports a removal or a failure.
    auto answer = [&] {
        QDialog *d = openDialog();
        if (!d)
            return;
        if (QPushButton *del = buttonIn(d, QStringLiteral("Delete"))) {
            // The window title is the fallback: if no label has the expected text, the comparison
            // fails and shows what the dialog was called.
            title = d->windowTitle();
            for (QLabel *l : d->findChildren<QLabel *>())
                if (l->text() == c.confirmTitle)
                    title = l->text();
            del->click();
        } else if (QPushButton *ok = buttonIn(d, QStringLiteral("OK"))) {
            for (QLabel *l : d->findChildren<QLabel *>())
                if (l->text().contains(QStringLiteral("removed")) ||
                    l->text().startsWith(QStringLiteral("Delete failed: ")))
                    message = l->text();
            ok->click();
        }
    };
    screen.deleteButton()->click();
    // Pressing and waiting alternate, because the delete can't finish until its dialogs have been
    // answered.
    ASSERT_TRUE(waitUntil([&] {
        answer();
        return screen.deletesFinished() == 1;
    }));
    // For the refused lookup this is empty: the failure comes before the confirmation, so the user
    // is never asked about expenses that couldn't be read.
    EXPECT_EQ(title, c.confirmTitle);
    // Needed before the rows are read, as the refused reads would hit the test's own look at the
    // sheet too.
    server.clearFaults();
    EXPECT_EQ(rowIdsIn(tab), c.left);
    EXPECT_TRUE(message.startsWith(c.lastMessage)) << message.toStdString();
    if (c.lookupFails || c.failingDelete >= 0) {
        // After a failure the screen stays open with its button enabled, so the user can try
        // again.
        EXPECT_FALSE(closedWith.has_value());
        EXPECT_TRUE(screen.deleteButton()->isEnabled());
        // Again, now that the sheet answers: every row of the receipt goes.
        screen.deleteButton()->click();
        ASSERT_TRUE(waitUntil([&] {
            answer();
            return screen.deletesFinished() == 2;
        }));
    }
    EXPECT_EQ(closedWith, std::optional<bool>(true));
    EXPECT_EQ(rowIdsIn(tab).contains("income-1"), false);
    // An income without a group id has nothing that ties it to linked-2, so that row stays; with
    // the group id it goes.
    EXPECT_EQ(rowIdsIn(tab).contains("linked-2"), !c.linked);
}

// In failingMidway the delete with index 1 is refused: income-1 is gone, linked-1 and what follows
// it are left. In lookupFailing nothing has been deleted, so all four rows remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteOnScreen,
    ::testing::Values(
        DeleteCase{"noLinked", false, false, -1, "Delete this receipt?",
                   {"linked-1", "linked-2", "other-1"},
                   "The spreadsheet row was removed; this receipt had no file to move."},
        DeleteCase{"twoLinked", true, false, -1, "Delete this receipt and its linked expenses?",
                   {"other-1"},
                   "The spreadsheet rows were removed; this receipt had no file to move."},
        DeleteCase{"lookupFailing", true, true, -1, "",
                   {"income-1", "linked-1", "linked-2", "other-1"}, "Delete failed: "},
        DeleteCase{"failingMidway", true, false, 1, "Delete this receipt and its linked expenses?",
                   {"linked-1", "linked-2", "other-1"}, "Delete failed: "}),
    [](const auto &info) { return std::string(info.param.name); });

// One restore. The indexes in failing and lost refer to the files in name order and not to
// positions in pick; -1 means no such fault.
struct RestoreCase
{
    const char *name;
    std::vector<int> pick; // indexes of a.pdf, b.jpg, c.jpg in the order ticked
    int failing = -1;      // refused move
    int lost = -1;         // moved, answer lost
    QStringList left;      // names still in Rubbish
    QStringList selectedAfter;
    const char *summary;
    // Whether the screen is expected to open a dialog about problems.
    bool dialog;
};

class RubbishRestore : public ReprocessTest, public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P(RubbishRestore, MovesTheTickedFilesOneAtATimeAndKeepsTheFailedOnesTicked)
{
    const RestoreCase &c = GetParam();
    const QString rubbish = ws.subfolderIds.value("Rubbish");
    const QString inbox = ws.subfolderIds.value("Receipts To Be Processed");
    // Uploaded out of order: the list is by name.
    const QString idC = runTask(drive->uploadFile("c", "c.jpg", "image/jpeg", rubbish));
    const QString idA = runTask(drive->uploadFile("a", "a.pdf", "application/pdf", rubbish));
    const QString idB = runTask(drive->uploadFile("b", "b.jpg", "image/jpeg", rubbish));
    // Put back into name order, so the indexes of a case point at the files as the screen lists
    // them.
    const QStringList ids{idA, idB, idC};
    intake::RubbishRestoreServices s;
    const workspace::AppWorkspace w = ws;
    s.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return std::optional<workspace::AppWorkspace>(w);
    };
    s.drive = [d = drive] { return std::shared_ptr<workspace::DriveGateway>(d); };
    s.log = [this](const QString &line) { log.append(line); };
    intake::RubbishRestoreScreen screen(s, {});
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.files().has_value(); }));
    QStringList names;
    for (const workspace::DriveItem &f : *screen.files())
        names.append(f.name);
    EXPECT_EQ(names, (QStringList{"a.pdf", "b.jpg", "c.jpg"}));
    EXPECT_EQ(screen.actionText(), "Select all");
    // With nothing ticked this ticks all three. The action reads "Clear" only while every file is
    // ticked; taking one away brings "Select all" back.
    screen.toggleAll();
    EXPECT_EQ(screen.actionText(), "Clear");
    screen.setSelected(idB, false);
    EXPECT_EQ(screen.actionText(), "Select all");
    screen.setSelected(idA, false);
    screen.setSelected(idC, false);
    // With nothing ticked the button shows no number.
    EXPECT_EQ(screen.restoreButtonText(), "Restore to Inbox");
    for (int i : c.pick)
        screen.setSelected(ids.at(i), true);
    EXPECT_EQ(screen.restoreButtonText(),
              QStringLiteral("Restore %1 to Inbox").arg(c.pick.size()));
    // The fault names one file's address, so the moves of the others go through.
    if (c.failing >= 0)
        server.addFault({"PATCH", QStringLiteral("/files/") + ids.at(c.failing), 1, {}, 400});
    // The file is moved but the answer is lost. It has to end as restored, neither ticked nor
    // counted as failed.
    if (c.lost >= 0)
        server.addFault({"PATCH", QStringLiteral("/files/") + ids.at(c.lost), 1, {}, 0, false,
                         true});
    launchRestore(screen);
    ASSERT_TRUE(waitUntil([&] {
        if (QDialog *d = openDialog())
            d->reject();
        return screen.restoresFinished() == 1;
    }));
    // The problems dialog opens after the count: it is answered, and the restore has ended,
    // before the screen goes.
    ASSERT_TRUE(waitUntil([&] {
        // False after a rejection forces one more pass, so the wait ends only with no dialog open
        // and, where one is expected, after it has been seen.
        if (QDialog *d = openDialog()) {
            d->reject();
            return false;
        }
        return !c.dialog || sawDialog;
    }));
    // Deletions posted with deleteLater can stay queued through a plain processEvents, so they are
    // sent by hand while the screen still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QStringList left;
    for (const workspace::DriveItem &f : *screen.files())
        left.append(f.name);
    EXPECT_EQ(left, c.left);
    QStringList selected;
    // The ids are turned into names through the server, as the cases can't know the ids
    // beforehand.
    for (const QString &id : screen.selectedIds())
        selected.append(server.drive().file(id)->name);
    EXPECT_EQ(selected, c.selectedAfter);
    EXPECT_EQ(screen.errorPanel() != nullptr, c.failing >= 0);
    for (const QString &name : QStringList{"a.pdf", "b.jpg", "c.jpg"})
        if (!c.left.contains(name)) {
            // The inbox has to be the only parent: a restored file is moved out of Rubbish and not
            // just added to the inbox.
            EXPECT_EQ(server.drive().filesNamed(name).first()->parents, QStringList{inbox});
        }
    EXPECT_EQ(sawDialog, c.dialog);
    // The numbers come from the case and not from the screen: three picked with one refused gives
    // 2 and 1, hence "Restored 2; 1 failed."
    EXPECT_EQ(intake::restoreSummary(int(c.pick.size()) - (c.failing >= 0 ? 1 : 0),
                                     c.failing >= 0 ? 1 : 0),
              QString::fromUtf8(c.summary));
}

// In oneOfThreeFailing the refused file is the second one ticked, and the other two still reach
// the inbox, so a failure doesn't end the round. In lostAnswer a.pdf meets the lost answer and yet
// leaves Rubbish along with b.jpg.
INSTANTIATE_TEST_SUITE_P(
    Cases, RubbishRestore,
    ::testing::Values(
        RestoreCase{"oneOfThreeFailing", {2, 0, 1}, 0, -1, {"a.pdf"}, {"a.pdf"},
                    "Restored 2; 1 failed.", true},
        RestoreCase{"one", {1}, -1, -1, {"a.pdf", "c.jpg"}, {}, "Restored 1 file to the inbox.",
                    false},
        RestoreCase{"two", {2, 1}, -1, -1, {"a.pdf"}, {}, "Restored 2 files to the inbox.", false},
        RestoreCase{"lostAnswer", {0, 1}, -1, 0, {"c.jpg"}, {}, "Restored 2 files to the inbox.",
                    false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- every write of each flow faulted in turn ----

// One run of a flow over the saved income of the fixture, driven on its real screen; each
// failure the screen shows is answered with the retry it offers.
class ReprocessRun : public ReprocessTest, public fakegoogle::SweptFlow
{
public:
    using Act = std::function<void(ReprocessRun &)>;
    // act is the flow itself. prepare is optional and adds to the starting state what the fixture
    // doesn't provide.
    explicit ReprocessRun(Act act, Act prepare = {})
        : m_act(std::move(act)), m_prepare(std::move(prepare))
    {
    }
    // The sweep makes these objects itself, without the test runner that would call TearDown, so
    // the destructor does it. This also checks each run for violations.
    ~ReprocessRun() override { TearDown(); }
    // The base class leaves this pure virtual; the empty body is there so that the class can be
    // instantiated.
    void TestBody() override {}
    fakegoogle::FakeGoogleServer &fakeServer() override { return server; }
    // The sweep's setUp passes on to the fixture's SetUp, which differs only in its capital
    // letter. prepare follows because it needs the folders made there, and it stays out of act, so
    // its uploads are not part of the flow.
    void setUp() override
    {
        SetUp();
        if (m_prepare)
            m_prepare(*this);
    }
    void act() override { m_act(*this); }
    QStringList rubbishFiles; // what prepareRubbish put there
    using ReprocessTest::drive;
    using ReprocessTest::launchRestore;
    using ReprocessTest::log;
    using ReprocessTest::record;
    using ReprocessTest::tab;
    using ReprocessTest::ws;

    // Wires the screen to this run's own server. The save services are made anew on each call,
    // while the cashbook, the lists and the Drive behind them stay the same objects.
    ReprocessScreenServices screenServices()
    {
        ReprocessScreenServices s;
        const workspace::AppWorkspace w = ws;
        s.process.intake.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return std::optional<workspace::AppWorkspace>(w);
        };
        s.process.intake.regionConfig = [] { return fixedRegion(); };
        s.process.intake.drive = [d = drive] { return std::shared_ptr<workspace::DriveGateway>(d); };
        s.process.intake.log = [this](const QString &line) { log.append(line); };
        s.cashbook = cashbook;
        auto lists = std::make_shared<workspace::ReferenceListsService>(sheets);
        s.process.save = [w, c = cashbook, lists, d = drive] {
            ReceiptSaveServices save;
            save.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
                co_return std::optional<workspace::AppWorkspace>(w);
            };
            save.regionConfig = [] { return fixedRegion(); };
            save.cashbook = c;
            save.lists = lists;
            save.drive = d;
            save.log = [](const QString &) {};
            save.dialogs.countdownTickMs = 1;
            save.dialogs.savedCountdownStart = 1;
            return save;
        };
        return s;
    }

    // Answers what is open: a retry where one is offered, else the confirmation or the OK.
    void answerDialogs()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<QDialog *>(w);
            if (!d || !d->isVisible())
                continue;
            // This dialog stays open during its retry, so the button is pressed only when no retry
            // is running; otherwise the call leaves it alone until the next pass.
            if (auto *m = qobject_cast<MoveFailedDialog *>(d)) {
                if (!m->isRetrying())
                    m->retryButton()->click();
                return;
            }
            // The order is a ranking: where a dialog offers a retry beside another button, the
            // retry wins. One click ends the call, because it may close or open windows and so
            // make the list being walked out of date.
            for (const char *text : {"Retry", "Delete", "OK", "Done", "Continue"})
                if (QPushButton *b = buttonIn(d, QString::fromUtf8(text))) {
                    b->click();
                    return;
                }
        }
    }

private:
    Act m_act;
    Act m_prepare;
};

// The opened income saved again with a new amount: new rows, the file renamed, the three old
// rows removed.
void reprocessSave(ReprocessRun &r)
{
    // Declared before the screen, whose callback writes to it, so it is still there while the
    // screen is being destroyed.
    std::optional<bool> closedWith;
    ReprocessReceiptScreen screen(r.screenServices(), r.record.saved, r.tab,
                                  [&](bool result) { closedWith = result; });
    screen.resize(1000, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.form() != nullptr && !screen.isLoading(); }));
    // The total changes the receipt; the fields after it are filled so that checkSave reports
    // ready.
    screen.controllers()->total()->setText(QStringLiteral("320.00"));
    screen.controllers()->items()->setText(QStringLiteral("Consulting"));
    screen.controllers()->setTrackQuantity(true);
    screen.controllers()->quantityLines().first()->quantity()->setText(QStringLiteral("3"));
    screen.controllers()->quantityLines().first()->unit()->setText(QStringLiteral("hours"));
    screen.form()->model()->expenseItemsText()->setText(QStringLiteral("petrol"));
    ASSERT_EQ(screen.form()->model()->checkSave(), ReceiptFormModel::SaveCheck::ready);
    screen.form()->pressSave();
    // Up to 30 seconds, as a refused or lost write adds a dialog and a retry to the flow.
    ASSERT_TRUE(waitUntil(
        [&] {
            r.answerDialogs();
            return closedWith.has_value();
        },
        std::chrono::seconds(30)))
        << r.log.join('\n').toStdString();
    EXPECT_EQ(closedWith, std::optional<bool>(true));
}

// The opened income deleted with its linked expenses; a failure is answered by pressing
// Delete again.
void reprocessDelete(ReprocessRun &r)
{
    std::optional<bool> closedWith;
    ReprocessReceiptScreen screen(r.screenServices(), r.record.saved, r.tab,
                                  [&](bool result) { closedWith = result; });
    screen.resize(1000, 700);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.form() != nullptr && !screen.isLoading(); }));
    // Each press must raise deletesFinished by one, so the wait below compares it with the
    // attempt. Success closes the screen and ends the loop; after three failures closedWith is
    // still empty and the last check fails.
    for (int attempt = 1; attempt <= 3 && !closedWith; ++attempt) {
        screen.deleteButton()->click();
        ASSERT_TRUE(waitUntil([&] {
            r.answerDialogs();
            return screen.deletesFinished() == attempt;
        }));
    }
    EXPECT_EQ(closedWith, std::optional<bool>(true)) << r.log.join('\n').toStdString();
}

// Two of three files in Rubbish ticked and restored; the ones that failed stay ticked and are
// restored again.
void prepareRubbish(ReprocessRun &r)
{
    // The ids are stored in the order of the names, which lets the flow pick files by index.
    const QString rubbish = r.ws.subfolderIds.value("Rubbish");
    for (const char *name : {"a.pdf", "b.jpg", "c.jpg"})
        r.rubbishFiles.append(
            runTask(r.drive->uploadFile("x", QString::fromUtf8(name), "image/jpeg", rubbish)));
}

// Ticks files by id and leaves the retry to the selection: a moved file loses its tick and a
// failed one keeps it, so each further attempt restores what is still missing.
void rubbishRestore(ReprocessRun &r)
{
    const QStringList ids = r.rubbishFiles;
    intake::RubbishRestoreServices s;
    const workspace::AppWorkspace w = r.ws;
    s.workspace = [w]() -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
        co_return std::optional<workspace::AppWorkspace>(w);
    };
    s.drive = [d = r.drive] { return std::shared_ptr<workspace::DriveGateway>(d); };
    s.log = [&r](const QString &line) { r.log.append(line); };
    intake::RubbishRestoreScreen screen(s, {});
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.files().has_value(); }));
    // Indexes 0 and 2 are a.pdf and c.jpg; b.jpg is left alone and should still be in Rubbish at
    // the end.
    screen.setSelected(ids.at(0), true);
    screen.setSelected(ids.at(2), true);
    // An empty selection means that both files have been moved. A fault that isn't cleared within
    // three attempts leaves a tick behind and fails the last check.
    for (int attempt = 1; attempt <= 3 && !screen.selectedIds().isEmpty(); ++attempt) {
        ReprocessRun::launchRestore(screen);
        ASSERT_TRUE(waitUntil([&] {
            r.answerDialogs();
            return screen.restoresFinished() == attempt;
        }));
        // The problems dialog opens after the count has gone up, so a few more turns are given to
        // let it appear and be answered before the next attempt starts or the screen goes.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            r.answerDialogs();
        }
    }
    EXPECT_TRUE(screen.selectedIds().isEmpty()) << r.log.join('\n').toStdString();
}

// Hands the sweep a factory and not a single run, so each run has a fresh server and a fresh saved
// income, and a fault in one leaves no trace in the next.
void sweepFlow(const char *flow, ReprocessRun::Act act, ReprocessRun::Act prepare = {})
{
    const fakegoogle::SweepResult result = fakegoogle::sweep(
        QString::fromUtf8(flow), [&] { return std::make_unique<ReprocessRun>(act, prepare); });
    // Printed on success as well, so the log shows how much the sweep covered.
    std::cout << result.summary().toStdString() << std::endl;
    // Guards against a flow that wrote nothing: it would have no write to fault and would pass
    // without testing anything.
    EXPECT_GT(result.writes, 0);
    EXPECT_EQ(result.differences, 0) << result.report.join('\n').toStdString();
}

} // namespace

TEST(ReprocessSweep, SavingAgain) { sweepFlow("reprocess save", reprocessSave); }

TEST(ReprocessSweep, Deleting) { sweepFlow("reprocess delete", reprocessDelete); }

TEST(ReprocessSweep, RestoringFromRubbish)
{
    // The fixture leaves Rubbish empty, so this flow alone needs the extra preparation.
    sweepFlow("Rubbish restore", rubbishRestore, prepareRubbish);
}
