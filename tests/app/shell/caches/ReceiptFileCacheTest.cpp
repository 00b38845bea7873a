/*
 * Runs the receipt cache on real files in a temporary documents folder. Tests put earlier entries
 * straight on disk with a chosen size and age, store through the cache, and then compare the names
 * left in its folder. Storing is also what starts the pruning, so a single store() call is enough
 * to see which files go.
 */
#include "shell/caches/ReceiptFileCache.h"
#include "shell/caches/CacheFiles.h"

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace shell;
using testsupport::runTask;

namespace {

class ReceiptFileCacheTest : public ::testing::Test
{
protected:
    // A failed assertion in SetUp keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(documents.isValid()); }

    // The function given to the cache holds its own copy of the path, because the cache is
    // returned and outlives the local variable.
    ReceiptFileCache cacheWithLimit(qint64 limit)
    {
        const QString base = documents.path();
        return ReceiptFileCache(
            ReceiptFileCache::Options{[base]() -> std::optional<QString> { return base; }, limit});
    }

    // Must match the folder name that the cache itself uses, or place() and left() would look at a
    // different folder.
    QString folder() const { return documents.filePath(QStringLiteral("receipt_file_cache")); }

    // A file of that size (sparse, so 250 MiB costs no disk) modified `age` minutes ago.
    void place(const QString &name, qint64 size, int age)
    {
        QDir().mkpath(folder());
        QFile f(folder() + QLatin1Char('/') + name);
        // A failed assertion here leaves only place(); the calling test goes on, already marked as
        // failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(size));
        // Set after the resize, which would otherwise renew the time. An age of 30 puts the file
        // 1800 seconds back.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60 * age),
                                  QFileDevice::FileModificationTime));
    }

    // Sorted by name, so expected lists must be in name order. Subfolders are left out, and a
    // folder that does not exist gives an empty list.
    QStringList left() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir documents;
};

TEST_F(ReceiptFileCacheTest, StoresAndReadsBytesUnderTheFileId)
{
    ReceiptFileCache cache = cacheWithLimit(ReceiptFileCache::kSizeLimit);
    EXPECT_FALSE(runTask(cache.read(QStringLiteral("never-stored"))));
    EXPECT_TRUE(left().isEmpty()); // a miss creates no file

    runTask(cache.store(QStringLiteral("1AbC_d-9"), QByteArray("%PDF-1.7 first")));
    runTask(cache.store(QStringLiteral("1AbC_d-9"), QByteArray("%PDF-1.7 second")));
    EXPECT_EQ(runTask(cache.read(QStringLiteral("1AbC_d-9"))), QByteArray("%PDF-1.7 second"));
    EXPECT_EQ(left(), QStringList{QStringLiteral("1AbC_d-9")});
}

TEST_F(ReceiptFileCacheTest, AFileIdThatIsNotADriveIdNeverBecomesAFileName)
{
    ReceiptFileCache cache = cacheWithLimit(ReceiptFileCache::kSizeLimit);
    // Lies one level above the cache folder, exactly where "../outside" would lead if the id were
    // used as a path.
    QFile outside(documents.filePath(QStringLiteral("outside")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("keep");
    outside.close();

    // Covers steps out of the folder, both kinds of slash, an empty id, a space and an id that is
    // too long. Each one must be ignored by store() without an exception and be a miss for read().
    const QString ids[] = {QStringLiteral("../outside"),
                           QStringLiteral("a/b"),
                           QStringLiteral(".."),
                           QString(),
                           QStringLiteral("id with space"),
                           QStringLiteral("id\\x"),
                           QString(201, QLatin1Char('a'))};
    for (const QString &id : ids) {
        runTask(cache.store(id, QByteArray("evil")));
        EXPECT_FALSE(runTask(cache.read(id))) << id.toStdString();
    }
    EXPECT_TRUE(left().isEmpty());
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), QByteArray("keep"));
}

TEST_F(ReceiptFileCacheTest, PrunesOldestFirstOnlyWhenStrictlyOverTheLimit)
{
    struct Case
    {
        const char *name;
        qint64 newest; // size of the file stored last
        QStringList kept;
    };
    // Before each store, oldest first: "a" (100 bytes), "b" (200 bytes) and "big" (the limit
    // minus 300 bytes), so the folder is exactly full once "new" adds nothing.
    const qint64 limit = ReceiptFileCache::kSizeLimit;
    // One byte too many removes "a", which frees 100 bytes and ends the pruning. At 101 bytes too
    // many, removing "a" still leaves the folder one byte over, so "b" goes as well.
    const Case cases[] = {
        {"exactly the limit", 0, {"a", "b", "big", "new"}},
        {"one byte more", 1, {"b", "big", "new"}},
        {"more than the oldest frees", 101, {"big", "new"}},
    };
    for (const Case &c : cases) {
        QDir(folder()).removeRecursively();
        place(QStringLiteral("a"), 100, 30);
        place(QStringLiteral("b"), 200, 20);
        place(QStringLiteral("big"), limit - 300, 10);
        // A subfolder is no cache entry, so pruning must leave it alone.
        QDir().mkpath(folder() + QStringLiteral("/sub"));
        ReceiptFileCache cache = cacheWithLimit(limit);
        runTask(cache.store(QStringLiteral("new"), QByteArray(c.newest, 'x')));
        EXPECT_EQ(left(), c.kept) << c.name;
        EXPECT_TRUE(QDir(folder() + QStringLiteral("/sub")).exists()) << c.name;
    }
}

TEST_F(ReceiptFileCacheTest, AFileLargerThanTheLimitPushesOutEverythingAndItself)
{
    place(QStringLiteral("old1"), 10, 20);
    place(QStringLiteral("old2"), 10, 10);
    ReceiptFileCache cache = cacheWithLimit(100);
    // 121 bytes in total. Removing both old files still leaves 101, one over the limit, so the new
    // file has to go too.
    runTask(cache.store(QStringLiteral("huge"), QByteArray(101, 'x')));
    EXPECT_TRUE(left().isEmpty());
}

TEST_F(ReceiptFileCacheTest, ListsPlainFilesOldestFirstWithTheirTotal)
{
    // Placed before the older file, so the expected order cannot come from the order of creation.
    place(QStringLiteral("young"), 5, 1);
    place(QStringLiteral("old"), 7, 50);
    QDir().mkpath(folder() + QStringLiteral("/nested"));
    const CacheFolderListing listing = runTask(listCacheFilesByAge(folder()));
    ASSERT_EQ(listing.files.size(), 2);
    EXPECT_TRUE(listing.files[0].path.endsWith(QStringLiteral("/old")));
    EXPECT_EQ(listing.totalBytes, 12);
    // A missing folder is an error for the listing, not an empty result.
    EXPECT_THROW(runTask(listCacheFilesByAge(folder() + QStringLiteral("/missing"))),
                 std::runtime_error);
}

TEST_F(ReceiptFileCacheTest, WithoutADocumentsFolderNothingIsCachedAndNothingFails)
{
    // Stands for a system that reports no documents folder: storing is skipped quietly and reading
    // is a miss.
    ReceiptFileCache cache(ReceiptFileCache::Options{[] { return std::optional<QString>(); }});
    runTask(cache.store(QStringLiteral("abc"), QByteArray("x")));
    EXPECT_FALSE(runTask(cache.read(QStringLiteral("abc"))));
}

} // namespace
