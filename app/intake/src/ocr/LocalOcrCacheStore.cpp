/*
 * Keeps OCR results as one JSON file per file id, in a folder under the documents folder. read(),
 * write() and remove() get their path from fileFor(), which checks the id and waits for
 * directory(), and then do the file work on a pool thread. Writes share a pool of one thread and
 * prune the folder afterwards; the other operations use the global pool. Failed file work is
 * swallowed, so a failed read looks the same as a missing entry.
 */
#include "intake/ocr/LocalOcrCacheStore.h"

#include <shell/DocumentsFolder.h>
#include <shell/caches/CacheFiles.h>

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

namespace intake {

LocalOcrCacheStore::LocalOcrCacheStore() : LocalOcrCacheStore(&shell::documentsFolderPath) {}

LocalOcrCacheStore::LocalOcrCacheStore(std::function<std::optional<QString>()> documentsFolder)
    : m_documentsFolder(std::move(documentsFolder)), m_writer(std::make_unique<QThreadPool>())
{
    // One thread makes writes run in the order they were queued: for two writes of the same id the
    // later one stays, and prune() never runs beside another write of this store.
    m_writer->setMaxThreadCount(1);
}

// Writes already started finish first (the pool waits for them).
LocalOcrCacheStore::~LocalOcrCacheStore() = default;

QCoro::Task<std::optional<QString>> LocalOcrCacheStore::directory()
{
    // The future is stored before anything is awaited, so callers that arrive while the folder is
    // still being made share one attempt. Its result, a path or nullopt, is kept until clear()
    // resets it.
    if (!m_directory) {
        auto documents = m_documentsFolder;
        m_directory = shell::makeDocumentsSubfolder(documents, QLatin1String(kFolderName));
    }
    // A copy of the future is awaited because clear() may reset m_directory while this coroutine
    // is suspended.
    QFuture<std::optional<QString>> pending = *m_directory;
    co_return co_await pending;
}

QCoro::Task<std::optional<QString>> LocalOcrCacheStore::fileFor(QString fileId)
{
    // The id becomes part of a file name, so it is checked before the path is built; a refused id
    // ends here without creating the folder.
    if (!shell::isUsableDriveFileId(fileId))
        co_return std::nullopt;
    const std::optional<QString> folder = co_await directory();
    if (!folder)
        co_return std::nullopt;
    co_return *folder + QLatin1Char('/') + fileId + QStringLiteral(".json");
}

QCoro::Task<void> LocalOcrCacheStore::write(QString fileId, OcrCacheEntry entry)
{
    co_await write(std::move(fileId), entry.toJsonBytes());
}

QCoro::Task<void> LocalOcrCacheStore::write(QString fileId, QByteArray json)
{
    try {
        const std::optional<QString> path = co_await fileFor(fileId);
        if (!path)
            co_return;
        const QString folder = QFileInfo(*path).path();
        // The task holds its own copies of the path, folder and bytes. Its inner try keeps a
        // failed write from skipping the pruning.
        QFuture<void> work = QtConcurrent::run(m_writer.get(), [path = *path, folder, json]() {
            try {
                shell::writeFileAtomically(path, json);
            } catch (...) {
            }
            prune(folder);
        });
        co_await work;
    } catch (...) {
    }
}

QCoro::Task<std::optional<OcrCacheEntry>> LocalOcrCacheStore::read(QString fileId)
{
    try {
        const std::optional<QString> path = co_await fileFor(fileId);
        if (!path)
            co_return std::nullopt;
        // Runs on the global pool, so a read does not queue behind pending writes. A file that
        // cannot be opened and content that cannot be parsed both come back as nullopt.
        QFuture<std::optional<OcrCacheEntry>> work =
            QtConcurrent::run([path = *path]() -> std::optional<OcrCacheEntry> {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    return std::nullopt;
                return OcrCacheEntry::fromJsonBytes(file.readAll());
            });
        co_return co_await work;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> LocalOcrCacheStore::remove(QString fileId)
{
    try {
        const std::optional<QString> path = co_await fileFor(fileId);
        if (!path)
            co_return;
        // QFile::remove reports an absent file by returning false, which is ignored, so removing
        // an entry that was never cached is not an error.
        QFuture<void> work = QtConcurrent::run([path = *path]() { QFile::remove(path); });
        co_await work;
    } catch (...) {
    }
}

// Deletes the oldest .json files beyond maxEntries; other files are neither counted nor removed.
// With 130 entries and a limit of 100, the loop deletes indexes 0 to 29.
void LocalOcrCacheStore::prune(const QString &folder, int maxEntries)
{
    try {
        // Counting names is cheap; the times are read only when there is something to prune.
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        qsizetype count = 0;
        for (const QString &name : names)
            count += name.endsWith(QLatin1String(".json")) ? 1 : 0;
        if (count <= maxEntries)
            return;
        // The folder is listed a second time here and may have shrunk since the count. The size is
        // signed, so a list shorter than maxEntries gives a negative bound and the loop deletes
        // nothing.
        QList<shell::CacheFileStatus> entries;
        for (const shell::CacheFileStatus &file : shell::listCacheFilesByAgeNow(folder).files)
            if (file.path.endsWith(QLatin1String(".json")))
                entries.append(file);
        // Oldest first already; delete until maxEntries are left.
        for (qsizetype i = 0; i < entries.size() - maxEntries; ++i)
            QFile::remove(entries[i].path);
    } catch (...) {
    }
}

QCoro::Task<void> LocalOcrCacheStore::clear()
{
    try {
        const std::optional<QString> folder = co_await directory();
        if (folder) {
            QFuture<void> work = QtConcurrent::run([path = *folder]() {
                QDir dir(path);
                if (dir.exists())
                    dir.removeRecursively();
            });
            co_await work;
        }
    } catch (...) {
    }
    // Done after the deletion, and also when it failed: the next directory() call must make the
    // folder again instead of handing out the path of a removed one.
    m_directory.reset();
}

} // namespace intake
