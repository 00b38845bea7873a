#pragma once

// The scanned receipts between the scanner screen and the upload: written into a folder of the
// app's own that only the user can enter, each file made new (never through a name or link
// that is already there), read back by the import and removed once its upload has succeeded.
// And the names they get in the inbox.

#include <workspace/DriveGateway.h>

#include <shell/Enums.h>
#include <shell/Errors.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace wifidevices {

// A scanned page's file could not be made, written or read.
class ScanFileError : public shell::AppError
{
public:
    using AppError::AppError;
};

// "<app's local data folder>/wifi_scans"; none when the platform names no such folder.
std::optional<QString> defaultScanFolder();

// Makes the folder (and its parents) when missing and sets it to owner-only (0700). Throws
// ScanFileError when it cannot be made, or when the path is a link or not a folder.
void preparePrivateFolder(const QString &folder);

// "wifi_scan_" + microseconds since the epoch + "_" + index + ".jpg".
QString scanFileName(qint64 microsSinceEpoch, int index);

// Writes each receipt into the folder (prepared as above) under scanFileName with the time read
// anew for each, created exclusively with mode 0600; the paths in order. A name already taken
// (a file or a link) is never opened: the next microsecond is tried. Throws
// ScanFileError when a file cannot be written; the files already written are removed.
QStringList writeScannedReceipts(const QString &folder, const QList<QByteArray> &receipts);

// The whole file. Throws ScanFileError when it cannot be read.
QCoro::Task<QByteArray> readScannedPageBytes(QString path);

// Removes a page file whose upload has succeeded; a failure is only logged.
void removeScannedPage(const QString &path);

// The page files an import of this process is working on. The scanner screen holds the files
// it hands back from Done; the import releases them when it is over, whatever its outcome (a
// ScannedPagesRelease kept for its life does that). Held files are never offered as left over,
// so they cannot be imported twice. Event loop only.
void holdScannedPages(const QStringList &paths);
void releaseScannedPages(const QStringList &paths);
bool isScannedPageHeld(const QString &path);

class ScannedPagesRelease
{
public:
    explicit ScannedPagesRelease(QStringList paths) : m_paths(std::move(paths)) {}
    ~ScannedPagesRelease() { releaseScannedPages(m_paths); }
    ScannedPagesRelease(const ScannedPagesRelease &) = delete;
    ScannedPagesRelease &operator=(const ScannedPagesRelease &) = delete;

private:
    QStringList m_paths;
};

// The page files in the folder that never reached the inbox: every "wifi_scan_<µs>_<j>.jpg"
// that is a plain file of this user (no link) and is not held, in the order they were written.
// None when the folder is missing, a link or not this user's. Never throws.
QStringList leftoverScannedPages(const QString &folder);

// "1 scanned page from an earlier scan was not imported", "3 scanned pages … were …".
QString leftoverScansText(qsizetype count);

// "WIFI_Scan_" + day, month and year's last two digits (two digits each) in the order of the
// date format.
QString wifiScanFileName(const QDateTime &when, shell::DateFormatPreference format);

// The number the next scan of the day gets: one past the larger of how many inbox names begin
// with the prefix and the highest number of a name "<prefix>_<n>.jpg", so a number is never
// used twice while its file is still in the inbox.
int firstWifiScanNumber(const QStringList &inboxNames, const QString &prefix);

// The same over the inbox's listing; a listing that fails is logged ("WiFi scan: inbox listing
// for naming failed: …") and numbering starts at 1.
QCoro::Task<int> nextWifiScanNumber(workspace::DriveGateway &drive, QString inboxFolderId,
                                    QString prefix, std::function<void(const QString &)> log);

} // namespace wifidevices
