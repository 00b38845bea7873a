/*
 * Takes scanned pages through their time on disk: writeScannedReceipts creates them in the private
 * folder, readScannedPageBytes loads them and removeScannedPage deletes them after the upload.
 * Pages still on disk are found again by leftoverScannedPages, which recognises them by the
 * pattern of scanFileName and skips those in the held set, so name format and pattern must change
 * together. Held paths are compared as plain strings, so the folder must be spelt the same way
 * throughout. The remaining functions work out inbox names and their numbers.
 */
#include "wifidevices/ScanFiles.h"

#include <devices/DeviceLog.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace wifidevices {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

qint64 microsNow()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Writes all of the bytes to a file that did not exist before; false when the name is taken.
bool writeNewFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray native = QFile::encodeName(path);
    // O_CREAT with O_EXCL makes the check and the creation one step, and it fails with EEXIST on
    // any existing name, even a dangling link.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw ScanFileError(QStringLiteral("Could not create %1: %2").arg(path, systemError()));
    }
    qsizetype written = 0;
    // write may take fewer bytes than offered: of 5000 it may take 4096, and the next round offers
    // the remaining 904. An empty page skips the loop and leaves an empty file.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Read before close and unlink, which may change errno.
            const QString why = systemError();
            ::close(fd);
            ::unlink(native.constData());
            throw ScanFileError(QStringLiteral("Could not write %1: %2").arg(path, why));
        }
        written += n;
    }
    // Some file systems report a failed write only on close, so the file counts as written only
    // once this succeeds.
    if (::close(fd) != 0) {
        const QString why = systemError();
        ::unlink(native.constData());
        throw ScanFileError(QStringLiteral("Could not write %1: %2").arg(path, why));
    }
    return true;
}

} // namespace

std::optional<QString> defaultScanFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    return base + QStringLiteral("/wifi_scans");
}

void preparePrivateFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw ScanFileError(QStringLiteral("Could not make the folder %1").arg(folder));
    const QByteArray native = QFile::encodeName(folder);
    struct stat info{};
    if (::lstat(native.constData(), &info) != 0)
        throw ScanFileError(QStringLiteral("Could not open the folder %1: %2").arg(folder, systemError()));
    // The scans are the user's receipts: never written through a link someone else laid.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw ScanFileError(QStringLiteral("%1 is not a folder of this user").arg(folder));
    // Reached only after the type and owner checks, so a folder that fails them keeps its
    // permissions. An existing folder with mode 0755 is narrowed to 0700 here.
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        throw ScanFileError(QStringLiteral("Could not protect the folder %1: %2").arg(folder, systemError()));
}

QString scanFileName(qint64 microsSinceEpoch, int index)
{
    return QStringLiteral("wifi_scan_%1_%2.jpg").arg(microsSinceEpoch).arg(index);
}

QStringList writeScannedReceipts(const QString &folder, const QList<QByteArray> &receipts)
{
    preparePrivateFolder(folder);
    QStringList paths;
    try {
        for (int j = 0; j < receipts.size(); ++j) {
            qint64 micros = microsNow();
            QString path = folder + QLatin1Char('/') + scanFileName(micros, j);
            // A name that is taken is left alone; the next microsecond is as good.
            for (int tries = 0; !writeNewFile(path, receipts[j]); ++tries) {
                if (tries >= 1000)
                    throw ScanFileError(QStringLiteral("Could not find a free name in %1").arg(folder));
                // Moves on by at least 1 even if the clock stands still or goes back: when 5000 is
                // taken, a clock at 4990 gives 5001 and one at 5040 gives 5040.
                micros = std::max(micros + 1, microsNow());
                path = folder + QLatin1Char('/') + scanFileName(micros, j);
            }
            paths.append(path);
        }
    } catch (...) {
        // The list holds only completed files; writeNewFile has already removed the one that
        // failed.
        for (const QString &path : paths)
            QFile::remove(path);
        throw;
    }
    return paths;
}

QCoro::Task<QByteArray> readScannedPageBytes(QString path)
{
    // Runs on a pool thread so that a slow disk does not block the event loop. It keeps its own
    // copy of the path and reports failure as an empty optional, which the coroutine turns into
    // the exception.
    auto read = [path]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QByteArray all = file.readAll();
        // readAll returns what it got even when it fails midway, so the error has to be checked
        // separately.
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        return all;
    };
    QFuture<std::optional<QByteArray>> reading = QtConcurrent::run(std::move(read));
    const std::optional<QByteArray> bytes = co_await reading;
    if (!bytes)
        throw ScanFileError(QStringLiteral("Could not read %1").arg(path));
    QByteArray result = *bytes;
    co_return result;
}

void removeScannedPage(const QString &path)
{
    // A file that is already gone counts as removed and is not logged.
    if (!QFile::remove(path) && QFile::exists(path))
        devices::deviceLog(QStringLiteral("WiFi scan: could not remove %1 after its upload").arg(path));
}

namespace {

QSet<QString> &heldPages()
{
    // A set without counts or a lock: a path held twice is free after one release, and all calls
    // must come from one thread. It lives in memory only, so pages held when the program ends can
    // be offered as left over next time.
    static QSet<QString> held;
    return held;
}

// A plain file or folder (lstat: a link is neither) that belongs to this user.
bool ownedByUser(const QString &path, bool folder)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || info.st_uid != ::geteuid())
        return false;
    return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

} // namespace

void holdScannedPages(const QStringList &paths)
{
    for (const QString &path : paths)
        heldPages().insert(path);
}

void releaseScannedPages(const QStringList &paths)
{
    for (const QString &path : paths)
        heldPages().remove(path);
}

bool isScannedPageHeld(const QString &path)
{
    return heldPages().contains(path);
}

QStringList leftoverScannedPages(const QString &folder)
{
    if (folder.isEmpty() || !ownedByUser(folder, true))
        return {};
    static const QRegularExpression name(
        QStringLiteral("^wifi_scan_([0-9]{1,19})_([0-9]{1,9})\\.jpg$"));
    struct Found
    {
        qint64 micros;
        int index;
        QString path;
    };
    QList<Found> found;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : names) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch())
            continue;
        const QString path = folder + QLatin1Char('/') + entry;
        if (isScannedPageHeld(path) || !ownedByUser(path, false))
            continue;
        found.append({match.captured(1).toLongLong(), match.captured(2).toInt(), path});
    }
    // Compares the numbers, not the names: as text, index 10 would come before index 2.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return a.micros != b.micros ? a.micros < b.micros : a.index < b.index;
    });
    QStringList paths;
    for (const Found &f : found)
        paths.append(f.path);
    return paths;
}

QString leftoverScansText(qsizetype count)
{
    return count == 1
               ? QStringLiteral("1 scanned page from an earlier scan was not imported")
               : QStringLiteral("%1 scanned pages from an earlier scan were not imported").arg(count);
}

QString wifiScanFileName(const QDateTime &when, shell::DateFormatPreference format)
{
    const QDate date = when.date();
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString day = two(date.day());
    const QString month = two(date.month());
    const QString year = two(date.year() % 100);
    QString parts;
    // For 5 March 2024 the cases give 050324, 030524 and 240305, in the order they stand here.
    switch (format) {
    case shell::DateFormatPreference::dayMonthYear:
        parts = day + month + year;
        break;
    case shell::DateFormatPreference::monthDayYear:
        parts = month + day + year;
        break;
    case shell::DateFormatPreference::yearMonthDay:
        parts = year + month + day;
        break;
    }
    return QStringLiteral("WIFI_Scan_") + parts;
}

int firstWifiScanNumber(const QStringList &inboxNames, const QString &prefix)
{
    // The prefix is escaped so that its characters match literally; nine digits at most keep the
    // number and its successor within int.
    const QRegularExpression numbered(QStringLiteral("^%1_([0-9]{1,9})\\.jpg$")
                                          .arg(QRegularExpression::escape(prefix)));
    int count = 0;
    int highest = 0;
    for (const QString &name : inboxNames) {
        if (!name.startsWith(prefix))
            continue;
        ++count;
        if (const auto match = numbered.match(name); match.hasMatch())
            highest = std::max(highest, match.captured(1).toInt());
    }
    // Names ending in _1, _2 and _7 give a count of 3 and a highest of 7, so the next is 8. A name
    // with the prefix but no such number raises the count only.
    return std::max(count, highest) + 1;
}

QCoro::Task<int> nextWifiScanNumber(workspace::DriveGateway &drive, QString inboxFolderId,
                                    QString prefix, std::function<void(const QString &)> log)
{
    QStringList names;
    bool listed = false;
    try {
        const QList<workspace::DriveItem> items = co_await drive.listFilesInFolder(inboxFolderId);
        for (const workspace::DriveItem &item : items)
            names.append(item.name);
        listed = true;
    } catch (...) {
        if (log)
            log(QStringLiteral("WiFi scan: inbox listing for naming failed: ") +
                shell::errorText(std::current_exception()));
    }
    // An empty inbox and a failed listing both lead to 1; only the failure is logged.
    const int first = listed ? firstWifiScanNumber(names, prefix) : 1;
    co_return first;
}

} // namespace wifidevices
