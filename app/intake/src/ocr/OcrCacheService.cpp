/*
 * Keeps OCR results in two places, a local store and a Drive folder, both looked up by the Drive
 * file id. Reads try the local store first and copy a usable Drive hit back into it; saves and
 * removals start with the local store and go on to Drive when a folder id is given. Exceptions
 * from the Drive calls are caught here and not passed to the caller.
 */
#include "intake/ocr/OcrCacheService.h"

#include <shell/Async.h>
#include <shell/caches/CacheFiles.h>

namespace intake {

const QString OcrCacheService::kJsonMimeType = QStringLiteral("application/json");

OcrCacheService::OcrCacheService(workspace::DriveGateway &drive,
                                 std::shared_ptr<LocalOcrCacheStore> local)
    : m_drive(drive), m_local(std::move(local))
{
}

namespace {
bool hasFolder(const std::optional<QString> &folderId)
{
    return folderId && !folderId->isEmpty();
}
} // namespace

QCoro::Task<bool> OcrCacheService::save(std::optional<QString> ocrCacheFolderId,
                                        OcrCacheEntry entry, QString fileId)
{
    if (!shell::isUsableDriveFileId(fileId))
        co_return false;
    const QByteArray json = entry.toJsonBytes();
    // Started before the folder check, so the local write is launched even when the method returns
    // false; the result speaks only for the Drive copy.
    shell::launchDetached(m_local->write(fileId, json), QStringLiteral("OCR cache write"));
    if (!hasFolder(ocrCacheFolderId))
        co_return false;
    try {
        const QString name = cacheFileName(fileId);
        const std::optional<QString> existing =
            co_await m_drive.findFileByName(name, *ocrCacheFolderId);
        // Overwriting the file already found under this name keeps repeated saves from piling up
        // duplicates.
        if (existing)
            co_await m_drive.overwriteJsonFile(json, *existing);
        else
            co_await m_drive.uploadFile(json, name, kJsonMimeType, *ocrCacheFolderId);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<std::optional<OcrCacheEntry>>
OcrCacheService::lookup(std::optional<QString> ocrCacheFolderId, QString fileId)
{
    if (!shell::isUsableDriveFileId(fileId))
        co_return std::nullopt;
    std::optional<OcrCacheEntry> local = co_await m_local->read(fileId);
    // A local entry with another schema version counts as a miss, and Drive is then tried for a
    // current one.
    if (local && local->schemaVersion() == OcrCacheEntry::kCurrentSchemaVersion)
        co_return local;
    if (!hasFolder(ocrCacheFolderId))
        co_return std::nullopt;
    try {
        const std::optional<QString> found =
            co_await m_drive.findFileByName(cacheFileName(fileId), *ocrCacheFolderId);
        if (!found)
            co_return std::nullopt;
        const QByteArray bytes = co_await m_drive.downloadFile(*found);
        std::optional<OcrCacheEntry> shared = OcrCacheEntry::fromJsonBytes(bytes);
        if (!shared || shared->schemaVersion() != OcrCacheEntry::kCurrentSchemaVersion)
            co_return std::nullopt;
        // The downloaded bytes are stored as they came, and only after they have parsed and passed
        // the version check.
        shell::launchDetached(m_local->write(fileId, bytes), QStringLiteral("OCR cache copy"));
        co_return shared;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> OcrCacheService::remove(std::optional<QString> ocrCacheFolderId, QString fileId)
{
    if (!shell::isUsableDriveFileId(fileId))
        co_return;
    co_await m_local->remove(fileId);
    if (!hasFolder(ocrCacheFolderId))
        co_return;
    try {
        const std::optional<QString> found =
            co_await m_drive.findFileByName(cacheFileName(fileId), *ocrCacheFolderId);
        if (found)
            co_await m_drive.trashFile(*found);
    } catch (...) {
    }
}

QCoro::Task<int> OcrCacheService::clearAll(QString ocrCacheFolderId)
{
    co_await m_local->clear();
    QList<workspace::DriveItem> items;
    try {
        items = co_await m_drive.listFilesInFolder(ocrCacheFolderId);
    } catch (...) {
        // The local store has already been cleared here; zero says only that no Drive file was
        // trashed.
        co_return 0;
    }
    int count = 0;
    for (const workspace::DriveItem &item : items) {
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
