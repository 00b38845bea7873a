/*
 * File helpers for the on-disk caches: listing a folder by age, checking that a file id can serve
 * as a file name, replacing a file in one step and making a subfolder of the documents folder. The
 * listing exists in a blocking form, for code already on a worker thread, and in an awaitable form
 * that runs the blocking one on the thread pool. Listing and writing report failure by throwing,
 * while the subfolder helper answers with no path.
 */
#include "shell/caches/CacheFiles.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent>

#include <algorithm>
#include <stdexcept>

namespace shell {

namespace {

// Drive's ids are far shorter; the bound only keeps a hostile id from making a huge name.
constexpr qsizetype kMaxFileIdLength = 200;

std::runtime_error fileError(const QString &what)
{
    return std::runtime_error(what.toStdString());
}

} // namespace

// Oldest first, so a caller that frees space can delete from the front. Files with equal times
// keep the directory's order. Subfolders are neither listed nor counted.
CacheFolderListing listCacheFilesByAgeNow(const QString &folder)
{
    QDir dir(folder);
    if (!dir.exists())
        throw fileError(QStringLiteral("Cannot list %1: no such folder").arg(folder));
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    CacheFolderListing listing;
    listing.files.reserve(names.size());
    for (const QString &name : names) {
        const QFileInfo info(dir.filePath(name));
        // A file that vanished after the names were read fails the whole listing instead of
        // counting as zero bytes.
        if (!info.exists())
            throw fileError(QStringLiteral("Cannot read the status of %1").arg(info.filePath()));
        listing.files.append({info.filePath(), info.size(), info.lastModified()});
        listing.totalBytes += info.size();
    }
    std::stable_sort(
        listing.files.begin(), listing.files.end(),
        [](const CacheFileStatus &a, const CacheFileStatus &b) { return a.modified < b.modified; });
    return listing;
}

QCoro::Task<CacheFolderListing> listCacheFilesByAge(QString folder)
{
    // A failure comes back as a text so the exception never has to cross the thread pool.
    struct Outcome
    {
        CacheFolderListing listing;
        QString error;
    };
    QFuture<Outcome> work = QtConcurrent::run([folder]() {
        Outcome outcome;
        try {
            outcome.listing = listCacheFilesByAgeNow(folder);
        } catch (const std::exception &e) {
            outcome.error = QString::fromUtf8(e.what());
        }
        return outcome;
    });
    Outcome outcome = co_await work;
    if (!outcome.error.isEmpty())
        throw fileError(outcome.error);
    co_return std::move(outcome.listing);
}

// Ids are joined to a folder path to name a file. With no dot or slash allowed, "../x" is refused
// and the result stays directly inside the folder.
bool isUsableDriveFileId(const QString &fileId)
{
    if (fileId.isEmpty() || fileId.size() > kMaxFileIdLength)
        return false;
    return std::all_of(fileId.cbegin(), fileId.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
               u == '-' || u == '_';
    });
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        // The reason is read before cancelling so that the message describes the failed write. The
        // file already at the path stays as it was.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw fileError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
    // commit() flushes and syncs the temporary file before renaming it over the path.
    if (!file.commit())
        throw fileError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

QFuture<std::optional<QString>>
makeDocumentsSubfolder(std::function<std::optional<QString>()> documentsFolder, QString name)
{
    // The documents lookup runs on the pool thread too, so the callable must not depend on the
    // caller's thread. An existing subfolder counts as success.
    return QtConcurrent::run([documentsFolder, name]() -> std::optional<QString> {
        const std::optional<QString> base = documentsFolder ? documentsFolder() : std::nullopt;
        if (!base)
            return std::nullopt;
        const QString path = *base + QLatin1Char('/') + name;
        if (!QDir().mkpath(path))
            return std::nullopt;
        return path;
    });
}

} // namespace shell
