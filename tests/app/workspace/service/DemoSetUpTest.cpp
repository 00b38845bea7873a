// Setting up a workspace in the demo stores, as the onboarding demo does, and the reference
// list services over them.
#include <invoicing/InvoiceRecord.h>
#include <testsupport/RunTask.h>
#include <workspace/WorkspaceService.h>
#include <workspace/cashbook/BusinessUseService.h>
#include <workspace/demo/DemoActiveWorkspaceStore.h>
#include <workspace/demo/DemoGateways.h>
#include <workspace/demo/DemoUsedWorkspaceFolders.h>
#include <workspace/UnitsService.h>
#include <workspace/settings/DriveSettings.h>

#include <gtest/gtest.h>

using testsupport::runTask;
using namespace workspace;

namespace {

// The tests pass this id straight to the set-up as an existing root folder and put no item for it
// in the demo drive themselves.
const QString kDemoRoot = QStringLiteral("onboarding-demo-folder");

// Keeps every cell, the empty ones at the end of a row too, so a row with a blank second column
// reads as two cells. A missing tab gives an empty list, which lets a comparison fail with a
// message where a null pointer would crash.
QList<QStringList> textsOf(const DemoSheet *sheet)
{
    QList<QStringList> out;
    if (!sheet)
        return out;
    for (const auto &row : sheet->rows) {
        QStringList cells;
        for (const auto &cell : row)
            cells.append(cell.toText());
        out.append(cells);
    }
    return out;
}

// Sets a few fields and leaves the rest at their defaults. Each call builds an equal value, so the
// tests can compare what was stored with a fresh one.
shell::RegionConfig someConfig()
{
    shell::RegionConfig config;
    config.businessName = QStringLiteral("Harbour Lane Bakery");
    config.financialYearStartMonth = 4;
    config.taxName = QStringLiteral("VAT");
    return config;
}

// The service writes through the gateways while the tests look straight into the stores behind
// them, so a mistake in reading cannot hide one in writing. Google Test builds a new fixture for
// each test, so each begins with fresh stores.
class DemoSetUpTest : public ::testing::Test
{
protected:
    DemoGateways demo = DemoGateways::create();
    // Built from the gateways above, so it must stay declared after them.
    WorkspaceService service{demo.pair(), std::make_shared<DemoActiveWorkspaceStore>(),
                             std::make_shared<DemoUsedWorkspaceFolders>()};

    // Null when the spreadsheet has no such tab, which the tests use to check that one was not
    // made.
    const DemoSheet *tab(const QString &spreadsheetId, const QString &title) const
    {
        return demo.spreadsheetStore->sheet(spreadsheetId, title);
    }
    // Titles come in tab order, so comparing them checks the order as well. An unknown spreadsheet
    // gives none.
    QStringList tabTitles(const QString &spreadsheetId) const
    {
        QStringList titles;
        if (const auto *book = demo.spreadsheetStore->spreadsheet(spreadsheetId))
            for (const auto &t : book->tabs)
                titles.append(t.title);
        return titles;
    }
};

TEST_F(DemoSetUpTest, SetUpMakesTheTreeTabsAndHeaders)
{
    // Two of the four entries are blank and must be dropped, and "  Tools " must be trimmed. The
    // tab then lists Tools before Fuel: categories keep the order given and are not sorted.
    QStringList categories;
    categories << QStringLiteral("  Tools ") << QString() << QStringLiteral("   ")
               << QStringLiteral("Fuel");
    BusinessPercentages percentages;
    percentages.append(qMakePair(QStringLiteral("Fuel"), 50.0));
    percentages.append(qMakePair(QStringLiteral("Phone / Internet"), 12.5));

    const AppWorkspace w =
        runTask(service.setUpWorkspace(kDemoRoot, percentages, categories, someConfig()));

    EXPECT_EQ(w.rootFolderId, kDemoRoot);
    EXPECT_EQ(w.subfolderIds.size(), 8);
    const DemoDriveItem *ocr = demo.driveStore->item(w.ocrCacheFolderId);
    // Stops the test here when the item is missing, since the next lines read through the pointer.
    ASSERT_TRUE(ocr);
    EXPECT_EQ(ocr->name, QStringLiteral("OCR Cache"));
    EXPECT_EQ(ocr->parents, QStringList({kDemoRoot}));

    const DemoDriveItem *book = demo.driveStore->item(w.spreadsheetId);
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->isWorkspaceRoot);
    EXPECT_EQ(book->parents, QStringList({kDemoRoot}));
    EXPECT_EQ(tabTitles(w.spreadsheetId), QStringList({"Invoices"}));
    // Asking for row 0 with value() gives an empty row if the tab has none, so the comparison
    // fails cleanly where at() would stop the program.
    EXPECT_EQ(textsOf(tab(w.spreadsheetId, "Invoices")).value(0), invoicing::invoicesHeader());

    const DemoDriveItem *refs = demo.driveStore->item(w.referenceListsSpreadsheetId);
    ASSERT_TRUE(refs);
    EXPECT_TRUE(refs->isReferenceLists);
    // The region settings are kept on the spreadsheet's item in the drive, not in one of its tabs.
    EXPECT_EQ(refs->regionConfig, someConfig());
    // The invoice spreadsheet sits directly in the root, but the reference lists have a folder of
    // their own below it, so the path is checked in two steps.
    const DemoDriveItem *refsFolder = demo.driveStore->item(refs->parents.value(0));
    ASSERT_TRUE(refsFolder);
    EXPECT_EQ(refsFolder->name, QStringLiteral("Reference Lists"));
    EXPECT_EQ(refsFolder->parents, QStringList({kDemoRoot}));

    const QString r = w.referenceListsSpreadsheetId;
    EXPECT_EQ(tabTitles(r), QStringList({"MerchantList", "Categories", "Units", "Business %"}));
    EXPECT_EQ(textsOf(tab(r, "MerchantList")), QList<QStringList>({{"Merchant Name"}}));
    EXPECT_EQ(textsOf(tab(r, "Categories")),
              QList<QStringList>({{"Category Name"}, {"Tools"}, {"Fuel"}}));
    const auto units = textsOf(tab(r, "Units"));
    // Twelve rows are the header and eleven starting units, each with a count of 0. The check must
    // stop the test on failure, because the rows are picked out by position below.
    ASSERT_EQ(units.size(), 12);
    EXPECT_EQ(units.front(), QStringList({"Unit", "Use Count"}));
    EXPECT_EQ(units.at(1), QStringList({"Bags", "0"}));
    EXPECT_EQ(units.last(), QStringList({"Tonnes", "0"}));
    // Shares are stored as text with one decimal, so 50 is written as "50.0".
    EXPECT_EQ(textsOf(tab(r, "Business %")),
              QList<QStringList>(
                  {{"Category", "Business %"}, {"Fuel", "50.0"}, {"Phone / Internet", "12.5"}}));
    EXPECT_EQ(service.cachedRootSpreadsheet(kDemoRoot), w.spreadsheetId);

    // Ensuring the set-up workspace finds every piece and adds nothing.
    const qsizetype items = demo.driveStore->size();
    // The number the next new spreadsheet would get. If it and the count of drive items both stand
    // still, the second call created neither a spreadsheet nor a folder.
    const qint64 books = demo.spreadsheetStore->nextSpreadsheetNumber();
    EXPECT_EQ(runTask(service.ensureWorkspace(kDemoRoot, std::nullopt)), w);
    EXPECT_EQ(demo.driveStore->size(), items);
    EXPECT_EQ(demo.spreadsheetStore->nextSpreadsheetNumber(), books);
}

// The Business % tab depends on there being shares to put in it, while the Categories tab is made
// regardless and here holds its header alone.
TEST_F(DemoSetUpTest, NoPercentagesMakeNoBusinessUseTab)
{
    const AppWorkspace w =
        runTask(service.setUpWorkspace(kDemoRoot, {}, QStringList(), someConfig()));
    EXPECT_FALSE(tab(w.referenceListsSpreadsheetId, "Business %"));
    EXPECT_EQ(textsOf(tab(w.referenceListsSpreadsheetId, "Categories")).size(), 1);
}

// The set-up was given no shares, so the first call also has to add the tab and its header. Fuel's
// second share replaces 40.0 in the same row, above Tools, and does not add a third row.
TEST_F(DemoSetUpTest, PercentagesAreOverwrittenInTheirRowOrAppended)
{
    const AppWorkspace w =
        runTask(service.setUpWorkspace(kDemoRoot, {}, QStringList(), someConfig()));
    BusinessUseService businessUse(*demo.spreadsheets);
    const QString r = w.referenceListsSpreadsheetId;
    runTask(businessUse.setPercentage(r, QStringLiteral("Fuel"), 40.0));
    // No share still makes a row, with an empty second cell, so the category is listed without a
    // percentage.
    runTask(businessUse.setPercentage(r, QStringLiteral("Tools"), std::nullopt));
    runTask(businessUse.setPercentage(r, QStringLiteral("Fuel"), 75.0));
    EXPECT_EQ(textsOf(tab(r, "Business %")),
              QList<QStringList>({{"Category", "Business %"}, {"Fuel", "75.0"}, {"Tools", ""}}));
}

// The eleven starting units and "crates" make twelve names; the row with a blank name is skipped
// whatever its count. "crates" comes fourth because sorting ignores capitals: by plain character
// order it would follow every capitalised name, Tonnes included.
TEST_F(DemoSetUpTest, UnitsReadSortedWithTheirHeaderEnsured)
{
    const AppWorkspace w =
        runTask(service.setUpWorkspace(kDemoRoot, {}, QStringList(), someConfig()));
    UnitsService units(*demo.spreadsheets);
    const QString r = w.referenceListsSpreadsheetId;
    SpreadsheetGateway &sheets = *demo.spreadsheets;
    runTask(sheets.appendRow(textRow({"  crates ", "x"}), r, "Units"));
    runTask(sheets.appendRow(textRow({"   ", "3"}), r, "Units"));
    const QStringList names = runTask(units.readUnits(r));
    EXPECT_EQ(names.size(), 12);
    EXPECT_EQ(names.mid(0, 4), QStringList({"Bags", "Bales", "Boxes", "crates"}));

    // A spreadsheet without the tab gets it with its header.
    const QString other = runTask(demo.spreadsheets->createSpreadsheet({"Other"}, "Other"));
    // Reading is what adds the tab here, and it adds the header without the starting units, so the
    // list comes back empty.
    EXPECT_TRUE(runTask(units.readUnits(other)).isEmpty());
    EXPECT_EQ(textsOf(tab(other, "Units")), QList<QStringList>({{"Unit", "Use Count"}}));

}

// The word Cashbook alone is not enough: a year, plain or as a financial year, has to follow it.
// Text after the year is allowed, so an export marked as incomplete is still recognised as one.
TEST(ExportTitlesTest, TellExportsFromOtherSpreadsheets)
{
    EXPECT_TRUE(isCashbookExportTitle("Cashbook FY2024-25"));
    EXPECT_TRUE(isCashbookExportTitle("Cashbook 2024"));
    EXPECT_TRUE(isCashbookExportTitle("Cashbook FY2024-25 (INCOMPLETE — please delete and retry)"));
    EXPECT_FALSE(isCashbookExportTitle("Cashbook"));
    EXPECT_FALSE(isCashbookExportTitle("Cashbook of the bakery"));
    EXPECT_FALSE(isCashbookExportTitle("Brindlecourt"));
}

} // namespace
