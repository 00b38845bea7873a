/*
 * Keeps downloaded receipt files on disk, one per file id, in a subfolder of the documents folder.
 * Each operation checks the id, awaits the shared folder lookup and then does its file work on the
 * thread pool. Storing also deletes the oldest files once the folder exceeds the size limit.
 * Failures are swallowed: a caller sees a miss or nothing at all, never an exception from the
 * disk.
 */
#include "shell/caches/ReceiptFileCache.h"

#include "shell/DocumentsFolder.h"
#include "shell/caches/CacheFiles.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QtConcurrent>

namespace shell {

ReceiptFileCache::ReceiptFileCache() : ReceiptFileCache(Options{&documentsFolderPath}) {}

ReceiptFileCache::ReceiptFileCache(Options options) : m_options(std::move(options)) {}

QCoro::Task<std::optional<QString>> ReceiptFileCache::folder()
{
    // The future itself is kept, so calls that arrive during the first lookup wait for the same
    // one. A lookup that found no folder is remembered as well and is not repeated by this object.
    if (!m_folder) {
        auto documents = m_options.documentsFolder;
        m_folder = makeDocumentsSubfolder(documents, QLatin1String(kFolderName));
    }
    QFuture<std::optional<QString>> pending = *m_folder;
    co_return co_await pending;
}

QCoro::Task<void> ReceiptFileCache::store(QString fileId, QByteArray bytes)
{
    try {
        if (!isUsableDriveFileId(fileId))
            co_return;
        const std::optional<QString> dir = co_await folder();
        if (!dir)
            co_return;
        const QString path = *dir + QLatin1Char('/') + fileId;
        const qint64 limit = m_options.sizeLimit;
        // The lambda holds copies and not the cache itself, so the work can finish on the pool
        // even if the cache is destroyed meanwhile.
        QFuture<void> work = QtConcurrent::run([path, bytes, dir = *dir, limit]() {
            try {
                writeFileAtomically(path, bytes);
                prune(dir, limit);
            } catch (...) {
                // Not cached: the caller downloads the file again next time.
            }
        });
        co_await work;
    } catch (...) {
    }
}

QCoro::Task<std::optional<QByteArray>> ReceiptFileCache::read(QString fileId)
{
    try {
        if (!isUsableDriveFileId(fileId))
            co_return std::nullopt;
        const std::optional<QString> dir = co_await folder();
        if (!dir)
            co_return std::nullopt;
        const QString path = *dir + QLatin1Char('/') + fileId;
        QFuture<std::optional<QByteArray>> work =
            QtConcurrent::run([path]() -> std::optional<QByteArray> {
                QFile file(path);
                if (!file.exists() || !file.open(QIODevice::ReadOnly))
                    return std::nullopt;
                QByteArray bytes = file.readAll();
                // A read that broke off midway counts as a miss, so a truncated file is not
                // returned as the receipt.
                if (file.error() != QFileDevice::NoError)
                    return std::nullopt;
                return bytes;
            });
        co_return co_await work;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> ReceiptFileCache::remove(QString fileId)
{
    try {
        if (!isUsableDriveFileId(fileId))
            co_return;
        const std::optional<QString> dir = co_await folder();
        if (!dir)
            co_return;
        const QString path = *dir + QLatin1Char('/') + fileId;
        QFuture<void> work = QtConcurrent::run([path]() { QFile::remove(path); });
        co_await work;
    } catch (...) {
    }
}

// Age is the time of last writing; reading a file does not protect it. With a limit of 90 and
// files of 40, 50 and 30 bytes, oldest first, the total of 120 drops to 80 after the first removal
// and the loop stops. A single file above the limit is removed too.
void ReceiptFileCache::prune(const QString &folder, qint64 limit)
{
    const CacheFolderListing listing = listCacheFilesByAgeNow(folder);
    qint64 total = listing.totalBytes;
    if (total <= limit)
        return;
    for (const CacheFileStatus &file : listing.files) {
        if (total <= limit)
            break;
        // A file that could not be deleted still takes up space, so its size stays in the total
        // and the next one is tried.
        if (QFile::remove(file.path))
            total -= file.size;
    }
}

} // namespace shell
