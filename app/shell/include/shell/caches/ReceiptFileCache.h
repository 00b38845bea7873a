#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <state/Providers.h>

namespace shell {

// Receipt files (images, PDFs) kept on disk under their Drive file id, so screens and the OCR
// runs can show a file without downloading it again. The folder is "receipt_file_cache" in the
// documents folder; the file system's sizes and modification times are the only bookkeeping.
// After every store the folder is pruned, oldest files first, until it holds no more than the
// limit. Nothing here ever fails its caller: a file that cannot be cached is simply downloaded
// again. File work runs on the thread pool.
class ReceiptFileCache
{
public:
    // 250 MiB; the folder is over the limit only when it holds strictly more.
    static constexpr qint64 kSizeLimit = 262'144'000;
    static constexpr const char *kFolderName = "receipt_file_cache";

    struct Options
    {
        // The documents folder; none leaves the cache unusable (stores do nothing, reads miss).
        std::function<std::optional<QString>()> documentsFolder;
        qint64 sizeLimit = kSizeLimit;
    };

    ReceiptFileCache(); // over the user's documents folder
    explicit ReceiptFileCache(Options options);

    // Writes the bytes under the file id (replacing earlier ones, atomically, flushed to disk),
    // then prunes. An id that is not a Drive file id is refused and nothing is written.
    QCoro::Task<void> store(QString fileId, QByteArray bytes);
    // The cached bytes; none when not cached, unreadable, or the id is not a Drive file id.
    QCoro::Task<std::optional<QByteArray>> read(QString fileId);
    // Deletes the cached copy of the file when there is one; refused ids and every error are
    // ignored. Callers need not wait for it.
    QCoro::Task<void> remove(QString fileId);

    // The cache folder, created on first use; the same pending lookup serves every caller.
    // None without a documents folder or when the folder cannot be created.
    QCoro::Task<std::optional<QString>> folder();

    // Deletes files oldest first while the folder holds more than limit bytes. A file that
    // cannot be deleted stays counted. Throws when the folder cannot be listed.
    static void prune(const QString &folder, qint64 limit);

private:
    Options m_options;
    std::optional<QFuture<std::optional<QString>>> m_folder;
};

// The program's one receipt file cache, made on first use and kept for the run.
inline const state::Provider<std::shared_ptr<ReceiptFileCache>>
    receiptFileCacheProvider([](state::Ref &) { return std::make_shared<ReceiptFileCache>(); },
                             QStringLiteral("receiptFileCacheProvider"));

} // namespace shell
