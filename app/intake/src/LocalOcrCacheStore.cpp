/*
 * Keeps one JSON file per Drive file id in a subfolder of the documents folder, with disk work on
 * worker threads. The folder is made on first use and remembered until the cache is cleared.
 * Writing and clearing swallow their errors, so a failing cache does not disturb the caller.
 */
#include "intake/LocalOcrCacheStore.h"

#include <shell/DocumentsFolder.h>
#include <shell/caches/CacheFiles.h>

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QtConcurrent>

namespace intake {

LocalOcrCacheStore::LocalOcrCacheStore() : LocalOcrCacheStore(&shell::documentsFolderPath) {}

LocalOcrCacheStore::LocalOcrCacheStore(std::function<std::optional<QString>()> documentsFolder)
    : m_documentsFolder(std::move(documentsFolder))
{
}

QCoro::Task<std::optional<QString>> LocalOcrCacheStore::directory()
{
    // The future is stored before anything is awaited, so overlapping calls share one folder
    // creation.
    if (!m_directory) {
        auto documents = m_documentsFolder;
        m_directory = shell::makeDocumentsSubfolder(documents, QLatin1String(kFolderName));
    }
    // Waits on a copy, because clear() can reset the member in the meantime.
    QFuture<std::optional<QString>> pending = *m_directory;
    co_return co_await pending;
}

QCoro::Task<std::optional<QString>> LocalOcrCacheStore::fileFor(QString fileId)
{
    // The id becomes a file name, so an unusable one gives no path and write() does nothing.
    if (!shell::isUsableDriveFileId(fileId))
        co_return std::nullopt;
    const std::optional<QString> folder = co_await directory();
    if (!folder)
        co_return std::nullopt;
    co_return *folder + QLatin1Char('/') + fileId + QStringLiteral(".json");
}

QCoro::Task<void> LocalOcrCacheStore::write(QString fileId, QByteArray json)
{
    try {
        const std::optional<QString> path = co_await fileFor(fileId);
        if (!path)
            co_return;
        QFuture<void> work = QtConcurrent::run([path = *path, json]() {
            try {
                shell::writeFileAtomically(path, json);
            } catch (...) {
            }
        });
        co_await work;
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
    // Forgotten even if the removal failed, so the next write makes the folder again.
    m_directory.reset();
}

} // namespace intake
