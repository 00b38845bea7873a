// The scanned receipts' files and their names in the inbox.

#include <devices/DeviceLog.h>
#include <fakes/FakeGateways.h>
#include <wifidevices/ScanFiles.h>

#include <testsupport/RunTask.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace wifidevices;
using shell::DateFormatPreference;

namespace {

int modeOf(const QString &path)
{
    struct stat info{};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return int(info.st_mode & 0777);
}

} // namespace

TEST(WifiScanNames, PrefixByTheDateFormat)
{
    const QDateTime march(QDate(2026, 3, 7), QTime(9, 30));
    const QDateTime newYearsEve(QDate(2026, 12, 31), QTime(23, 59));
    const struct
    {
        QDateTime when;
        DateFormatPreference format;
        const char *prefix;
    } cases[] = {
        {march, DateFormatPreference::dayMonthYear, "WIFI_Scan_070326"},
        {march, DateFormatPreference::monthDayYear, "WIFI_Scan_030726"},
        {march, DateFormatPreference::yearMonthDay, "WIFI_Scan_260307"},
        {newYearsEve, DateFormatPreference::yearMonthDay, "WIFI_Scan_261231"},
        {QDateTime(QDate(2005, 1, 2), QTime()), DateFormatPreference::dayMonthYear,
         "WIFI_Scan_020105"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wifiScanFileName(c.when, c.format), QString::fromLatin1(c.prefix));
}

TEST(WifiScanNames, NumbersContinueTheDayAndNeverRepeatOneStillInTheInbox)
{
    const QString day = QStringLiteral("WIFI_Scan_070326");
    const struct
    {
        QStringList inbox;
        int first;
    } cases[] = {
        {{}, 1},
        // Two imports in a day: 1–2, then 3–5.
        {{day + "_1.jpg", day + "_2.jpg"}, 3},
        {{day + "_1.jpg", day + "_2.jpg", day + "_3.jpg", day + "_4.jpg", day + "_5.jpg"}, 6},
        // _1 was processed and left: counting alone would give 3 again.
        {{day + "_2.jpg", day + "_3.jpg"}, 4},
        // Another day's scans and other files do not count; the match is case-sensitive.
        {{"WIFI_Scan_060326_1.jpg", "wifi_scan_070326_9.jpg", "receipt.pdf"}, 1},
        // A renamed file of the day counts, without a number of its own.
        {{day + "_1 (copy).jpg"}, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(firstWifiScanNumber(c.inbox, day), c.first) << c.inbox.join(',').toStdString();

    fakes::FakeDriveGateway drive;
    drive.addFile(day + "_1.jpg", QStringLiteral("inbox"));
    drive.addFile(day + "_7.jpg", QStringLiteral("elsewhere"));
    QStringList logged;
    auto log = [&logged](const QString &line) { logged.append(line); };
    EXPECT_EQ(testsupport::runTask(nextWifiScanNumber(drive, QStringLiteral("inbox"), day, log)), 2);
    drive.failListing = true;
    EXPECT_EQ(testsupport::runTask(nextWifiScanNumber(drive, QStringLiteral("inbox"), day, log)), 1);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("WiFi scan: inbox listing for naming failed: "));
}

TEST(WifiScanFiles, WrittenPrivatelyAndNeverThroughANameAlreadyThere)
{
    QTemporaryDir base;
    const QString folder = base.path() + QStringLiteral("/app/wifi_scans");
    const QStringList paths = writeScannedReceipts(folder, {"one", "two", "three"});
    ASSERT_EQ(paths.size(), 3);
    EXPECT_EQ(modeOf(folder), 0700);
    for (int j = 0; j < 3; ++j) {
        const QFileInfo info(paths[j]);
        EXPECT_EQ(info.absolutePath(), QDir(folder).absolutePath());
        EXPECT_TRUE(info.fileName().startsWith("wifi_scan_"));
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral("_%1.jpg").arg(j)));
        EXPECT_EQ(modeOf(paths[j]), 0600);
    }
    EXPECT_EQ(testsupport::runTask(readScannedPageBytes(paths[1])), QByteArray("two"));

    // A folder left open to others is closed again.
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    const QStringList more = writeScannedReceipts(folder, {"four"});
    EXPECT_EQ(modeOf(folder), 0700);

    // A link in the folder's place is refused; nothing is written through it.
    QTemporaryDir elsewhere;
    const QString linked = base.path() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(elsewhere.path(), linked));
    EXPECT_THROW(writeScannedReceipts(linked, {"x"}), ScanFileError);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());

    // Removing after an upload; reading a file that is gone fails.
    removeScannedPage(paths[0]);
    EXPECT_FALSE(QFile::exists(paths[0]));
    EXPECT_THROW(testsupport::runTask(readScannedPageBytes(paths[0])), ScanFileError);
}
