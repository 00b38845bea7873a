#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace shell {

// One plain file of a cache folder with what the file system says of it.
struct CacheFileStatus
{
    QString path;
    qint64 size = 0;
    QDateTime modified;
};

// The plain files of a folder, oldest modification first, and the sum of their sizes.
struct CacheFolderListing
{
    QList<CacheFileStatus> files;
    qint64 totalBytes = 0;
};

// Lists the folder's plain files (sub-folders are neither listed nor entered) with their sizes and
// modification times, oldest first. Runs on the thread pool. Throws when the folder cannot be
// listed or a file's status cannot be read.
QCoro::Task<CacheFolderListing> listCacheFilesByAge(QString folder);
// The same, on the calling thread.
CacheFolderListing listCacheFilesByAgeNow(const QString &folder);

// Makes (on the thread pool) the folder "<documents>/<name>" with any missing parents; none when
// the documents folder is unknown or the folder cannot be made.
QFuture<std::optional<QString>>
makeDocumentsSubfolder(std::function<std::optional<QString>()> documentsFolder, QString name);

// Whether a Drive file id may become a local file name: Drive ids are letters, digits, "-" and
// "_" only, so anything else (a slash, "..", a space, an empty text) could name another file and
// is refused.
bool isUsableDriveFileId(const QString &fileId);

// Writes the bytes to a temporary file beside the path, flushes it to disk and then renames it
// over the path, so a reader sees the old content or the new one, never half of it. Throws with
// the reason on failure; the old content is then untouched.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace shell
