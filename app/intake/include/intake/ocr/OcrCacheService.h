#pragma once

#include "intake/ocr/LocalOcrCacheStore.h"

#include <workspace/DriveGateway.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace intake {

// The OCR cache: a result per receipt file on this device (LocalOcrCacheStore) and a shared copy
// "<Drive file id>.json" in the workspace's "OCR Cache" folder, so another device opening the
// receipt need not run OCR again.
class OcrCacheService
{
public:
    static const QString kJsonMimeType;

    OcrCacheService(workspace::DriveGateway &drive, std::shared_ptr<LocalOcrCacheStore> local);

    workspace::DriveGateway &drive() const { return m_drive; }
    LocalOcrCacheStore &localStore() const { return *m_local; }

    // The Drive file name of a receipt file's entry.
    static QString cacheFileName(const QString &fileId) { return fileId + QStringLiteral(".json"); }

    // Stores one entry: the local copy is written without being waited for; the Drive file of
    // that name in the folder has its content replaced, or is uploaded when there is none. True
    // when the Drive copy was written; false without a folder, for an id that is not a Drive
    // file id, and on any error (nothing logged; no caller reports it).
    QCoro::Task<bool> save(std::optional<QString> ocrCacheFolderId, OcrCacheEntry entry,
                           QString fileId);

    // The stored entry: this device's copy when it is of the current version, else the Drive
    // copy (which is then copied here without waiting, so the next lookup is local). Any error
    // and any entry of another version is a miss. Without a folder only this device is asked;
    // an id that is not a Drive file id is a miss without asking anyone. Never throws.
    QCoro::Task<std::optional<OcrCacheEntry>> lookup(std::optional<QString> ocrCacheFolderId,
                                                     QString fileId);

    // Deletes this device's copy, then trashes the Drive copy when there is one; errors
    // swallowed. Callers need not wait for it.
    QCoro::Task<void> remove(std::optional<QString> ocrCacheFolderId, QString fileId);

    // Empties the whole cache: the local folder first, then every item directly in the Drive
    // folder goes to the trash. The count of items trashed; a failed listing counts 0 (the local
    // cache is still cleared) and an item that cannot be trashed is skipped. Never throws.
    QCoro::Task<int> clearAll(QString ocrCacheFolderId);

private:
    workspace::DriveGateway &m_drive;
    std::shared_ptr<LocalOcrCacheStore> m_local;
};

} // namespace intake
