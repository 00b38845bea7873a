/*
 * Drives the demo Drive gateway through its folder tree, file lifecycle, sharing, root marker,
 * property keys, nested listing and refused export. The tests act through the gateway, then check
 * either its answers or the store it shares with the fixture, so a change that never reached the
 * store would show. gtest builds a new fixture for each test, so a test starts with an empty store
 * and can name generated ids in advance. Each coroutine is run to its end by runTask before the
 * next line, so the order of the calls is the order of the changes.
 */
#include "DemoTestSupport.h"

#include <workspace/demo/DemoDriveGateway.h>

#include <shell/Errors.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using namespace workspace;
using testsupport::runTask;

namespace {

// The store is declared before the gateway because members are initialised in declaration order
// and the gateway is built from the store.
class DemoDriveGatewayTest : public ::testing::Test
{
protected:
    std::shared_ptr<DemoDriveStore> store = std::make_shared<DemoDriveStore>();
    DemoDriveGateway drive{store};
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);

    void SetUp() override
    {
        // With a fixed clock the time stamped on an upload can be compared exactly.
        drive.setClock([this] { return now; });
    }
};

TEST_F(DemoDriveGatewayTest, FolderTreeHasTheEightFoldersInTheirPlaces)
{
    // The id passed in is only a parent id: no item for it is put in the store, which matters for
    // the lookups and the count below.
    const FolderIds tree = runTask(drive.ensureFolderTree("onboarding-demo-folder"));
    QStringList keys;
    for (const auto &entry : tree)
        keys.append(entry.first);
    // The tree is an ordered list of name and id pairs, so the positions used below (1, 3, 7)
    // depend on this order.
    EXPECT_EQ(keys, (QStringList{"Receipts To Be Processed", "Processed Receipts", "Quotes",
                                 "Customer Receipts Created From Invoices",
                                 "Invoices To Be Processed", "Processed Invoices",
                                 "Invoice Logos", "Rubbish"}));
    // Follows the first parent through the store, so it works only where that parent is itself a
    // stored item. Rubbish sits directly under the outside folder and is therefore checked by its
    // parent id instead.
    const auto parentName = [&](const QString &id) {
        return store->item(store->item(id)->parents.first())->name;
    };
    EXPECT_EQ(parentName(tree.at(1).second), "Receipts");
    EXPECT_EQ(parentName(tree.at(3).second), "Invoices And Quotes");
    EXPECT_EQ(store->item(tree.at(7).second)->parents,
              QStringList{"onboarding-demo-folder"});
    // Ids are numbered from 0 in creation order; two folders were made ahead of this one and took
    // 0 and 1.
    EXPECT_EQ(tree.at(0).second, "demo-folder-2");

    // Idempotent: a second run finds every folder again.
    EXPECT_EQ(runTask(drive.ensureFolderTree("onboarding-demo-folder")), tree);
    // Eight returned folders plus their two grouping parents, Receipts and Invoices And Quotes,
    // make 10. A second run that created anything would raise the count.
    EXPECT_EQ(store->size(), 10);
}

TEST_F(DemoDriveGatewayTest, FileLifecycle)
{
    const QString id = runTask(drive.uploadFile("abc", "r.png", "image/png", "inbox"));
    // This refers to the item inside the store, so it must not be used once the file is trashed;
    // the later checks look the item up by id again.
    const DemoDriveItem &item = *store->item(id);
    EXPECT_EQ(item.parents, QStringList{"inbox"});
    EXPECT_EQ(item.modifiedTime, now);
    EXPECT_EQ(runTask(drive.downloadFile(id)), "abc");
    EXPECT_EQ(runTask(drive.findFileByName("r.png", "inbox")), id);

    runTask(drive.renameFile(id, "s.png"));
    // A move replaces the parent rather than adding one, so the file must no longer count as being
    // in the inbox.
    runTask(drive.moveFile(id, "done"));
    EXPECT_EQ(runTask(drive.getFileName(id)), "s.png");
    EXPECT_TRUE(runTask(drive.isInFolder(id, "done")));
    EXPECT_FALSE(runTask(drive.isInFolder(id, "inbox")));

    // The last argument renames the file along with the move; without a value, as in the next
    // move, the name stays as it is.
    runTask(drive.moveToFolder(id, "rubbish", QString("old.png")));
    EXPECT_EQ(store->item(id)->parents, QStringList{"rubbish"});
    EXPECT_EQ(store->item(id)->name, "old.png");
    runTask(drive.moveToFolder(id, "inbox", std::nullopt));
    EXPECT_EQ(store->item(id)->name, "old.png");

    runTask(drive.trashFile(id));
    // Trashing takes the item out of the store altogether, so the inbox it was last moved to
    // counts 0 files.
    EXPECT_EQ(store->item(id), nullptr);
    EXPECT_EQ(runTask(drive.countFilesInFolder("inbox")), 0);
}

TEST_F(DemoDriveGatewayTest, ChangesToUnknownIdsMakePlaceholders)
{
    // None of these ids is in the store. A change makes an entry for its id first and then applies
    // itself, and an entry nobody has named carries its id as its name, as x2 shows.
    runTask(drive.renameFile("x1", "Renamed"));
    runTask(drive.moveFile("x2", "folder"));
    runTask(drive.shareWithAnyoneAsReader("x3"));
    EXPECT_EQ(store->item("x1")->name, "Renamed");
    EXPECT_EQ(store->item("x2")->name, "x2");
    EXPECT_EQ(store->item("x2")->parents, QStringList{"folder"});
    EXPECT_EQ(runTask(drive.anyoneRole("x3")), QString("reader"));
    EXPECT_TRUE(runTask(drive.isSharedWithAnyone("x3")));
    runTask(drive.revokeAnyoneAccess("x3"));
    EXPECT_FALSE(runTask(drive.isSharedWithAnyone("x3")));
}

TEST_F(DemoDriveGatewayTest, NewSpreadsheetIsAdoptedAndFoundAsTheRoot)
{
    // The spreadsheet store made it; the Drive store meets it first here.
    runTask(drive.moveIntoFolderFromRoot("demo-spreadsheet-0", "project"));
    EXPECT_EQ(runTask(drive.findAnySpreadsheetIn("project")), QString("demo-spreadsheet-0"));
    // Being a spreadsheet in the folder is not enough to be the root; that takes the marker set
    // further down. Until then the item has no properties at all, which is reported as no value
    // rather than an empty map.
    EXPECT_FALSE(runTask(drive.findRootSpreadsheetIn("project")).has_value());
    EXPECT_FALSE(runTask(drive.getAppProperties(QString("demo-spreadsheet-0"))).has_value());

    runTask(drive.markRootSpreadsheet("demo-spreadsheet-0"));
    const auto root = runTask(drive.findRootSpreadsheetAnywhere());
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->id, "demo-spreadsheet-0");
    EXPECT_EQ(root->parents, QStringList{"project"});
    EXPECT_EQ(root->appProperties.value("kqrpRoot"), "true");
    EXPECT_EQ(runTask(drive.findRootSpreadsheetIn("project"))->id, "demo-spreadsheet-0");
    // The marked spreadsheet is found by folder only in its own parent.
    EXPECT_FALSE(runTask(drive.findRootSpreadsheetIn("elsewhere")).has_value());

    const auto properties = runTask(drive.getAppProperties(QString("demo-spreadsheet-0")));
    ASSERT_TRUE(properties.has_value());
    EXPECT_EQ(properties->value("kqrpRoot"), QString("true"));
    EXPECT_FALSE(runTask(drive.getAppProperties(std::nullopt)).has_value());
}

TEST_F(DemoDriveGatewayTest, TheOtherMarkersShowUnderTheirPropertyKeys)
{
    // The markers are plain fields on the item, and propertiesOf turns the ones that are set into
    // keys and texts. The root marker is not set here, so the exact comparison also proves that
    // its key is left out.
    DemoDriveItem &item = store->ensureFileEntry("sheet");
    item.isReferenceLists = true;
    item.isLogbook = true;
    item.cashbookExportYear = "FY2024-25";
    item.logbookUnit = shell::DistanceUnit::miles;
    const QMap<QString, QString> expected{{"kqrpReferenceLists", "true"},
                                          {"kqrpLogbook", "true"},
                                          {"kqrpCashbookExportFy", "FY2024-25"},
                                          {"kqrpLogbookUnit", "miles"}};
    EXPECT_EQ(DemoDriveGateway::propertiesOf(item), expected);
}

TEST_F(DemoDriveGatewayTest, JsonOverwriteAndSubfolderListing)
{
    const QString cache = store->findOrCreateFolder("OCR Cache", "root");
    const QString inner = store->findOrCreateFolder("Inner", cache);
    const QString top = runTask(drive.uploadFile("{}", "top.json", "application/json", cache));
    const QString deep = runTask(drive.uploadFile("{}", "deep.bin", "text/plain", inner));
    // Overwriting replaces the type along with the bytes: the file was uploaded as text/plain.
    runTask(drive.overwriteJsonFile("{\"a\":1}", deep));
    EXPECT_EQ(store->item(deep)->mimeType, "application/json");
    EXPECT_EQ(runTask(drive.downloadFile(deep)), "{\"a\":1}");

    // Files of the folder itself come before those of its subfolder, and the subfolder is not
    // listed as an entry, hence two results.
    const auto all = runTask(drive.listFilesWithSubfolders(cache));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0).id, top);
    EXPECT_EQ(all.at(1).id, deep);
    EXPECT_EQ(runTask(drive.listFolders(cache)).size(), 1);
    EXPECT_EQ(runTask(drive.findFolder("Inner", cache)), inner);
    // The search looks at direct children only: Inner lies two levels below root, inside OCR
    // Cache.
    EXPECT_FALSE(runTask(drive.findFolder("Inner", "root")).has_value());
}

TEST_F(DemoDriveGatewayTest, ExportIsNotAvailable)
{
    EXPECT_THROW(runTask(drive.exportSpreadsheetAsXlsx("demo-spreadsheet-0")),
                 shell::StateError);
}

} // namespace
