#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>

#include "intake/ocr/OcrCacheEntry.h"

#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

namespace intake {

// This device's copy of the OCR cache: the folder "ocr_cache" in the documents folder with one
// "<Drive file id>.json" per receipt file.
class LocalOcrCacheStore
{
public:
    static constexpr const char *kFolderName = "ocr_cache";

    LocalOcrCacheStore(); // over the user's documents folder
    ~LocalOcrCacheStore();
    explicit LocalOcrCacheStore(std::function<std::optional<QString>()> documentsFolder);

    // The cache folder, created with any missing parents when it does not exist. The lookup is
    // made once and kept until clear(). None without a documents folder or when the folder
    // cannot be created.
    QCoro::Task<std::optional<QString>> directory();

    // The entry's file; none for an id that is not a Drive file id (it would name another file).
    QCoro::Task<std::optional<QString>> fileFor(QString fileId);

    // The folder keeps at most this many entries: every write prunes the oldest beyond it.
    static constexpr int kMaxEntries = 1000;

    // Writes one entry's JSON (replacing the file atomically, flushed to disk), then prunes the
    // folder. Writes land in the order they were started. Errors, and an unusable id, are
    // swallowed.
    QCoro::Task<void> write(QString fileId, OcrCacheEntry entry);
    QCoro::Task<void> write(QString fileId, QByteArray json);

    // The stored entry; none when there is none, for an unusable id, and for a file that cannot
    // be read or parsed (a half-written or foreign file is a miss). Reads off the UI thread.
    QCoro::Task<std::optional<OcrCacheEntry>> read(QString fileId);

    // Deletes the entry's file when it exists; errors swallowed.
    QCoro::Task<void> remove(QString fileId);

    // Deletes the oldest ".json" files (by last-modified time) beyond kMaxEntries, one by one;
    // a file that cannot be deleted is skipped and nothing fails. Runs on the calling thread.
    static void prune(const QString &folder, int maxEntries = kMaxEntries);

    // Deletes the folder with everything in it, errors ignored, and forgets the kept lookup so
    // the next use creates the folder anew.
    QCoro::Task<void> clear();

private:
    std::function<std::optional<QString>()> m_documentsFolder;
    std::optional<QFuture<std::optional<QString>>> m_directory;
    // Writes run one at a time in the order they were started, so an older entry never lands
    // over a newer one of the same receipt.
    std::unique_ptr<QThreadPool> m_writer;
};

} // namespace intake
