/*
 * Checks the OCR cache in two layers: a folder of JSON files on this device, and a service that
 * adds a shared copy on Drive. The first fixture works with a temporary folder and a fake gateway;
 * the second builds on it and sends the real REST gateway to a loopback Google server. A save goes
 * to both places, while a lookup asks the device first, then Drive, and copies what it finds there
 * back to the device. Tests poll for that local file instead of expecting it as soon as the call
 * returns.
 */
#include "intake/ocr/OcrCacheService.h"
#include "intake/ocr/LocalOcrCacheStore.h"

#include <fakes/FakeGateways.h>

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace intake;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

class OcrCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(documents.isValid());
        // The lambda takes its own copy of the path, so the store does not reach back into the
        // fixture.
        const QString base = documents.path();
        local = std::make_shared<LocalOcrCacheStore>(
            [base]() -> std::optional<QString> { return base; });
    }
    // Has to match the folder name the store uses; the first test below compares the two.
    QString folder() const { return documents.filePath(QStringLiteral("ocr_cache")); }

    // Deletes the folder when destroyed. Members go in reverse order, so it outlives the store
    // declared after it.
    QTemporaryDir documents;
    std::shared_ptr<LocalOcrCacheStore> local;
    fakes::FakeDriveGateway drive;
};

TEST_F(OcrCacheTest, TheFolderIsMadeOnceAndMadeAgainAfterAClear)
{
    // Asking for the directory also creates it.
    EXPECT_EQ(runTask(local->directory()), folder());
    EXPECT_TRUE(QDir(folder()).exists());
    runTask(local->write(QStringLiteral("f1"), QByteArray("{}")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/f1.json")));

    runTask(local->clear());
    // Clearing removes the folder itself and not just its files, so a store that took the folder
    // for granted after the first use would fail on the next write.
    EXPECT_FALSE(QDir(folder()).exists());
    // The next entry saved recreates the folder.
    runTask(local->write(QStringLiteral("f2"), QByteArray("{}")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/f2.json")));
}

TEST_F(OcrCacheTest, AnIdThatIsNotADriveIdNamesNoFile)
{
    for (const QString &id : {QStringLiteral("../escape"), QStringLiteral("a/b"), QString()}) {
        // Joined to the folder unchecked, "../escape" would name escape.json one level up, which
        // is the file looked for below.
        EXPECT_FALSE(runTask(local->fileFor(id))) << id.toStdString();
        // A write under such an id ends quietly: it does not throw, and it leaves no file.
        runTask(local->write(id, QByteArray("{}")));
    }
    EXPECT_FALSE(QFile::exists(documents.filePath(QStringLiteral("escape.json"))));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(OcrCacheTest, ClearAllTrashesWhatItCanAndAlwaysClearsThisDevice)
{
    // The service shares the fixture's store, so entries written straight to the store are the
    // ones it clears.
    OcrCacheService service(drive, local);
    const QString a = drive.addFile(QStringLiteral("a.json"), QStringLiteral("ocr"));
    const QString b = drive.addFile(QStringLiteral("b.json"), QStringLiteral("ocr"));
    drive.addFile(QStringLiteral("c.json"), QStringLiteral("ocr"));
    drive.addFile(QStringLiteral("elsewhere.json"), QStringLiteral("other"));
    // Three files lie in the folder and this one refuses to go, so the count is 2 and b stays
    // behind. One failure does not stop the others.
    drive.failTrashFor.insert(b);
    runTask(local->write(QStringLiteral("a"), QByteArray("{}")));

    EXPECT_EQ(runTask(service.clearAll(QStringLiteral("ocr"))), 2);
    EXPECT_EQ(drive.filesIn(QStringLiteral("ocr")), QList<QString>{b});
    EXPECT_EQ(drive.filesIn(QStringLiteral("other")).size(), 1);
    EXPECT_FALSE(QDir(folder()).exists());
    (void)a;

    // Puts an entry back, so that the second clear has something to remove on this device.
    runTask(local->write(QStringLiteral("a"), QByteArray("{}")));
    drive.failListing = true;
    // Without a listing nothing on Drive can be trashed, hence 0, yet the local folder still goes.
    EXPECT_EQ(runTask(service.clearAll(QStringLiteral("ocr"))), 0);
    EXPECT_FALSE(QDir(folder()).exists());
}

} // namespace

// ---- entries: this device first, then the shared copy over the live Drive form ----

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestDriveGateway.h>

#include <gmock/gmock.h>

#include <QFileInfo>

namespace {

// The text marks an entry, so comparing whole entries shows which save a lookup returned. A
// version of 1 makes one in the older form.
OcrCacheEntry entryWithText(const QString &text, bool weak = false, int version = 2)
{
    return OcrCacheEntry(version, {{{text, {0.25, 0.5, 0.125, 0.0625}}}}, {{{text, {0, 0, 1, 1}}}},
                         QDateTime(QDate(2025, 3, 4), QTime(9, 15, 2, 123)), weak);
}

// The member order matters: the gateway is built from the server's address and the transport, and
// the service is declared after the gateway it works with, so it is destroyed before it.
class OcrCacheOverDriveTest : public OcrCacheTest
{
protected:
    void SetUp() override
    {
        // Must come first, since it creates the store handed to the service on the next line.
        OcrCacheTest::SetUp();
        service = std::make_unique<OcrCacheService>(liveDrive, local);
        folderId =
            server.drive().addFolder(QStringLiteral("OCR Cache"), server.drive().rootFolderId());
    }
    // Runs after each test of this fixture, so a request the server noted as a violation fails a
    // test whose own checks passed.
    void TearDown() override { EXPECT_THAT(server.violations(), ::testing::IsEmpty()); }

    // The Drive copy of a receipt's entry, as another device left it.
    QString putShared(const QString &fileId, const QByteArray &json)
    {
        fakegoogle::FakeDriveFile file;
        file.name = fileId + QStringLiteral(".json");
        file.mimeType = QStringLiteral("application/json");
        file.parents = {folderId};
        file.content = json;
        return server.drive().addFile(file);
    }
    QList<const fakegoogle::FakeDriveFile *> shared(const QString &fileId)
    {
        QList<const fakegoogle::FakeDriveFile *> live;
        // Trashed files stay in the server's list, so they are filtered out here. The pointers
        // belong to the server.
        for (const auto *f : server.drive().filesNamed(fileId + QStringLiteral(".json")))
            if (!f->trashed)
                live.append(f);
        return live;
    }
    QString localFile(const QString &id) const { return folder() + "/" + id + ".json"; }

    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    workspace::RestDriveGateway liveDrive{transport, server.rootUrl()};
    std::unique_ptr<OcrCacheService> service;
    QString folderId;
};

TEST_F(OcrCacheOverDriveTest, twoSavesUpdateOneDriveFileAndTheLocalCopy)
{
    EXPECT_TRUE(runTask(service->save(folderId, entryWithText("one"), "rec1")));
    EXPECT_TRUE(runTask(service->save(folderId, entryWithText("two"), "rec1")));
    const auto files = shared("rec1");
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]->mimeType, QStringLiteral("application/json"));
    EXPECT_EQ(files[0]->content, entryWithText("two").toJsonBytes());
    // One create and one update show that the second save found the first file instead of adding
    // another with the same name.
    EXPECT_EQ(server.countOf("drive.files.create"), 1);
    EXPECT_EQ(server.countOf("drive.files.update"), 1);
    // Reads again until the second text appears. An earlier read may find the first entry or none,
    // and that only means another round.
    ASSERT_TRUE(waitUntil([&] { return runTask(local->read("rec1")) == entryWithText("two"); }));

    // A failing Drive answers false; this device still gets the entry.
    server.addFault({{}, {}, 5, std::chrono::milliseconds(0), 500});
    // The answer speaks for the Drive copy alone.
    EXPECT_FALSE(runTask(service->save(folderId, entryWithText("three"), "rec2")));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(localFile("rec2")); }));
}

TEST_F(OcrCacheOverDriveTest, lookupAsksThisDeviceFirstThenTheSharedCopy)
{
    // Only on Drive: found there and copied here, so the next lookup makes no call.
    putShared("rec1", entryWithText("shared").toJsonBytes());
    EXPECT_EQ(runTask(service->lookup(folderId, "rec1")), entryWithText("shared"));
    // The wait is needed: a second lookup made before the local file exists would go to Drive and
    // break the check for no requests.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(localFile("rec1")); }));
    server.clearRequests();
    EXPECT_EQ(runTask(service->lookup(folderId, "rec1")), entryWithText("shared"));
    EXPECT_TRUE(server.requests().isEmpty());

    // A local entry of schema 1 is passed over for the shared copy; a shared one of schema 1
    // is a miss.
    runTask(local->write("rec2", entryWithText("old", false, 1)));
    putShared("rec2", entryWithText("new").toJsonBytes());
    EXPECT_EQ(runTask(service->lookup(folderId, "rec2")), entryWithText("new"));
    putShared("rec3", entryWithText("old", false, 1).toJsonBytes());
    EXPECT_FALSE(runTask(service->lookup(folderId, "rec3")));

    // A foreign file, a Drive error, no folder and an unusable id are all misses.
    putShared("rec4", "not json");
    EXPECT_FALSE(runTask(service->lookup(folderId, "rec4")));
    putShared("rec5", entryWithText("x").toJsonBytes());
    server.addFault({{}, {}, 5, std::chrono::milliseconds(0), 503});
    EXPECT_FALSE(runTask(service->lookup(folderId, "rec5")));
    // With faults and recorded requests both cleared, the empty list below proves that the last
    // two misses were decided without a call. The file for rec5 is on Drive, so it is the absent
    // folder that makes the first of them a miss.
    server.clearFaults();
    server.clearRequests();
    EXPECT_FALSE(runTask(service->lookup(std::nullopt, "rec5")));
    EXPECT_FALSE(runTask(service->lookup(folderId, "../rec5")));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(OcrCacheOverDriveTest, withoutAFolderOnlyThisDeviceIsUsed)
{
    // False because no Drive copy was made, though the entry is kept here.
    EXPECT_FALSE(runTask(service->save(std::nullopt, entryWithText("here"), "rec1")));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(localFile("rec1")); }));
    EXPECT_EQ(runTask(service->lookup(std::nullopt, "rec1")), entryWithText("here"));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(OcrCacheOverDriveTest, removeDeletesBothCopies)
{
    runTask(service->save(folderId, entryWithText("gone"), "rec1"));
    // Makes sure the local write has landed. One that came after the removal would bring the file
    // back.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(localFile("rec1")); }));
    runTask(service->remove(folderId, "rec1"));
    EXPECT_FALSE(QFile::exists(localFile("rec1")));
    EXPECT_TRUE(shared("rec1").isEmpty());
    EXPECT_FALSE(runTask(service->lookup(folderId, "rec1")));
    // This id was not saved anywhere, so removing it must not throw.
    runTask(service->remove(folderId, "never")); // nothing there: no error
}

TEST_F(OcrCacheTest, theThousandAndFirstEntryPrunesTheOldest)
{
    // Also creates the folder, which the files below are written into directly, without the store.
    const QString dir = *runTask(local->directory());
    // Ten days back, so that entries the store writes during the test are newer than the prepared
    // ones.
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    for (int i = 0; i < 1000; ++i) {
        // Named e0 to e999. The times given run from base + 1 s for e1 to base + 999 s for e999,
        // with e0 at base − 100 s.
        QFile f(dir + QStringLiteral("/e%1.json").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
        // e0 is the oldest, and not first by name.
        ASSERT_TRUE(
            f.setFileTime(base.addSecs(i == 0 ? -100 : i), QFileDevice::FileModificationTime));
        f.close();
    }
    QFile other(dir + "/notes.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // Older than e0, so it would be the first to go if pruning looked at every file in the folder.
    ASSERT_TRUE(other.setFileTime(base.addDays(-5), QFileDevice::FileModificationTime));
    other.close();

    runTask(local->write("e999", entryWithText("rewritten"))); // still 1000: nothing goes
    EXPECT_EQ(QDir(dir).entryList({"*.json"}, QDir::Files).size(), 1000);
    // A new name makes 1001 files, one over the limit, so a single file goes: e0, the oldest by
    // time.
    runTask(local->write("newest", entryWithText("new")));
    const QStringList left = QDir(dir).entryList({"*.json"}, QDir::Files);
    EXPECT_EQ(left.size(), 1000);
    EXPECT_FALSE(left.contains("e0.json"));
    EXPECT_TRUE(left.contains("newest.json"));
    EXPECT_TRUE(QFile::exists(dir + "/notes.txt")); // only entries are pruned
}

} // namespace
