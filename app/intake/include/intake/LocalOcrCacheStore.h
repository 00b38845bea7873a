#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace intake {

// This device's copy of the OCR cache: the folder "ocr_cache" in the documents folder with one
// "<Drive file id>.json" per receipt file.
class LocalOcrCacheStore
{
public:
    static constexpr const char *kFolderName = "ocr_cache";

    LocalOcrCacheStore(); // over the user's documents folder
    explicit LocalOcrCacheStore(std::function<std::optional<QString>()> documentsFolder);

    // The cache folder, created with any missing parents when it does not exist. The lookup is
    // made once and kept until clear(). None without a documents folder or when the folder
    // cannot be created.
    QCoro::Task<std::optional<QString>> directory();

    // The entry's file; none for an id that is not a Drive file id (it would name another file).
    QCoro::Task<std::optional<QString>> fileFor(QString fileId);

    // Writes one entry's JSON (replacing the file atomically, flushed to disk). Errors, and an
    // unusable id, are swallowed.
    QCoro::Task<void> write(QString fileId, QByteArray json);

    // Deletes the folder with everything in it, errors ignored, and forgets the kept lookup so
    // the next use creates the folder anew.
    QCoro::Task<void> clear();

private:
    std::function<std::optional<QString>()> m_documentsFolder;
    std::optional<QFuture<std::optional<QString>>> m_directory;
};

} // namespace intake
