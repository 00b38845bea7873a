#include "intake/OcrCacheService.h"
#include "intake/LocalOcrCacheStore.h"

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
        const QString base = documents.path();
        local = std::make_shared<LocalOcrCacheStore>(
            [base]() -> std::optional<QString> { return base; });
    }
    QString folder() const { return documents.filePath(QStringLiteral("ocr_cache")); }

    QTemporaryDir documents;
    std::shared_ptr<LocalOcrCacheStore> local;
    fakes::FakeDriveGateway drive;
};

TEST_F(OcrCacheTest, TheFolderIsMadeOnceAndMadeAgainAfterAClear)
{
    EXPECT_EQ(runTask(local->directory()), folder());
    EXPECT_TRUE(QDir(folder()).exists());
    runTask(local->write(QStringLiteral("f1"), QByteArray("{}")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/f1.json")));

    runTask(local->clear());
    EXPECT_FALSE(QDir(folder()).exists());
    // The next entry saved recreates the folder.
    runTask(local->write(QStringLiteral("f2"), QByteArray("{}")));
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/f2.json")));
}

TEST_F(OcrCacheTest, AnIdThatIsNotADriveIdNamesNoFile)
{
    for (const QString &id : {QStringLiteral("../escape"), QStringLiteral("a/b"), QString()}) {
        EXPECT_FALSE(runTask(local->fileFor(id))) << id.toStdString();
        runTask(local->write(id, QByteArray("{}")));
    }
    EXPECT_FALSE(QFile::exists(documents.filePath(QStringLiteral("escape.json"))));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(OcrCacheTest, SaveUploadsTheFirstTimeAndReplacesTheContentAfterwards)
{
    OcrCacheService service(drive, local);
    EXPECT_TRUE(runTask(
        service.save(QStringLiteral("ocr"), QByteArray("{\"v\":1}"), QStringLiteral("rec1"))));
    EXPECT_TRUE(runTask(
        service.save(QStringLiteral("ocr"), QByteArray("{\"v\":2}"), QStringLiteral("rec1"))));
    const auto ids = drive.filesIn(QStringLiteral("ocr"));
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(drive.file(ids[0]).name, QStringLiteral("rec1.json"));
    EXPECT_EQ(drive.file(ids[0]).mimeType, QStringLiteral("application/json"));
    EXPECT_EQ(drive.file(ids[0]).bytes, QByteArray("{\"v\":2}"));
    EXPECT_EQ(drive.uploads, 1);
    EXPECT_EQ(drive.overwrites, 1);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(folder() + QStringLiteral("/rec1.json")); }));

    drive.failWrites = true;
    EXPECT_FALSE(
        runTask(service.save(QStringLiteral("ocr"), QByteArray("{}"), QStringLiteral("rec2"))));
}

TEST_F(OcrCacheTest, ClearAllTrashesWhatItCanAndAlwaysClearsThisDevice)
{
    OcrCacheService service(drive, local);
    const QString a = drive.addFile(QStringLiteral("a.json"), QStringLiteral("ocr"));
    const QString b = drive.addFile(QStringLiteral("b.json"), QStringLiteral("ocr"));
    drive.addFile(QStringLiteral("c.json"), QStringLiteral("ocr"));
    drive.addFile(QStringLiteral("elsewhere.json"), QStringLiteral("other"));
    drive.failTrashFor.insert(b);
    runTask(local->write(QStringLiteral("a"), QByteArray("{}")));

    EXPECT_EQ(runTask(service.clearAll(QStringLiteral("ocr"))), 2);
    EXPECT_EQ(drive.filesIn(QStringLiteral("ocr")), QList<QString>{b});
    EXPECT_EQ(drive.filesIn(QStringLiteral("other")).size(), 1);
    EXPECT_FALSE(QDir(folder()).exists());
    (void)a;

    runTask(local->write(QStringLiteral("a"), QByteArray("{}")));
    drive.failListing = true;
    EXPECT_EQ(runTask(service.clearAll(QStringLiteral("ocr"))), 0);
    EXPECT_FALSE(QDir(folder()).exists());
}

} // namespace
