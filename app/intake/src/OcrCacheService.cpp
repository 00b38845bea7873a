/*
 * Stores OCR results in the local cache and in a Drive folder, and clears both. Only the Drive
 * side decides the reported results; local failures stay unseen.
 */
#include "intake/OcrCacheService.h"

#include <shell/Async.h>

namespace intake {

OcrCacheService::OcrCacheService(workspace::DriveGateway &drive,
                                 std::shared_ptr<LocalOcrCacheStore> local)
    : m_drive(drive), m_local(std::move(local))
{
}

QCoro::Task<bool> OcrCacheService::save(QString ocrCacheFolderId, QByteArray entryJson,
                                        QString fileId)
{
    // The local write is not waited for and has no effect on the returned value.
    shell::launchDetached(m_local->write(fileId, entryJson), QStringLiteral("OCR cache write"));
    try {
        const QString name = cacheFileName(fileId);
        // Looking the name up first makes a second save replace the file; Drive would otherwise
        // keep two files of the same name.
        const std::optional<QString> existing =
            co_await m_drive.findFileByName(name, ocrCacheFolderId);
        if (existing)
            co_await m_drive.overwriteJsonFile(entryJson, *existing);
        else
            co_await m_drive.uploadFile(entryJson, name, kJsonMimeType, ocrCacheFolderId);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<int> OcrCacheService::clearAll(QString ocrCacheFolderId)
{
    // The local cache goes first, so it is cleared even when Drive cannot be listed and 0 is
    // returned.
    co_await m_local->clear();
    QList<workspace::DriveItem> items;
    try {
        items = co_await m_drive.listFilesInFolder(ocrCacheFolderId);
    } catch (...) {
        co_return 0;
    }
    int count = 0;
    for (const workspace::DriveItem &item : items) {
        // Each file has its own try, so one failure does not stop the rest: five files with one
        // failure give 4.
        try {
            co_await m_drive.trashFile(item.id);
            ++count;
        } catch (...) {
            // Skipped and not counted.
        }
    }
    co_return count;
}

} // namespace intake
