// Scenarios that the live gateways (against the fake Google server) and the demo gateways must
// answer alike. Values are compared as a user sees them: texts, with trailing empty cells and
// rows dropped (the service leaves them out of its answers; the demo keeps a row's length).
//
// Where the two are meant to differ, and so no scenario compares them:
// - ids: the demo makes up "demo-folder-<n>", "demo-file-<n>", "demo-spreadsheet-<n>" and sheet
//   ids counted from 0 across the store;
// - reads: typed input is not evaluated (a formula reads back as its text), numbers keep their
//   kind and are not formatted, and empty cells at the end of a row are kept;
// - writeRow and the item-category rows replace the whole row (the service keeps the cells to
//   the right of what is written); clearRowsFrom removes the rows (the service clears their
//   values in the named columns only); appendRow ignores its anchor and appends after the last
//   row;
// - failures: a batch read naming a missing tab fails with a shell::StateError (the service
//   answers 400), as does a reorder naming an unknown sheet id; reads of a missing spreadsheet or tab give nothing and writes create them
//   (the service answers 404 or 400); operations on an unknown sheet id are skipped;
// - formatting, hidden columns and header protection are not kept;
// - Drive: no upload marker property and no trash (a trashed item is gone); changes to an
//   unknown file make a placeholder instead of failing; the folder tree's map order; a
//   spreadsheet export is not available.
#include "GatewayContract.h"

#include "DemoTestSupport.h"

#include <shell/Errors.h>
#include <testsupport/RunTask.h>

using namespace workspace;
using testsupport::runTask;

namespace {

QList<QStringList> shown(const CellRows &rows)
{
    QList<QStringList> out = texts(rows);
    for (QStringList &row : out)
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

QStringList titles(const TabIds &tabs)
{
    QStringList out;
    for (const auto &tab : tabs)
        out.append(tab.first);
    return out;
}

QStringList names(const QList<DriveItem> &items)
{
    QStringList out;
    for (const DriveItem &item : items)
        out.append(item.name);
    return out;
}

} // namespace

TEST_P(GatewayContract, CreatesSpreadsheetsWithTheirTabs)
{
    SpreadsheetGateway &sheets = rig->sheets();
    const QString plain = runTask(sheets.createSpreadsheet({}, "Brindlecourt"));
    EXPECT_EQ(titles(runTask(sheets.listTabs(plain))), QStringList{"Sheet1"});

    const QStringList lists{"MerchantList", "Categories", "Units"};
    const QString id = runTask(sheets.createSpreadsheet(lists, "Reference Lists"));
    EXPECT_NE(id, plain);
    const TabIds tabs = runTask(sheets.listTabs(id));
    EXPECT_EQ(titles(tabs), lists);
    const QList<TabProperties> properties = runTask(sheets.listTabProperties(id));
    ASSERT_EQ(properties.size(), 3);
    for (qsizetype i = 0; i < properties.size(); ++i)
        EXPECT_EQ(properties[i], (TabProperties{int(i), tabs[i].second, tabs[i].first}));
}

TEST_P(GatewayContract, WritesAppendsAndReadsBack)
{
    SpreadsheetGateway &sheets = rig->sheets();
    const QString id = runTask(sheets.createSpreadsheet({}, "Brindlecourt"));
    const TabIds before = runTask(sheets.listTabs(id));
    const CellRow header = textRow({"Date", "Merchant", "Amount"});
    runTask(sheets.ensureTabWithHeader(before, header, id, "Year", 1));
    EXPECT_EQ(titles(runTask(sheets.listTabs(id))), (QStringList{"Sheet1", "Year"}));
    // Already listed: nothing is sent or changed.
    runTask(sheets.ensureTabWithHeader(runTask(sheets.listTabs(id)), textRow({"Other"}), id,
                                       "Year", 1));

    runTask(sheets.appendRow(textRow({"Monday", "Hardware", "ten"}), id, "Year", "A1"));
    runTask(sheets.appendRows(grid({{"Tuesday", "Fuel"}, {"Friday", "Paint", "six"}}), id,
                              "Year"));
    runTask(sheets.writeRow(textRow({"Sunday", "Timber", "nine"}), 6, id, "Year"));
    runTask(sheets.writeCell(3, 3, id, "Year", CellValue::text("four")));
    runTask(sheets.writeBlock(id, 2, 4, "Year", grid({{"Glue"}, {"Nails", "two"}})));

    const QList<QStringList> expected{{"Date", "Merchant", "Amount"},
                                      {"Monday", "Hardware", "ten"},
                                      {"Tuesday", "Fuel", "four"},
                                      {"Friday", "Glue", "six"},
                                      {"", "Nails", "two"},
                                      {"Sunday", "Timber", "nine"}};
    EXPECT_EQ(shown(runTask(sheets.readRange("A1:C", id, "Year"))), expected);
    EXPECT_EQ(shown(runTask(sheets.readRange("B2:B3", id, "Year"))),
              (QList<QStringList>{{"Hardware"}, {"Fuel"}}));
    EXPECT_EQ(shown(runTask(sheets.readRange("A2:A", id, "Sheet1"))), QList<QStringList>());
    // A text that looks like a formula stays text.
    runTask(sheets.writeCell(1, 7, id, "Year", CellValue::text("=1+1")));
    EXPECT_EQ(shown(runTask(sheets.readRange("A7", id, "Year"))),
              QList<QStringList>{{"=1+1"}});
}

// A blank cell clears what it is written over; a cell with no value leaves it.
TEST_P(GatewayContract, NoValueLeavesTheCellAndBlankClearsIt)
{
    SpreadsheetGateway &sheets = rig->sheets();
    const QString id = runTask(sheets.createSpreadsheet({}, "Brindlecourt"));
    runTask(sheets.ensureTabWithHeader(runTask(sheets.listTabs(id)),
                                       textRow({"Date", "Qty", "Notes"}), id, "Year", 1));
    runTask(sheets.writeRow(textRow({"Monday", "3", "paid cash"}), 2, id, "Year"));
    runTask(sheets.writeRow({CellValue::text("Tuesday"), CellValue::noValue(), CellValue::empty()},
                            2, id, "Year"));
    runTask(sheets.writeCell(2, 3, id, "Year", CellValue::text("5")));
    runTask(sheets.writeCell(2, 3, id, "Year", CellValue::noValue()));
    runTask(sheets.writeBlock(id, 3, 3, "Year", CellRows{{CellValue::text("kept")}}));
    runTask(sheets.writeBlock(id, 2, 3, "Year",
                              CellRows{{CellValue::noValue(), CellValue::noValue()}}));
    runTask(sheets.appendRow({CellValue::text("Friday"), CellValue::noValue(), CellValue::text("x")},
                             id, "Year", "A1"));
    EXPECT_EQ(shown(runTask(sheets.readRange("A2:C", id, "Year"))),
              (QList<QStringList>{{"Tuesday", "3"}, {"", "5", "kept"}, {"Friday", "", "x"}}));
}

TEST_P(GatewayContract, BatchReadGivesOneAnswerPerRange)
{
    SpreadsheetGateway &sheets = rig->sheets();
    const QString id = runTask(sheets.createSpreadsheet({"A", "B"}, "Book"));
    runTask(sheets.writeBlock(id, 1, 1, "A", grid({{"h"}, {"x"}, {"y"}})));
    const QList<RangeRequest> ranges{{"A2:A", "A"}, {"B1:B", "A"}, {"A1:C", "B"}};
    const QList<CellRows> results = runTask(sheets.batchRead(ranges, id));
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(shown(results[0]), (QList<QStringList>{{"x"}, {"y"}}));
    EXPECT_EQ(shown(results[1]), QList<QStringList>());
    EXPECT_EQ(shown(results[2]), QList<QStringList>());
}

TEST_P(GatewayContract, MovesColumnsAndRows)
{
    SpreadsheetGateway &sheets = rig->sheets();
    const QString id = runTask(sheets.createSpreadsheet({"Grid"}, "Book"));
    const qint64 sheetId = runTask(sheets.listTabs(id)).first().second;
    runTask(sheets.writeBlock(id, 1, 1, "Grid",
                              grid({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}})));

    QList<DimensionRequest> ops;
    ops.append(MoveDimensionRequest{sheetId, SheetDimension::columns, 0, 2});
    ops.append(MoveDimensionRequest{sheetId, SheetDimension::rows, 2, 0});
    runTask(sheets.applyDimensionOps(ops, id));
    EXPECT_EQ(shown(runTask(sheets.readRange("A1:C", id, "Grid"))),
              (QList<QStringList>{{"h", "i", "g"}, {"b", "c", "a"}, {"e", "f", "d"}}));

    QList<DimensionRequest> more;
    more.append(InsertDimensionRequest{sheetId, SheetDimension::columns, 1});
    more.append(DeleteDimensionRequest{sheetId, SheetDimension::rows, 0});
    runTask(sheets.applyDimensionOps(more, id));
    runTask(sheets.deleteRow(1, sheetId, id));
    EXPECT_EQ(shown(runTask(sheets.readRange("A1:D", id, "Grid"))),
              (QList<QStringList>{{"b", "", "c", "a"}}));
}

TEST_P(GatewayContract, ReordersRenamesAndDeletesTabs)
{
    SpreadsheetGateway &sheets = rig->sheets();
    const QStringList three{"X", "Y", "Z"};
    const QString id = runTask(sheets.createSpreadsheet(three, "Book"));
    const TabIds tabs = runTask(sheets.listTabs(id));
    const qint64 x = tabs[0].second;
    const qint64 z = tabs[2].second;

    runTask(sheets.setTabIndexes({{z, 0}}, id));
    EXPECT_EQ(titles(runTask(sheets.listTabs(id))), (QStringList{"Z", "X", "Y"}));
    runTask(sheets.setTabIndexes({{z, 2}}, id));
    EXPECT_EQ(titles(runTask(sheets.listTabs(id))), (QStringList{"X", "Y", "Z"}));

    runTask(sheets.renameTabToInvoices(x, id));
    runTask(sheets.deleteTab(z, id));
    const QList<TabProperties> after = runTask(sheets.listTabProperties(id));
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0], (TabProperties{0, x, "Invoices"}));
    EXPECT_EQ(after[1].title, "Y");
}

TEST_P(GatewayContract, DriveFilesAndFolders)
{
    DriveGateway &drive = rig->drive();
    const QString root = rig->workFolderId();
    const QString receipts = runTask(drive.findOrCreateFolder("Receipts", root));
    EXPECT_EQ(runTask(drive.findOrCreateFolder("Receipts", root)), receipts);
    EXPECT_EQ(runTask(drive.findFolder("Receipts", root)), receipts);
    const QString done = runTask(drive.findOrCreateFolder("Done", receipts));

    const QString b = runTask(drive.uploadFile("bee", "b.png", "image/png", receipts));
    const QString a = runTask(drive.uploadFile("ay", "a.png", "image/png", receipts));
    EXPECT_EQ(names(runTask(drive.listFilesInFolder(receipts, DriveListOrder::name, false))),
              (QStringList{"a.png", "b.png"}));
    EXPECT_EQ(runTask(drive.countFilesInFolder(receipts)), 2);
    EXPECT_EQ(names(runTask(drive.listFolders(receipts))), QStringList{"Done"});
    // createFolder never looks first: a second "Done" is a folder of its own.
    const QString second = runTask(drive.createFolder("Done", receipts));
    EXPECT_NE(second, done);
    EXPECT_EQ(names(runTask(drive.listAllFolders(receipts))), (QStringList{"Done", "Done"}));
    runTask(drive.trashFile(second));
    EXPECT_EQ(runTask(drive.downloadFile(b)), "bee");
    EXPECT_EQ(runTask(drive.findFileByName("a.png", receipts)), a);

    runTask(drive.renameFile(a, "c.png"));
    runTask(drive.moveFile(a, done));
    EXPECT_EQ(runTask(drive.getFileName(a)), "c.png");
    EXPECT_TRUE(runTask(drive.isInFolder(a, done)));
    EXPECT_FALSE(runTask(drive.isInFolder(a, receipts)));
    EXPECT_EQ(names(runTask(drive.listFilesWithSubfolders(receipts))),
              (QStringList{"b.png", "c.png"}));

    runTask(drive.shareWithAnyoneAsReader(done));
    EXPECT_EQ(runTask(drive.anyoneRole(done)), QString("reader"));
    runTask(drive.revokeAnyoneAccess(done));
    EXPECT_FALSE(runTask(drive.isSharedWithAnyone(done)));

    runTask(drive.trashFile(b));
    EXPECT_EQ(runTask(drive.countFilesInFolder(receipts)), 0);
}

TEST_P(GatewayContract, NewCashbookIsMovedMarkedAndFound)
{
    const QString root = rig->workFolderId();
    const QString id = runTask(rig->sheets().createSpreadsheet({}, "Brindlecourt"));
    DriveGateway &drive = rig->drive();
    EXPECT_FALSE(runTask(drive.findRootSpreadsheetIn(root)).has_value());
    runTask(drive.moveIntoFolderFromRoot(id, root));
    EXPECT_EQ(runTask(drive.findAnySpreadsheetIn(root)), id);
    EXPECT_FALSE(runTask(drive.findRootSpreadsheetIn(root)).has_value());

    runTask(drive.markRootSpreadsheet(id));
    const auto found = runTask(drive.findRootSpreadsheetIn(root));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, id);
    EXPECT_EQ(found->parents, QStringList{root});
    EXPECT_EQ(runTask(drive.findRootSpreadsheetAnywhere())->id, id);
    const auto properties = runTask(drive.getAppProperties(id));
    ASSERT_TRUE(properties.has_value());
    EXPECT_EQ(properties->value("kqrpRoot"), QString("true"));
}

TEST_P(GatewayContract, RefusesWhatTheServiceRefusesAndKeepsTheTabs)
{
    SpreadsheetGateway &sheets = rig->sheets();
    const QString id = runTask(sheets.createSpreadsheet({}, "Brindlecourt"));
    const TabIds stale = runTask(sheets.listTabs(id));
    runTask(sheets.ensureTabWithHeader(stale, textRow({"Date"}), id, "Year", 1));
    // A listing from before the tab was added: the second tab of that title is refused.
    EXPECT_THROW(runTask(sheets.ensureTabWithHeader(stale, textRow({"Other"}), id, "Year", 1)),
                 shell::ApiError);
    EXPECT_EQ(shown(runTask(sheets.readRange("A1:A", id, "Year"))),
              QList<QStringList>{{"Date"}});

    const qint64 year = runTask(sheets.listTabs(id)).last().second;
    EXPECT_ANY_THROW(runTask(sheets.setTabIndexes({{year, 0}, {year + 1000, 1}}, id)));
    EXPECT_EQ(titles(runTask(sheets.listTabs(id))), (QStringList{"Sheet1", "Year"}));
}

TEST_P(GatewayContract, WritesStayWithinTheGridAndANewTabIsAsWideAsItsHeader)
{
    SpreadsheetGateway &sheets = rig->sheets();
    const QString id = runTask(sheets.createSpreadsheet({}, "Brindlecourt"));
    QStringList wide;
    for (int c = 0; c < 30; ++c)
        wide.append(QStringLiteral("h%1").arg(c));

    EXPECT_THROW(runTask(sheets.writeRow(textRow(wide), 1, id, "Sheet1")), shell::ApiError);
    EXPECT_THROW(runTask(sheets.appendRow(textRow(wide), id, "Sheet1", "A1")), shell::ApiError);
    EXPECT_TRUE(shown(runTask(sheets.readRange("A1:AD5", id, "Sheet1"))).isEmpty());

    runTask(sheets.ensureTabWithHeader(runTask(sheets.listTabs(id)), textRow(wide), id, "Wide", 1));
    runTask(sheets.appendRow(textRow(wide), id, "Wide", "A1"));
    EXPECT_EQ(shown(runTask(sheets.readRange("A1:AD", id, "Wide"))),
              (QList<QStringList>{wide, wide}));
    const TabColumnCounts counts = runTask(sheets.tabColumnCounts(id));
    EXPECT_EQ(counts, (TabColumnCounts{{"Sheet1", kDefaultTabColumns}, {"Wide", 30}}));
}
