/*
 * Checks the demo spreadsheet gateway against the behaviour callers rely on: range parsing,
 * padding of short rows, tab listing and ordering, row and column operations, and refusal of
 * writes past the grid. Tests usually put rows into the store or write them through the gateway,
 * then compare what the gateway reads or what the store holds. The fixture starts with one
 * spreadsheet whose single tab has id 0, and tabs added later take the following ids. Positions
 * are counted from 1 in the cell, row and block writes but from 0 in the row and column
 * operations.
 */
#include "DemoTestSupport.h"

#include <workspace/demo/DemoSpreadsheetGateway.h>

#include <shell/Errors.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <functional>

using namespace workspace;
using testsupport::runTask;

namespace {

class DemoSheetsTest : public ::testing::Test
{
protected:
    std::shared_ptr<DemoSpreadsheetStore> store = std::make_shared<DemoSpreadsheetStore>();
    DemoSpreadsheetGateway sheets{store};
    QString id;

    void SetUp() override { id = runTask(sheets.createSpreadsheet({"2025"}, "Brindlecourt")); }

    // Replaces all rows of the tab directly in the store, so neither earlier content nor the
    // gateway's grid check plays a part.
    void fill(const QList<QStringList> &rows)
    {
        store->sheetForWrite(id, "2025").rows = grid(rows);
    }
    QList<QStringList> read(const QString &range)
    {
        return texts(runTask(sheets.readRange(range, id, "2025")));
    }
    // Looks at the stored rows themselves, so padding and leftover rows show that a range read
    // might hide.
    QList<QStringList> all() { return texts(store->sheet(id, "2025")->rows); }
};

TEST_F(DemoSheetsTest, ReadRangeParsesCellParts)
{
    // The rows differ in length and the last is empty, so a range can run past the end of a row as
    // well as past the last row.
    fill({{"H1", "H2", "H3"}, {"a"}, {"b1", "b2", "b3", "b4"}, {}});
    struct Case
    {
        QString range;
        QList<QStringList> expected;
    };
    // A range without an end row runs to the last stored row, and A3:Z99 stops there too. Rows
    // inside the range with no cell in its columns still come back, as empty rows: AA1:AB gives
    // four. A range starting below the last row gives none. Small letters are not taken as cell
    // references, so a1:b2 returns everything, and a third part after a second colon is ignored.
    const QList<Case> cases{
        {"A2:A", {{"a"}, {"b1"}, {}}},
        {"B2:C3", {{}, {"b2", "b3"}}},
        {"B3", {{"b2"}}},
        {"C", {{"H3"}, {}, {"b3"}, {}}},
        {"3:3", {{"b1", "b2", "b3", "b4"}}},
        {"A3:Z99", {{"b1", "b2", "b3", "b4"}, {}}},
        {"A5:C9", {}},
        {"AA1:AB", {{}, {}, {}, {}}},
        {"a1:b2", {{"H1", "H2", "H3"}, {"a"}, {"b1", "b2", "b3", "b4"}, {}}},
        {"A1:B2:C3", {{"H1", "H2"}, {"a"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.range), c.expected) << c.range.toStdString();
}

TEST_F(DemoSheetsTest, HeaderAndOneCellRowReadAsThatRow)
{
    fill({{"Date", "Merchant"}, {"only"}});
    EXPECT_EQ(read("A2:A"), (QList<QStringList>{{"only"}}));
    const auto counts = runTask(sheets.tabColumnCounts(id));
    // The count is the width of the grid, not of the content: two filled columns still give 26. A
    // longer row placed in the store directly raises it to 30.
    EXPECT_EQ(counts, (TabColumnCounts{{"2025", 26}}));
    store->sheetForWrite(id, "2025").rows[0] = textRow(QStringList(30, "x"));
    EXPECT_EQ(runTask(sheets.tabColumnCounts(id)), (TabColumnCounts{{"2025", 30}}));
}

TEST_F(DemoSheetsTest, TypedInputReadsBackAsItsText)
{
    CellRow row;
    row.append(CellValue::formula("=SUM(B2:B3)"));
    row.append(CellValue::number(12.5));
    row.append(CellValue::text("=not a formula"));
    runTask(sheets.appendRow(row, id, "2025", "A1"));
    const CellRows back = runTask(sheets.readRange("A1:C1", id, "2025"));
    ASSERT_EQ(back.size(), 1);
    // Nothing is calculated: a formula comes back as its own text, the same kind of value as a
    // text that merely starts with an equals sign. A number stays a number.
    EXPECT_EQ(back[0][0], CellValue::text("=SUM(B2:B3)"));
    EXPECT_EQ(back[0][1], CellValue::number(12.5));
    EXPECT_EQ(back[0][2], CellValue::text("=not a formula"));
}

TEST_F(DemoSheetsTest, BatchReadFailsOnTheFirstMissingTab)
{
    // The first range is fine and the other two name missing tabs, so the message shows which one
    // stopped the batch. For an unknown spreadsheet the first range already fails.
    fill({{"h"}, {"x"}});
    QList<RangeRequest> ranges{{"A2:A", "2025"}, {"A1:B", "Nope"}, {"A1", "Also"}};
    try {
        runTask(sheets.batchRead(ranges, id));
        FAIL() << "no failure";
    } catch (const shell::StateError &error) {
        EXPECT_EQ(error.message(), "Unable to parse range: Nope!A1:B");
    }
    try {
        runTask(sheets.batchRead(ranges, "missing"));
        FAIL() << "no failure";
    } catch (const shell::StateError &error) {
        EXPECT_EQ(error.message(), "Unable to parse range: 2025!A2:A");
    }
    ranges.removeLast();
    // With both ranges on the existing tab the batch succeeds. Column B is empty, yet its two rows
    // come back as two empty rows.
    ranges[1] = RangeRequest{"B1:B", "2025"};
    const auto results = runTask(sheets.batchRead(ranges, id));
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(texts(results[0]), (QList<QStringList>{{"x"}}));
    EXPECT_EQ(texts(results[1]), (QList<QStringList>{{}, {}}));
}

TEST_F(DemoSheetsTest, WritesPadAndReplace)
{
    // Writing to row 3 of an empty tab first adds empty rows 1 and 2.
    runTask(sheets.writeRow(textRow({"r3"}), 3, id, "2025"));
    EXPECT_EQ(all(), (QList<QStringList>{{}, {}, {"r3"}}));
    // The column comes before the row, so this is C2, and the row is padded with two empty cells
    // to reach it.
    runTask(sheets.writeCell(3, 2, id, "2025", CellValue::text("c")));
    EXPECT_EQ(all(), (QList<QStringList>{{}, {"", "", "c"}, {"r3"}}));

    // The block starts at column 2, row 3. Its empty middle row becomes an empty row 4, and z
    // lands in B5 behind one padding cell.
    runTask(sheets.writeBlock(id, 2, 3, "2025", grid({{"x", "y"}, {}, {"z"}})));
    EXPECT_EQ(all(), (QList<QStringList>{{}, {"", "", "c"}, {"r3", "x", "y"}, {}, {"", "z"}}));
    // Only the cells of the block are replaced: p fills A2 and the c in C2 stays.
    runTask(sheets.writeBlock(id, 1, 2, "2025", grid({{"p"}})));
    EXPECT_EQ(all().at(1), (QStringList{"p", "", "c"}));

    runTask(sheets.appendRows(grid({{"n1"}, {"n2"}}), id, "2025"));
    EXPECT_EQ(all().mid(5), (QList<QStringList>{{"n1"}, {"n2"}}));
    // Rows from 3 on are removed, not merely emptied, so two rows are left.
    runTask(sheets.clearRowsFrom(26, 3, id, "2025"));
    EXPECT_EQ(all(), (QList<QStringList>{{}, {"p", "", "c"}}));
    // Here the row is counted from 0, so this drops the first row and the other moves up.
    runTask(sheets.deleteRow(0, 0, id));
    EXPECT_EQ(all(), (QList<QStringList>{{"p", "", "c"}}));
}

TEST_F(DemoSheetsTest, ListWritersFillTheirTabs)
{
    // The names start in row 2, leaving row 1 for a header, which this call does not write.
    runTask(sheets.writeCategories(id, {"Fuel", "Tools"}));
    EXPECT_EQ(texts(store->sheet(id, "Categories")->rows),
              (QList<QStringList>{{}, {"Fuel"}, {"Tools"}}));
    // The number in each pair is the row to write, counted from 1, so 3 leaves two empty rows
    // above.
    QList<QPair<int, CellRow>> defaults{{3, textRow({"nails", "Tools"})}};
    runTask(sheets.writeItemCategoryDefaults(defaults, id));
    EXPECT_EQ(texts(store->sheet(id, "Item Category Defaults")->rows),
              (QList<QStringList>{{}, {}, {"nails", "Tools"}}));
    runTask(sheets.writeCategories(id, {}));
    // With nothing to write, the call must not even create the spreadsheet it names.
    runTask(sheets.writeItemCategoryDefaults({}, "other"));
    EXPECT_EQ(store->spreadsheet("other"), nullptr);
}

TEST_F(DemoSheetsTest, EnsureTabWithHeader)
{
    // Taken before any tab is added. The gateway judges whether a tab exists by the listing it is
    // given, so keeping this one lets the end of the test pass a stale listing.
    const TabIds listed = runTask(sheets.listTabs(id));
    // The last argument is the header's row: 3 leaves two empty rows above it.
    runTask(sheets.ensureTabWithHeader(listed, textRow({"Merchant Name"}), id, "MerchantList",
                                       3));
    EXPECT_EQ(texts(store->sheet(id, "MerchantList")->rows),
              (QList<QStringList>{{}, {}, {"Merchant Name"}}));
    EXPECT_EQ(store->sheet(id, "MerchantList")->sheetId, 1);
    runTask(sheets.ensureTabWithHeader(listed, {}, id, "Empty", 1));
    EXPECT_TRUE(store->sheet(id, "Empty")->rows.isEmpty());

    // Already in the caller's listing: nothing changes, even with another header.
    const TabIds now = runTask(sheets.listTabs(id));
    runTask(sheets.ensureTabWithHeader(now, textRow({"Other"}), id, "MerchantList", 1));
    EXPECT_EQ(texts(store->sheet(id, "MerchantList")->rows).last(),
              (QStringList{"Merchant Name"}));

    // A stale listing: refused like the live service, and the tab keeps its rows.
    EXPECT_THROW(runTask(sheets.ensureTabWithHeader(listed, textRow({"Other"}), id,
                                                    "MerchantList", 1)),
                 shell::ApiError);
    EXPECT_EQ(texts(store->sheet(id, "MerchantList")->rows).last(),
              (QStringList{"Merchant Name"}));
}

TEST_F(DemoSheetsTest, TabRenameDeleteAndOrder)
{
    // A spreadsheet made without tab names still gets one tab. Tab ids run on across the whole
    // store, so that tab is 1, after the fixture's 0, and the next two are 2 and 3.
    const QString book = runTask(sheets.createSpreadsheet({}, "Brindlecourt"));
    runTask(sheets.ensureTabWithHeader({}, textRow({"h"}), book, "2024", 1));
    runTask(sheets.renameTabToInvoices(1, book));
    EXPECT_EQ(runTask(sheets.listTabs(book)), (TabIds{{"Invoices", 1}, {"2024", 2}}));
    // Each pair is a tab id and its new position: tab 2 moves to the front.
    runTask(sheets.setTabIndexes({{2, 0}}, book));
    EXPECT_EQ(runTask(sheets.listTabProperties(book)),
              (QList<TabProperties>{{0, 2, "2024"}, {1, 1, "Invoices"}}));
    // An unknown tab id is an error when ordering tabs, whereas deleting an unknown tab, as with
    // 99 below, is quietly ignored.
    EXPECT_THROW(runTask(sheets.setTabIndexes({{7, 0}}, book)), shell::StateError);

    runTask(sheets.ensureTabWithHeader({}, {}, book, "Sheet9", 1));
    // The first tab already has the name Invoices, so giving it to tab 3 as well is refused and
    // Sheet9 keeps its name.
    EXPECT_THROW(runTask(sheets.renameTabToInvoices(3, book)), shell::ApiError);
    runTask(sheets.deleteTab(2, book));
    runTask(sheets.deleteTab(99, book));
    EXPECT_EQ(runTask(sheets.listTabs(book)), (TabIds{{"Invoices", 1}, {"Sheet9", 3}}));
}

TEST_F(DemoSheetsTest, DimensionOperations)
{
    using enum SheetDimension;
    fill({{"a", "b", "c"}, {"d"}, {"e", "f"}});
    struct Case
    {
        DimensionRequest op;
        QList<QStringList> expected;
    };
    // Indexes count from 0. An insert past the end adds one row at the end, a delete past the end
    // does nothing, and an unknown tab id changes nothing. A move's target is the place after the
    // move: row 0 moved to 2 ends up last. Columns are handled row by row: inserting at 1 leaves
    // the one-cell row d alone, and moving column 0 to 2 puts the cell at the end of a shorter
    // row, turning e, f into f, e.
    const QList<Case> cases{
        {InsertDimensionRequest{0, rows, 1}, {{"a", "b", "c"}, {}, {"d"}, {"e", "f"}}},
        {InsertDimensionRequest{0, rows, 9}, {{"a", "b", "c"}, {"d"}, {"e", "f"}, {}}},
        {InsertDimensionRequest{0, columns, 1}, {{"a", "", "b", "c"}, {"d"}, {"e", "", "f"}}},
        {DeleteDimensionRequest{0, rows, 1}, {{"a", "b", "c"}, {"e", "f"}}},
        {DeleteDimensionRequest{0, rows, 3}, {{"a", "b", "c"}, {"d"}, {"e", "f"}}},
        {DeleteDimensionRequest{0, columns, 1}, {{"a", "c"}, {"d"}, {"e"}}},
        {MoveDimensionRequest{0, rows, 0, 2}, {{"d"}, {"e", "f"}, {"a", "b", "c"}}},
        {MoveDimensionRequest{0, rows, 2, 0}, {{"e", "f"}, {"a", "b", "c"}, {"d"}}},
        {MoveDimensionRequest{0, columns, 0, 2}, {{"b", "c", "a"}, {"d"}, {"f", "e"}}},
        {InsertDimensionRequest{42, rows, 0}, {{"a", "b", "c"}, {"d"}, {"e", "f"}}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        // Each case must start from the same rows, because the one before has changed them.
        fill({{"a", "b", "c"}, {"d"}, {"e", "f"}});
        QList<DimensionRequest> ops{cases[i].op};
        runTask(sheets.applyDimensionOps(ops, id));
        EXPECT_EQ(all(), cases[i].expected) << "case " << i;
    }
}

TEST_F(DemoSheetsTest, FormattingChangesNoCells)
{
    // Hiding, protecting and formatting must go through without an error and leave the cell
    // contents untouched.
    fill({{"a", "b"}});
    runTask(sheets.hideColumns(2, 0, id, 1));
    runTask(sheets.protectHeaderRow(1, 0, id));
    QList<SheetFormatOp> ops{HideGridlinesOp{0}};
    runTask(sheets.applyFormatting(Qt::red, ops, id));
    EXPECT_EQ(all(), (QList<QStringList>{{"a", "b"}}));
}

} // namespace

namespace {

// Sheets refuses every write beyond a tab's grid (26 columns and 1000 rows for a tab added
// without a size), and so does the demo: a save that would fail live must fail here too.
TEST_F(DemoSheetsTest, WritesBeyondTheGridAreRefusedAndChangeNothing)
{
    // The loop includes its upper bound, giving 27 cells, one more than the 26 columns of the
    // grid.
    CellRow wide;
    for (int c = 0; c <= kDefaultTabColumns; ++c)
        wide.append(CellValue::text(QStringLiteral("c%1").arg(c)));
    struct Case
    {
        const char *what;
        // A function rather than a ready task, so that each write is made only when its own case
        // runs, inside the check for the exception.
        std::function<QCoro::Task<void>()> write;
    };
    const QList<Case> cases{
        {"writeRow", [&] { return sheets.writeRow(wide, 1, id, "2025"); }},
        {"appendRow", [&] { return sheets.appendRow(wide, id, "2025", "A1"); }},
        {"appendRows", [&] { return sheets.appendRows({wide}, id, "2025"); }},
        {"writeCell", [&] { return sheets.writeCell(27, 1, id, "2025", CellValue::text("x")); }},
        {"writeCell row 1001",
         [&] { return sheets.writeCell(1, kDefaultTabRows + 1, id, "2025", CellValue::text("x")); }},
        {"writeBlock", [&] { return sheets.writeBlock(id, 2, 1, "2025", {wide}); }},
    };
    for (const Case &c : cases) {
        EXPECT_THROW(runTask(c.write()), shell::ApiError) << c.what;
        // The refusal has to come before any padding, otherwise empty rows would be left behind.
        // The cases share one tab, so a leftover would also fail those that follow.
        EXPECT_TRUE(all().isEmpty()) << c.what;
    }

    // Widened by the columns it lacks, the tab takes the row.
    const qint64 sheetId = store->sheet(id, "2025")->sheetId;
    // The result is dereferenced, so this relies on there being a column to add: the tab has 26
    // and 27 are wanted.
    runTask(sheets.applyDimensionOps({*widenColumnsTo(sheetId, kDefaultTabColumns, 27)}, id));
    EXPECT_EQ(runTask(sheets.tabColumnCounts(id)).front().second, 27);
    runTask(sheets.writeRow(wide, 1, id, "2025"));
    EXPECT_EQ(all().front().size(), 27);
}

TEST_F(DemoSheetsTest, ANewTabIsAsWideAsItsHeader)
{
    CellRow header;
    // 29 cells are more than the default 26 columns, so the new tab must take its width from the
    // header while the existing tab keeps its own.
    for (int c = 0; c < 29; ++c)
        header.append(CellValue::text(QStringLiteral("h%1").arg(c)));
    runTask(sheets.ensureTabWithHeader(runTask(sheets.listTabs(id)), header, id, "FY2024-25", 1));
    const auto counts = runTask(sheets.tabColumnCounts(id));
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts.at(1).second, 29);
    EXPECT_EQ(counts.at(0).second, kDefaultTabColumns);
    // A row as wide as the header now fits and goes below it as the second row.
    runTask(sheets.appendRow(header, id, "FY2024-25", "A1"));
    EXPECT_EQ(store->sheet(id, "FY2024-25")->rows.size(), 2);
}

} // namespace
