#pragma once

#include "intake/LocalOcrCacheStore.h"

#include <workspace/DriveGateway.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace intake {

// The OCR cache: a result per receipt file on this device (LocalOcrCacheStore) and a shared copy
// "<Drive file id>.json" in the workspace's "OCR Cache" folder, so another device opening the
// receipt need not run OCR again.
class OcrCacheService
{
public:
    static inline const QString kJsonMimeType = QStringLiteral("application/json");

    OcrCacheService(workspace::DriveGateway &drive, std::shared_ptr<LocalOcrCacheStore> local);

    workspace::DriveGateway &drive() const { return m_drive; }
    LocalOcrCacheStore &localStore() const { return *m_local; }

    // The Drive file name of a receipt file's entry.
    static QString cacheFileName(const QString &fileId) { return fileId + QStringLiteral(".json"); }

    // Stores one entry (its JSON text): the local copy is written without being waited for;
    // the Drive file of that name in the folder has its content replaced, or is uploaded when
    // there is none. True when the Drive copy was written; false on any error (nothing logged).
    QCoro::Task<bool> save(QString ocrCacheFolderId, QByteArray entryJson, QString fileId);

    // Empties the whole cache: the local folder first, then every item directly in the Drive
    // folder goes to the trash. The count of items trashed; a failed listing counts 0 (the local
    // cache is still cleared) and an item that cannot be trashed is skipped. Never throws.
    QCoro::Task<int> clearAll(QString ocrCacheFolderId);

private:
    workspace::DriveGateway &m_drive;
    std::shared_ptr<LocalOcrCacheStore> m_local;
};

} // namespace intake
