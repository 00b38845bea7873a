// Which saved rows count as possible and exact duplicates, the lookup over a year tab, and the
// "Delete Existing & Save New" action over the demo gateways and over the fake Google server.

#include "ReceiptOpsRig.h"

#include <intake/DuplicateDetection.h>
#include <shell/Errors.h>
#include <testsupport/RunTask.h>
#include <workspace/cashbook/YearTabs.h>
#include <workspace/demo/DemoGateways.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace intake;
using receiptops::entryOf;
using testsupport::runTask;
using workspace::ReceiptEntry;

namespace {

// Starting point for both sides of a comparison. The two items and the tax are there so that order
// and tax differences have something to act on.
ReceiptEntry savedReceipt()
{
    ReceiptEntry e =
        entryOf(QStringLiteral("saved"), QDate(2024, 7, 10), QStringLiteral("Ace Hardware"), 10.00);
    e.taxAmount = 1.0;
    e.items = {QStringLiteral("bread"), QStringLiteral("milk")};
    return e;
}

// The possible check sees amount, date and merchant only; changes to items, category, tax or
// splits can therefore affect just the exact check.
DuplicateCandidate candidateOf(const ReceiptEntry &e)
{
    return DuplicateCandidate{e.amount, e.date, e.merchant};
}

struct DuplicateCase
{
    const char *name;
    std::function<void(ReceiptEntry &)> change; // applied to the new receipt
    bool possible;
    bool exact;
    // Empty by default, which leaves the saved side at its baseline. Only split rows use it, since
    // both sides must carry splits for their contents to be compared.
    std::function<void(ReceiptEntry &)> changeSaved = {};
};

TEST(DuplicateDetectionTest, PossibleAndExactDuplicatesFollowTheTable)
{
    // A possible duplicate needs the same date and either the same amount or the same merchant. An
    // exact one needs everything compared to agree. So merchant "Bolt Shop" at the same amount is
    // possible but not exact, and moving the date by a day rules out both.
    const std::vector<DuplicateCase> cases = {
        {"identical", [](ReceiptEntry &) {}, true, true},
        {"10.004 is 10.00", [](ReceiptEntry &e) { e.amount = 10.004; }, true, true},
        {"10.005 is not 10.00 (same merchant still matches)",
         [](ReceiptEntry &e) { e.amount = 10.005; }, true, false},
        {"outer spaces and letter case", [](ReceiptEntry &e) { e.merchant = "  ACE hardware "; },
         true, true},
        {"doubled inner space is another merchant (same amount matches)",
         [](ReceiptEntry &e) { e.merchant = "Ace  Hardware"; }, true, false},
        {"doubled inner space and another amount",
         [](ReceiptEntry &e) {
             e.merchant = "Ace  Hardware";
             e.amount = 12;
         },
         false, false},
        {"same amount, another merchant", [](ReceiptEntry &e) { e.merchant = "Bolt Shop"; }, true,
         false},
        {"same merchant, another amount", [](ReceiptEntry &e) { e.amount = 99; }, true, false},
        {"another date", [](ReceiptEntry &e) { e.date = e.date.addDays(1); }, false, false},
        {"time of day ignored (dates only)", [](ReceiptEntry &e) { e.createdAt = {}; }, true, true},
        {"items in another order",
         [](ReceiptEntry &e) {
             e.items = {QStringLiteral("milk"), QStringLiteral("bread")};
         },
         true, false},
        {"items differ only in case and spaces",
         [](ReceiptEntry &e) {
             e.items = {QStringLiteral(" Bread"), QStringLiteral("MILK ")};
         },
         true, true},
        {"one item fewer", [](ReceiptEntry &e) { e.items.removeLast(); }, true, false},
        {"category in other case", [](ReceiptEntry &e) { e.category = " food "; }, true, true},
        {"another category", [](ReceiptEntry &e) { e.category = "Fuel"; }, true, false},
        {"tax within half a cent", [](ReceiptEntry &e) { e.taxAmount = 1.004; }, true, true},
        {"another tax", [](ReceiptEntry &e) { e.taxAmount = 2; }, true, false},
        {"splits in another order",
         [](ReceiptEntry &e) {
             // The same two pairs, but position 0 holds Fuel 4 against Food 6, so the lists differ
             // although they add up to the same 10.
             e.categorySplits = {{"Fuel", 4}, {"Food", 6}};
         },
         true, false,
         [](ReceiptEntry &e) {
             e.categorySplits = {{"Food", 6}, {"Fuel", 4}};
         }},
        {"same splits, keys trimmed",
         [](ReceiptEntry &e) {
             e.categorySplits = {{" food", 6.001}, {"FUEL", 4}};
         },
         true, true,
         [](ReceiptEntry &e) {
             e.categorySplits = {{"Food", 6}, {"Fuel", 4}};
         }},
        {"splits against none",
         [](ReceiptEntry &e) {
             e.categorySplits = {{"Food", 10}};
         },
         true, false},
        {"amount not a number, same merchant",
         [](ReceiptEntry &e) { e.amount = std::numeric_limits<double>::quiet_NaN(); }, true, false},
        {"amount not a number, another merchant",
         [](ReceiptEntry &e) {
             // Not-a-number equals nothing, so the amount cannot match; with the merchant changed
             // as well, no ground for a possible duplicate is left.
             e.amount = std::numeric_limits<double>::quiet_NaN();
             e.merchant = "Bolt Shop";
         },
         false, false},
    };
    for (const auto &c : cases) {
        ReceiptEntry saved = savedReceipt();
        if (c.changeSaved)
            c.changeSaved(saved);
        ReceiptEntry entry = savedReceipt();
        // The row ids differ in every case, so "identical" also shows that an exact match ignores
        // the row id.
        entry.rowId = QStringLiteral("new");
        c.change(entry);
        EXPECT_EQ(isPossibleDuplicate(saved, candidateOf(entry), {}), c.possible)
            << c.name;
        EXPECT_EQ(isExactDuplicate(saved, entry), c.exact) << c.name;
    }
}

TEST(DuplicateDetectionTest, TheRowBeingEditedIsNeverItsOwnDuplicate)
{
    const ReceiptEntry saved = savedReceipt();
    // The row matches itself on all three values, so the excluded id alone turns the answer to
    // false; an unrelated id in the set changes nothing.
    EXPECT_FALSE(isPossibleDuplicate(saved, candidateOf(saved), QSet<QString>{"saved"}));
    EXPECT_TRUE(isPossibleDuplicate(saved, candidateOf(saved), QSet<QString>{"other"}));
    // A reprocessed income leaves out its whole old group.
    EXPECT_FALSE(isPossibleDuplicate(saved, candidateOf(saved), QSet<QString>{"other", "saved"}));
}

TEST(DuplicateDetectionTest, SplitListsCompareByPositionWithinHalfACent)
{
    using workspace::CategorySplit;
    const QList<CategorySplit> none;
    EXPECT_TRUE(sameCategorySplits(none, none));
    EXPECT_TRUE(sameCategorySplits({{"Food", 10.0}}, {{"FOOD ", 10.004}}));
    EXPECT_FALSE(sameCategorySplits({{"Food", 10.0}}, {{"Food", 10.005}}));
    // The extra split is worth 0, but lists of different length are not the same.
    EXPECT_FALSE(sameCategorySplits({{"Food", 1.0}}, {{"Food", 1.0}, {"Fuel", 0}}));
    // Comes from the amounts: not-a-number is not equal even to itself.
    EXPECT_FALSE(sameCategorySplits({{"Food", std::nan("")}}, {{"Food", std::nan("")}}));
}

TEST(DuplicateDetectionTest, AnExactHalfCentIsNotTheSameMoney)
{
    struct Case
    {
        double a, b;
        bool same;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A plain "difference below 0.005" test would accept 0.010 against 0.015, because the stored
    // difference falls just short. The expected rule is that half a cent apart is different, while
    // 0.0049 apart is the same. Infinity minus infinity is not a number, and two infinities are
    // expected to differ, so a shortcut that first returns true for equal values would break that
    // row.
    const std::vector<Case> cases = {
        {0.010, 0.015, false},      // binary difference lies just under 0.005
        {1000.00, 1000.005, false}, // likewise
        {0.015, 0.010, false},
        {1e9, 1e9 + 0.005, false},
        {0.010, 0.0149, true},
        {1000.00, 1000.0049, true},
        {-2.50, -2.504, true},
        {12.34, 12.34, true},
        {inf, inf, false},
        {inf, 1.0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sameMoney(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

// The demo spreadsheets, whose data reads lose their answer a given number of times first.
class LosingSheets : public workspace::DemoSpreadsheetGateway
{
public:
    using DemoSpreadsheetGateway::DemoSpreadsheetGateway;
    int losses = 0;
    int reads = 0;
    QCoro::Task<workspace::CellRows> readRange(QString range, QString id, QString tab) override
    {
        // Counted before the throw, so a lost read is included and the test can tell a retry from
        // a single attempt.
        ++reads;
        if (losses > 0) {
            --losses;
            throw shell::TransportError(QStringLiteral("Connection closed"));
        }
        co_return co_await DemoSpreadsheetGateway::readRange(range, id, tab);
    }
};

QCoro::Task<std::optional<shell::RegionConfig>> julyReader(QString, QString)
{
    co_return receiptops::julyConfig();
}

TEST(DuplicateLostAnswerTest, ALostReadIsRetriedOnceThenFails)
{
    const auto demo = workspace::DemoGateways::create();
    auto sheets = std::make_shared<LosingSheets>(demo.spreadsheetStore);
    workspace::CashbookTimings timings;
    timings.lostResponseRetryDelay = std::chrono::milliseconds(1);
    workspace::CashbookService cashbook(*sheets, &julyReader, timings);
    const QString book = runTask(sheets->createSpreadsheet({"FY2024-25"}, "Book"));
    workspace::CashbookLayout layout;
    layout.columns = {workspace::CashbookColumnEntry::categoryColumn("Food")};
    layout.hasSeparator = true;
    layout.headerRow = 1;
    const shell::RegionConfig config = receiptops::julyConfig();
    // The header goes to row 1 to agree with layout.headerRow, and the entry row is built from the
    // same layout, so the columns line up with the header.
    runTask(sheets->writeRow(workspace::textRow(layout.buildHeaderRow()), 1, book, "FY2024-25"));
    runTask(sheets->appendRow(
        ReceiptEntry::toRow(config, entryOf("a", QDate(2024, 7, 10), "Ace", 10), layout), book,
        "FY2024-25", "A1"));
    const QList<DuplicateCandidate> candidates = {{10, QDate(2024, 7, 10), "Ace"}};

    sheets->losses = 1;
    sheets->reads = 0;
    const auto found = runTask(
        findDuplicateReceipts(cashbook, candidates, {}, layout, {"refs", book}, config));
    // One lost read plus one good one. It also shows that, with a layout passed in, the lookup
    // needs a single data read.
    EXPECT_EQ(sheets->reads, 2);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).size(), 1);

    // The first attempt and its retry are both lost. The error must reach the caller, because an
    // empty result would read as "no duplicates".
    sheets->losses = 2;
    EXPECT_THROW(runTask(findDuplicateReceipts(cashbook, candidates, {}, layout,
                                               {"refs", book}, config)),
                 shell::TransportError);
}

// Each test runs twice, with false for the demo gateways and true for the live ones, so both have
// to give the same results.
class DuplicateRigTest : public ::testing::TestWithParam<bool>
{
protected:
    std::unique_ptr<receiptops::Rig> rig =
        GetParam() ? receiptops::makeLiveRig() : receiptops::makeDemoRig();
    CashbookSpreadsheetIds ids() const
    {
        return {rig->workspace.referenceListsSpreadsheetId, rig->workspace.spreadsheetId};
    }
};

TEST_P(DuplicateRigTest, EveryCandidateIsComparedWithTheFirstCandidatesTab)
{
    const shell::RegionConfig config = receiptops::julyConfig();
    rig->append(entryOf("a", QDate(2024, 7, 10), "Ace Hardware", 10));
    rig->append(entryOf("b", QDate(2024, 7, 10), "Bolt Shop", 25));
    rig->append(entryOf("c", QDate(2024, 7, 11), "Ace Hardware", 10));
    // A row of next year's date kept in this year's tab, and the same date in its own tab.
    const auto layout =
        runTask(resolveYearTabLayout(*rig->cashbook, QDate(2024, 7, 10), ids(), config));
    ASSERT_TRUE(layout);
    const ReceiptEntry stray = entryOf("stray", QDate(2025, 8, 1), "Cedar Cafe", 7);
    // Goes around rig->append, which would pick the tab by date. The layout resolved above
    // supplies both the column order and the header row used as the anchor.
    runTask(rig->sheets->appendRow(ReceiptEntry::toRow(config, stray, *layout),
                                   rig->workspace.spreadsheetId, "FY2024-25",
                                   QStringLiteral("A") + QString::number(layout->headerRow)));
    rig->append(entryOf("own", QDate(2025, 8, 1), "Cedar Cafe", 7));

    // The first candidate's date, 10 July 2024, picks the FY2024-25 tab for all three. The second
    // is dated 1 August 2025 and so finds "stray" there, not "own" in its own year's tab. The
    // first matches "a" on amount alone; "c" has the amount but is a day later.
    const QList<DuplicateCandidate> candidates = {{10, QDate(2024, 7, 10), "Nobody"},
                                                  {7, QDate(2025, 8, 1), "Cedar Cafe"},
                                                  {25, QDate(2024, 7, 10), "bolt shop "}};
    const auto found = runTask(findDuplicateReceipts(*rig->cashbook, candidates, {},
                                                     std::nullopt, ids(), config));
    ASSERT_EQ(found.size(), 3);
    auto rowIds = [](const QList<ReceiptEntry> &entries) {
        QStringList out;
        for (const auto &e : entries)
            out.append(e.rowId);
        return out;
    };
    EXPECT_EQ(rowIds(found.at(0)), QStringList({"a"}));
    EXPECT_EQ(rowIds(found.at(1)), QStringList({"stray"}));
    EXPECT_EQ(rowIds(found.at(2)), QStringList({"b"}));

    // Row "a" was the first candidate's sole match, so leaving it out empties that list. The
    // layout is passed in this time, the other way of calling the lookup.
    const auto excluded = runTask(findDuplicateReceipts(
        *rig->cashbook, candidates, QSet<QString>{"a"}, layout, ids(), config));
    EXPECT_TRUE(excluded.at(0).isEmpty());

    // A year without a tab: one empty list per candidate, never a failure.
    const QList<DuplicateCandidate> later = {{10, QDate(2030, 1, 2), "Ace"},
                                             {10, QDate(2030, 1, 3), "Ace"}};
    const auto none = runTask(
        findDuplicateReceipts(*rig->cashbook, later, {}, std::nullopt, ids(), config));
    ASSERT_EQ(none.size(), 2);
    EXPECT_TRUE(none.at(0).isEmpty());
    EXPECT_TRUE(none.at(1).isEmpty());
    EXPECT_FALSE(runTask(resolveYearTabLayout(*rig->cashbook, QDate(2030, 1, 2), ids(), config)));
    // No candidates means no first date to pick a tab by; the result is simply empty.
    EXPECT_TRUE(runTask(findDuplicateReceipts(*rig->cashbook, {}, {}, std::nullopt, ids(),
                                              config))
                    .isEmpty());
}

TEST_P(DuplicateRigTest, DeletingTheExistingEntryTakesItsWholeLinkedGroupAndItsFile)
{
    const shell::RegionConfig config = receiptops::julyConfig();
    const QString processed = rig->addFile("Processed Receipts", "10-07-2024 - Ace - 30.00.jpg");
    // Only this row of the group carries the processed file; the linked rows share just the group
    // id.
    ReceiptEntry main = entryOf("main", QDate(2024, 7, 10), "Ace", 30);
    main.linkedReceiptGroupId = QStringLiteral("group-1");
    main.processedFileId = processed;
    ReceiptEntry first = entryOf("linked-1", QDate(2024, 7, 10), "Ace", 5);
    first.linkedReceiptGroupId = main.linkedReceiptGroupId;
    ReceiptEntry second = entryOf("linked-2", QDate(2024, 9, 1), "Ace", 6);
    second.linkedReceiptGroupId = main.linkedReceiptGroupId;
    ReceiptEntry other = entryOf("other", QDate(2024, 7, 12), "Bolt", 8);
    other.linkedReceiptGroupId = QStringLiteral("group-2");
    // The unrelated row goes in between the group's rows, so the rows to delete do not sit
    // together and a wrong position after one removal would show.
    for (const auto &e : {first, other, main, second})
        rig->append(e);

    // Passing the main row's id keeps it out of the result: three rows share "group-1" and two
    // come back, in the order they were added.
    const auto linked = runTask(rig->cashbook->findLinkedExpenses(
        main.date, main.rowId, "group-1", ids().referenceListsId, ids().cashbookId, config));
    ASSERT_EQ(linked.size(), 2);
    EXPECT_EQ(linked.at(0).rowId, "linked-1");
    EXPECT_EQ(linked.at(1).rowId, "linked-2");
    EXPECT_TRUE(
        runTask(rig->cashbook->findLinkedExpenses(QDate(2031, 1, 1), "main", "group-1",
                                                  ids().referenceListsId, ids().cashbookId, config))
            .isEmpty());

    runTask(
        deleteExistingDuplicate(*rig->cashbook, *rig->drive, rig->workspace, main, ids(), config));
    const auto left = rig->entriesOf("FY2024-25");
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.at(0).rowId, "other");
    EXPECT_EQ(rig->namesIn(rig->folder("Rubbish")), QStringList({"10-07-2024 - Ace - 30.00.jpg"}));
    EXPECT_TRUE(rig->namesIn(rig->folder("Processed Receipts")).isEmpty());
}

TEST_P(DuplicateRigTest, AnEntryWithoutAProcessedFileMovesNothing)
{
    const shell::RegionConfig config = receiptops::julyConfig();
    const QString kept = rig->addFile("Processed Receipts", "kept.jpg");
    ReceiptEntry saved = entryOf("solo", QDate(2024, 7, 10), "Ace", 30);
    // Points the source id at a real file while the processed id stays unset. Only the processed
    // id may cause a move, so "kept.jpg" must remain where it is.
    saved.sourceFileId = kept;
    rig->append(saved);
    runTask(
        deleteExistingDuplicate(*rig->cashbook, *rig->drive, rig->workspace, saved, ids(), config));
    EXPECT_TRUE(rig->entriesOf("FY2024-25").isEmpty());
    EXPECT_EQ(rig->namesIn(rig->folder("Processed Receipts")), QStringList({"kept.jpg"}));
    EXPECT_TRUE(rig->namesIn(rig->folder("Rubbish")).isEmpty());
}

TEST_P(DuplicateRigTest, DeletingARowThatIsNotThereSaysWhich)
{
    rig->append(entryOf("a", QDate(2024, 7, 10), "Ace", 10));
    // Catches just StateError, so any other exception fails the test, and a delete that wrongly
    // succeeds gives a text that matches neither expectation.
    auto messageOf = [&](const QString &rowId, const QString &tab) -> QString {
        try {
            runTask(rig->cashbook->deleteRowByRowId(ids().referenceListsId, ids().cashbookId, rowId,
                                                    tab));
        } catch (const shell::StateError &e) {
            return e.message();
        }
        return QStringLiteral("(no failure)");
    };
    // Row "a" exists, but in another tab: the delete is bound to the tab it is given and does not
    // search the rest.
    EXPECT_EQ(messageOf("a", "FY2030-31"), QStringLiteral("Tab \"FY2030-31\" not found."));
    EXPECT_EQ(messageOf("zzz", "FY2024-25"),
              QStringLiteral("No row with RowId \"zzz\" found in tab \"FY2024-25\"."));
    EXPECT_EQ(rig->entriesOf("FY2024-25").size(), 1);
}

// The names end in Demo or Live instead of an index, so a failing run shows which gateways it
// used.
INSTANTIATE_TEST_SUITE_P(Gateways, DuplicateRigTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Live" : "Demo"; });

} // namespace
