/*
 * Checks the rules of the demo Drive store: how ids are numbered, when a folder is reused, when a
 * placeholder appears, how listings are sorted, and that reading leaves no trace. Folders and
 * placeholders are made directly on the store, while uploads and listings go through the gateway
 * over the same store. The order of the calls matters wherever an expected id contains a number,
 * because each new folder or file takes the next one.
 */
#include "DemoTestSupport.h"

#include <workspace/demo/DemoDriveGateway.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using namespace workspace;
using testsupport::runTask;

namespace {

// Keeps the order of the listing, so comparing the names also checks the sorting.
QStringList names(const QList<DriveItem> &items)
{
    QStringList out;
    for (const DriveItem &item : items)
        out.append(item.name);
    return out;
}

class DemoDriveTest : public ::testing::Test
{
protected:
    std::shared_ptr<DemoDriveStore> store = std::make_shared<DemoDriveStore>();
    DemoDriveGateway drive{store};

    // Uploads a small file, dated with the given time or left without one.
    QString upload(const QString &name, const QString &folder,
                   std::optional<QDateTime> time = std::nullopt)
    {
        // The clock stays set for later uploads as well, which is why an undated upload has its
        // time cleared explicitly below.
        if (time)
            drive.setClock([time] { return *time; });
        const QString id =
            runTask(drive.uploadFile("bytes of " + name.toUtf8(), name, "image/png", folder));
        if (!time)
            store->item(id)->modifiedTime.reset();
        return id;
    }
};

TEST_F(DemoDriveTest, FoldersAndFilesShareOneCounterFromZero)
{
    // Finding an existing folder uses up no number: after two calls for Receipts the next folder
    // is still number 1.
    EXPECT_EQ(store->findOrCreateFolder("Receipts", "onboarding-demo-folder"), "demo-folder-0");
    EXPECT_EQ(store->findOrCreateFolder("Receipts", "onboarding-demo-folder"), "demo-folder-0");
    EXPECT_EQ(store->size(), 1);
    EXPECT_EQ(store->findOrCreateFolder("Invoices", "onboarding-demo-folder"), "demo-folder-1");
    EXPECT_EQ(upload("a.png", "demo-folder-0"), "demo-file-2");
    EXPECT_EQ(store->findOrCreateFolder("Rubbish", "onboarding-demo-folder"), "demo-folder-3");
}

TEST_F(DemoDriveTest, FindOrCreateMatchesOnlyAFolderOfThatExactNameAndParent)
{
    const QString receipts = store->findOrCreateFolder("Receipts", "root-a");
    EXPECT_NE(store->findOrCreateFolder("Receipts", "root-b"), receipts);
    EXPECT_NE(store->findOrCreateFolder("receipts", "root-a"), receipts);
    // A file of the same name in the same parent is no match, so a new folder is made beside it.
    upload("Notes", "root-a");
    EXPECT_TRUE(store->findOrCreateFolder("Notes", "root-a").startsWith("demo-folder-"));
    EXPECT_EQ(store->item(receipts)->mimeType, kFolderMimeType);
    EXPECT_EQ(store->item(receipts)->parents, QStringList{"root-a"});
}

TEST_F(DemoDriveTest, EnsureFileEntryMakesOnePlaceholder)
{
    DemoDriveItem &made = store->ensureFileEntry("outside-id");
    EXPECT_EQ(made.name, "outside-id");
    EXPECT_EQ(made.mimeType, "application/octet-stream");
    EXPECT_TRUE(made.parents.isEmpty());
    EXPECT_FALSE(made.content.has_value());
    // The entry is returned by reference, so this edit lands in the store, and the second call
    // must hand back the same entry without resetting its name to the id.
    made.name = "changed";
    EXPECT_EQ(store->ensureFileEntry("outside-id").name, "changed");
    EXPECT_EQ(store->size(), 1);
    // A placeholder keeps the id it was given and so takes no number.
    EXPECT_EQ(store->nextItemNumber(), 0);
}

TEST_F(DemoDriveTest, ListingByNameComparesCodeUnits)
{
    upload("b", "f");
    upload("B", "f");
    upload("a", "f");
    upload("ab", "f");
    // This name would sort first, so its absence below shows that folders are left out of file
    // listings.
    store->findOrCreateFolder("A folder", "f");
    // Capital B (66) comes before small a (97), and a prefix comes before the longer name. The
    // last argument reverses the order.
    EXPECT_EQ(names(runTask(drive.listFilesInFolder("f", DriveListOrder::name, false))),
              (QStringList{"B", "a", "ab", "b"}));
    EXPECT_EQ(names(runTask(drive.listFilesInFolder("f", DriveListOrder::name, true))),
              (QStringList{"b", "ab", "a", "B"}));
}

TEST_F(DemoDriveTest, ListingByTimePutsMissingTimesOldest)
{
    // An item without a time ranks as older than any dated one: last when newest come first, first
    // when oldest do.
    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    upload("undated", "f");
    upload("old", "f", t0);
    upload("new", "f", t0.addDays(1));
    EXPECT_EQ(names(runTask(drive.listFilesInFolder("f", DriveListOrder::modifiedTime, true))),
              (QStringList{"new", "old", "undated"}));
    EXPECT_EQ(names(runTask(drive.listFilesInFolder("f", DriveListOrder::modifiedTime, false))),
              (QStringList{"undated", "old", "new"}));
}

TEST_F(DemoDriveTest, ListingsAndReadsCreateNothing)
{
    upload("a", "f");
    const qsizetype before = store->size();
    runTask(drive.listFilesInFolder("elsewhere", DriveListOrder::name, false));
    runTask(drive.countFilesInFolder("elsewhere"));
    // Unlike changes, reads of an unknown id give an empty or missing answer and must not make a
    // placeholder, so the size stays the same.
    EXPECT_EQ(runTask(drive.getFileName("unknown")), "");
    EXPECT_TRUE(runTask(drive.downloadFile("unknown")).isEmpty());
    EXPECT_FALSE(runTask(drive.isInFolder("unknown", "f")));
    EXPECT_FALSE(runTask(drive.anyoneRole("unknown")).has_value());
    EXPECT_FALSE(runTask(drive.getAppProperties(QString("unknown"))).has_value());
    EXPECT_EQ(store->size(), before);
}

} // namespace
