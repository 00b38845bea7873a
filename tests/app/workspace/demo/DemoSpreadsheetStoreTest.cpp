/*
 * Checks the demo spreadsheet store both directly and through the gateway built on it. The gateway
 * is given a shared pointer to the store, so a test can make a gateway call and then look at what
 * the store holds. The reordering tests skip the gateway and work on a fixture with tabs X, Y and
 * Z, whose sheet ids are 1, 2 and 3.
 */
#include "DemoTestSupport.h"

#include <workspace/demo/DemoSpreadsheetGateway.h>

#include <shell/Errors.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using namespace workspace;
using testsupport::runTask;

namespace {

QStringList titles(const DemoSpreadsheet &book)
{
    QStringList out;
    for (const auto &tab : book.tabs)
        out.append(tab.title);
    return out;
}

TEST(DemoSpreadsheetStoreTest, IdsCountFromZeroAcrossSpreadsheets)
{
    auto store = std::make_shared<DemoSpreadsheetStore>();
    DemoSpreadsheetGateway sheets(store);
    EXPECT_EQ(runTask(sheets.createSpreadsheet({}, "Brindlecourt")), "demo-spreadsheet-0");
    const QStringList lists{"MerchantList", "Categories", "Units"};
    EXPECT_EQ(runTask(sheets.createSpreadsheet(lists, "Reference Lists")), "demo-spreadsheet-1");

    // An empty title list still gives one tab, which takes sheet id 0, so the next spreadsheet's
    // tabs get 1, 2 and 3.
    const TabIds first = runTask(sheets.listTabs("demo-spreadsheet-0"));
    EXPECT_EQ(first, (TabIds{{"Sheet1", 0}}));
    EXPECT_EQ(runTask(sheets.listTabs("demo-spreadsheet-1")),
              (TabIds{{"MerchantList", 1}, {"Categories", 2}, {"Units", 3}}));
    EXPECT_EQ(store->findSheet("demo-spreadsheet-1", 2), store->findSheet("demo-spreadsheet-1", 2));
    // Two null results would also pass the comparison above. Id 0 exists, but in the other
    // spreadsheet, so the next lookup finds nothing.
    EXPECT_NE(store->findSheet("demo-spreadsheet-1", 2), nullptr);
    EXPECT_EQ(store->findSheet("demo-spreadsheet-1", 0), nullptr);
    EXPECT_EQ(store->findSheet("missing", 0), nullptr);
}

TEST(DemoSpreadsheetStoreTest, MoveColumnTreatsEachRowByItsOwnLength)
{
    struct Case
    {
        int from;
        int to;
        QList<QStringList> rows;
        QList<QStringList> expected;
    };
    // Targets are clamped to the row: 0 -> 10 puts A last, 1 -> -3 puts B first. A row without a
    // cell at the source column stays unchanged, as {"A"} does for 2 -> 0.
    const QList<Case> cases{
        {0, 2, {{"A", "B", "C"}, {"A"}, {}}, {{"B", "C", "A"}, {"A"}, {}}},
        {2, 0, {{"A", "B", "C"}, {"A"}}, {{"C", "A", "B"}, {"A"}}},
        {0, 10, {{"A", "B", "C"}}, {{"B", "C", "A"}}},
        {1, -3, {{"A", "B", "C"}, {"A", "B"}}, {{"B", "A", "C"}, {"B", "A"}}},
        {3, 0, {{"A", "B", "C"}}, {{"A", "B", "C"}}},
    };
    for (const Case &c : cases) {
        DemoSheet tab;
        tab.rows = grid(c.rows);
        DemoSpreadsheetStore::moveColumn(tab, c.from, c.to);
        EXPECT_EQ(texts(tab.rows), c.expected) << c.from << " -> " << c.to;
    }
}

class ReorderTest : public ::testing::Test
{
protected:
    DemoSpreadsheetStore store;

    // Also called by hand between cases: adding under the same id replaces the reordered book, so
    // each case starts from X, Y, Z.
    void SetUp() override
    {
        DemoSpreadsheet book;
        book.put("X", DemoSheet{1, {}});
        book.put("Y", DemoSheet{2, {}});
        book.put("Z", DemoSheet{3, {}});
        store.add("s", book);
    }

    QStringList reorder(const QList<QPair<qint64, int>> &targets)
    {
        store.reorderTabs("s", targets);
        return titles(*store.spreadsheet("s"));
    }
};

TEST_F(ReorderTest, TargetsLandAtClampedPositionsLowestFirst)
{
    EXPECT_EQ(reorder({{3, 0}}), (QStringList{"Z", "X", "Y"}));
    SetUp();
    EXPECT_EQ(reorder({{1, 5}}), (QStringList{"Y", "Z", "X"}));
    SetUp();
    EXPECT_EQ(reorder({{1, 2}, {3, 0}}), (QStringList{"Z", "Y", "X"}));
    SetUp();
    EXPECT_EQ(reorder({}), (QStringList{"X", "Y", "Z"}));
}

TEST_F(ReorderTest, UnknownSheetIdFailsAndChangesNothing)
{
    // Sheet id 3 is known and could move, yet the one unknown id stops the whole request.
    EXPECT_THROW(store.reorderTabs("s", {{3, 0}, {9, 1}}), shell::StateError);
    EXPECT_EQ(titles(*store.spreadsheet("s")), (QStringList{"X", "Y", "Z"}));
    EXPECT_NO_THROW(store.reorderTabs("missing", {{9, 1}}));
}

TEST(DemoSpreadsheetStoreTest, WritesCreateWhatTheyNameAndReadsDoNot)
{
    auto store = std::make_shared<DemoSpreadsheetStore>();
    DemoSpreadsheetGateway sheets(store);
    EXPECT_TRUE(runTask(sheets.readRange("A1:Z", "elsewhere", "Invoices")).isEmpty());
    EXPECT_TRUE(runTask(sheets.listTabs("elsewhere")).isEmpty());
    EXPECT_EQ(store->spreadsheet("elsewhere"), nullptr);

    // The tab created here gets sheet id 0, so the reads above used up no id.
    runTask(sheets.appendRow(textRow({"INV-1"}), "elsewhere", "Invoices", "A1"));
    EXPECT_EQ(runTask(sheets.listTabs("elsewhere")), (TabIds{{"Invoices", 0}}));
    EXPECT_EQ(texts(runTask(sheets.readRange("A1:Z", "elsewhere", "Invoices"))),
              (QList<QStringList>{{"INV-1"}}));
}

} // namespace
