/*
 * Exercises the diagnostics log from entry to file: stamping, trimming to a size limit, clearing,
 * reading and sharing, along with the report sender and the stack and timestamp helpers. Entries
 * are queued by append and written by a writer thread, so a test drains the log before it looks at
 * the file directly, whereas reads through the log need no drain. The fixture supplies a temporary
 * Documents folder and a crash reporter client, whose breadcrumbs show what was logged even when
 * no file can be written.
 */
#include <shell/DiagnosticReportSender.h>
#include <shell/DiagnosticsLog.h>

#include "DiagnosticsLogWriter.h"

#include <crashreport/CrashReporter.h>
#include <testsupport/RunTask.h>
#include <viewhost/MethodChannel.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using shell::DiagnosticsLog;
using testsupport::runTask;

namespace {

// Largest size of the log file in bytes, 512 * 1024. The limit is inclusive: a file of exactly
// this size is left untouched.
constexpr qint64 kLimit = 524288;
// Milliseconds are required and three microsecond digits optional; the two spaces separate the
// stamp from the message. Continuation lines of a message don't match.
const QRegularExpression
    kStamped(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?  "));

class DiagnosticsLogTest : public ::testing::Test
{
protected:
    // The folder is captured by value because the log calls the function after this method has
    // returned.
    DiagnosticsLog::Options options()
    {
        const QString folder = m_dir.path() + QStringLiteral("/Documents");
        return DiagnosticsLog::Options{[folder] { return std::optional<QString>(folder); },
                                       &m_client};
    }
    QString logPath() const
    {
        return m_dir.path() + QStringLiteral("/Documents/diagnostic_log.txt");
    }
    QByteArray fileBytes() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // QFile does not create missing folders, so a test must append and drain once beforehand to
    // have the log make Documents. Truncating keeps the same file, so a log that already has it
    // open goes on writing to it. A failed assertion leaves this helper but not the calling test.
    void writeFile(const QByteArray &bytes)
    {
        QFile f(logPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir m_dir;
    crashreport::CrashReporter m_client;
};

TEST_F(DiagnosticsLogTest, EntriesAreStampedInOrderAndMultiLineMessagesStampOnlyTheFirstLine)
{
    DiagnosticsLog log(options());
    log.append(QStringLiteral("App started: version 1.0.0+2"));
    log.append(QStringLiteral("Save: failed\nsecond line\nthird line"));
    log.append(QStringLiteral("OCR: done — ünïcode"));
    // No drain is needed here: the read must include the entries appended before it.
    const QString text = runTask(log.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 6) << qPrintable(text); // the last entry's "\n" leaves an empty tail
    EXPECT_TRUE(kStamped.match(lines[0]).hasMatch());
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("  App started: version 1.0.0+2")));
    EXPECT_TRUE(kStamped.match(lines[1]).hasMatch());
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  Save: failed")));
    EXPECT_EQ(lines[2], QStringLiteral("second line"));
    EXPECT_EQ(lines[3], QStringLiteral("third line"));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral("  OCR: done — ünïcode")));
    EXPECT_EQ(lines[5], QString());
    // Stamps of later entries are never earlier (the form sorts as text).
    EXPECT_LE(lines[0].section(QLatin1Char(' '), 0, 0), lines[1].section(QLatin1Char(' '), 0, 0));
    // Stamps of unequal length compare correctly too: one ending in "07.123" is a prefix of
    // "07.123456" and sorts before it.
    EXPECT_LE(lines[1].section(QLatin1Char(' '), 0, 0), lines[4].section(QLatin1Char(' '), 0, 0));

    const QList<crashreport::Breadcrumb> crumbs = m_client.scope().breadcrumbs();
    ASSERT_EQ(crumbs.size(), 3);
    // A breadcrumb carries the message whole, line breaks included and without the stamp.
    EXPECT_EQ(crumbs[1].message, QStringLiteral("Save: failed\nsecond line\nthird line"));
    EXPECT_EQ(crumbs[1].category, QStringLiteral("diagnostic_log"));
    EXPECT_EQ(crumbs[1].level, crashreport::Level::Info);
}

TEST_F(DiagnosticsLogTest, WithoutADocumentsFolderEntriesAreLostButBreadcrumbsStay)
{
    DiagnosticsLog log(DiagnosticsLog::Options{[] { return std::optional<QString>(); }, &m_client});
    log.append(QStringLiteral("first"));
    log.append(QStringLiteral("second"));
    // With nowhere to write, reading, locating and sharing give empty results, and clear still has
    // to finish instead of waiting forever.
    EXPECT_EQ(runTask(log.readAll()), QString());
    EXPECT_EQ(runTask(log.filePath()), QString());
    EXPECT_EQ(runTask(log.share()), std::nullopt);
    runTask(log.clear());
    EXPECT_EQ(m_client.scope().breadcrumbs().size(), 2);
}

TEST_F(DiagnosticsLogTest, AFileOfExactlyTheLimitStaysAndOneByteMoreIsTrimmedToTheNewest)
{
    const QString message = QStringLiteral("Upload: finished");
    DiagnosticsLog log(options());
    log.append(QStringLiteral("open"));
    ASSERT_TRUE(log.drain(std::chrono::seconds(5)));
    // The stamp has 23 or 26 characters; entries whose length differs from the planned one are
    // retried (one time in a thousand the microseconds are zero).
    bool exactSeen = false;
    for (int attempt = 0; attempt < 5 && !exactSeen; ++attempt) {
        // Stamp, two spaces, message and newline: 26 + 2 + 16 + 1 = 45 bytes. The filler takes the
        // remaining 524243, its own newline included. Counting characters as bytes works because
        // the message is ASCII.
        const qint64 entry = 26 + 2 + message.size() + 1;
        const QByteArray filler = QByteArray(kLimit - entry - 1, 'a') + '\n';
        writeFile(filler);
        log.append(message);
        ASSERT_TRUE(log.drain(std::chrono::seconds(5)));
        const QByteArray bytes = fileBytes();
        // A stamp without microseconds leaves the file three bytes short, which says nothing about
        // the limit.
        if (bytes.size() != kLimit)
            continue;
        exactSeen = true;
        // The filler is still complete, so nothing was trimmed at exactly the limit.
        EXPECT_TRUE(bytes.startsWith(filler));
    }
    ASSERT_TRUE(exactSeen);

    for (const qint64 over : {qint64(1), qint64(1000)}) {
        const qint64 entry = 26 + 2 + message.size() + 1;
        // The 4 is the length of "HEAD", so untrimmed the file would be kLimit + over bytes. With
        // over = 1 a single byte is cut and the file begins with "EAD", enough to fail the prefix
        // check.
        const QByteArray filler =
            QByteArray("HEAD") + QByteArray(kLimit - entry - 4 + over - 1, 'b') + '\n';
        writeFile(filler);
        log.append(message);
        ASSERT_TRUE(log.drain(std::chrono::seconds(5)));
        const QByteArray bytes = fileBytes();
        EXPECT_EQ(bytes.size(), kLimit);
        EXPECT_FALSE(bytes.startsWith("HEAD"));
        EXPECT_TRUE(bytes.endsWith("  " + message.toUtf8() + '\n'));
    }
}

TEST_F(DiagnosticsLogTest, TrimmingNeverLeavesAHalfCharacterAndReadsStayText)
{
    DiagnosticsLog log(options());
    log.append(QStringLiteral("open"));
    ASSERT_TRUE(log.drain(std::chrono::seconds(5)));
    // Two-byte characters with an odd start: any cut has a one-in-two chance of splitting one.
    for (int shift = 0; shift < 2; ++shift) {
        QByteArray filler = QByteArray(shift, 'x');
        while (filler.size() < kLimit)
            filler += "é";
        writeFile(filler);
        log.append(QStringLiteral("after"));
        ASSERT_TRUE(log.drain(std::chrono::seconds(5)));
        const QByteArray bytes = fileBytes();
        EXPECT_LE(bytes.size(), kLimit);
        // If the cut falls inside a two-byte character, its second byte goes too, so the file may
        // end up one byte below the limit.
        EXPECT_GE(bytes.size(), kLimit - 1);
        // UTF-8 continuation bytes have 10 as their top bits; a file starting with one would begin
        // in the middle of a character.
        EXPECT_NE(static_cast<unsigned char>(bytes.at(0)) & 0xC0, 0x80);
        // Since invalid UTF-8 reads as an empty string, a split character anywhere would also fail
        // the check on the text.
        const QString text = runTask(log.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("  after\n")));
    }
    // Bytes that are not UTF-8 read as nothing at all.
    writeFile(QByteArray("ok\n\xff\xfe broken\n"));
    EXPECT_EQ(runTask(log.readAll()), QString());
}

TEST_F(DiagnosticsLogTest, ManyEntriesNeverLeaveTheFileAboveTheLimit)
{
    DiagnosticsLog log(options());
    // An entry takes up to 26 + 2 + 3 + 2000 + 1 = 2032 bytes, so 400 of them come to about 800000
    // and force trimming.
    const QString line = QString(2000, QLatin1Char('z'));
    for (int i = 0; i < 400; ++i)
        log.append(QString::number(i) + line);
    ASSERT_TRUE(log.drain(std::chrono::seconds(20)));
    const QByteArray bytes = fileBytes();
    EXPECT_LE(bytes.size(), kLimit);
    // The slack is slightly more than one entry: trimming must not discard much more than it has
    // to.
    EXPECT_GT(bytes.size(), kLimit - 2100);
    EXPECT_TRUE(bytes.endsWith("  399" + line.toUtf8() + '\n'));
}

// Two running copies of the program write one log (each log here has its own descriptor and
// writer thread, as two processes would): no line of either is lost or broken, also while the
// trim runs.
TEST_F(DiagnosticsLogTest, TwoWritersOfOneFileLoseNoLineAndTrimWithoutBreakingOne)
{
    struct Case {
        int lines;
        int width;
    };
    for (const Case c : {Case{2000, 10}, Case{1500, 300}}) {
        // Removed before the two logs exist, so neither can hold a descriptor of the deleted file.
        QFile::remove(logPath());
        DiagnosticsLog first(options());
        DiagnosticsLog second(options());
        const QString pad(c.width, QLatin1Char('p'));
        for (int i = 0; i < c.lines; ++i) {
            first.append(QStringLiteral("first %1 ").arg(i) + pad);
            second.append(QStringLiteral("second %1 ").arg(i) + pad);
        }
        // Both queues must be empty before the file is read, or entries still waiting would count
        // as lost.
        ASSERT_TRUE(first.drain(std::chrono::seconds(30)));
        ASSERT_TRUE(second.drain(std::chrono::seconds(30)));
        const QByteArray bytes = fileBytes();
        EXPECT_LE(bytes.size(), kLimit);
        const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().isEmpty());
        int firsts = 0;
        int seconds = 0;
        // Stops before the last element, the empty text after the final newline.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            const QString &line = lines.at(i);
            // The trim may cut only the oldest line.
            if (i > 0 || bytes.size() < kLimit - 400) {
                // The first line is checked as well when the file is more than 400 bytes below the
                // limit. That gap is wider than the longest entry here, so a trim can't explain a
                // broken line.
                EXPECT_TRUE(kStamped.match(line).hasMatch()) << line.left(80).toStdString();
            }
            // The two leading spaces are the ones that end the stamp, so an entry counts only if
            // its message start is intact.
            firsts += line.contains(QStringLiteral("  first ")) ? 1 : 0;
            seconds += line.contains(QStringLiteral("  second ")) ? 1 : 0;
        }
        // The 12 covers the longest prefix, "second 1999 ". Entries are about 50 bytes in the
        // first case, 200000 in all, so nothing may be missing. In the second they are about 340,
        // over a million in all, so only the newest fit.
        const qsizetype entry = 26 + 2 + 12 + c.width;
        if (qsizetype(2) * c.lines * entry < kLimit) {
            EXPECT_EQ(firsts, c.lines);
            EXPECT_EQ(seconds, c.lines);
        } else {
            // 524288 / 340 gives 1542 entries; ten fewer are tolerated, for the uncounted newlines
            // and a cut first line.
            EXPECT_GT(firsts + seconds, kLimit / entry - 10);
            // Trimming drops the oldest entries, so the last one of each writer must survive,
            // complete up to its newline.
            EXPECT_TRUE(QString::fromUtf8(bytes).contains(
                QStringLiteral("  first %1 ").arg(c.lines - 1) + pad + QLatin1Char('\n')));
            EXPECT_TRUE(QString::fromUtf8(bytes).contains(
                QStringLiteral("  second %1 ").arg(c.lines - 1) + pad + QLatin1Char('\n')));
        }
    }
}

TEST_F(DiagnosticsLogTest, ClearEmptiesTheFileAndTheNextEntryStartsIt)
{
    DiagnosticsLog log(options());
    log.append(QStringLiteral("old"));
    // The entry may still be queued at this point. Clear has to take effect after it, or "old"
    // would turn up in the file later.
    runTask(log.clear());
    // Clearing empties the file but does not delete it.
    EXPECT_TRUE(QFile::exists(logPath()));
    EXPECT_EQ(runTask(log.readAll()), QString());
    log.append(QStringLiteral("new"));
    const QString text = runTask(log.readAll());
    // The pattern is anchored at the start, so a match here means that the new entry begins the
    // file.
    EXPECT_TRUE(kStamped.match(text).hasMatch());
    EXPECT_TRUE(text.endsWith(QStringLiteral("  new\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("old")));
}

TEST_F(DiagnosticsLogTest, ShareHandsThePathToThePlatformAndFailsWithoutAHandler)
{
    viewhost::BinaryMessenger messenger;
    // The log is given no messenger through its options; share finds this one as the default while
    // the scope lasts.
    viewhost::ScopedDefaultMessenger scoped(&messenger);
    DiagnosticsLog log(options());
    log.append(QStringLiteral("x"));
    // Without a handler on the channel, share yields no value instead of throwing.
    EXPECT_EQ(runTask(log.share()), std::nullopt);

    QVariantMap received;
    viewhost::MethodChannel channel(QStringLiteral("com.brindlecourt.app/diagnostics"), &messenger);
    channel.setMethodCallHandler([&received](viewhost::MethodCall call) -> QCoro::Task<QVariant> {
        // The arguments are recorded for this method only, so a call under another name would
        // leave the map empty and fail the path check below.
        if (call.method == QLatin1String("shareLog"))
            received = call.arguments.toMap();
        co_return QVariant(QStringLiteral("/saved/copy.txt"));
    });
    // The platform's answer (where the copy went) comes back for the screen to tell.
    EXPECT_EQ(runTask(log.share()), std::optional<QString>(QStringLiteral("/saved/copy.txt")));
    EXPECT_EQ(received.value(QStringLiteral("path")).toString(), logPath());
}

TEST_F(DiagnosticsLogTest, AReportTheClientDoesNotSendIsNotCountedAsSent)
{
    // m_client was never started: a build without a service address sends nothing at all.
    DiagnosticsLog log(options());
    // Gives the log some content, so the false results below can't be put down to an empty log.
    log.append(QStringLiteral("Save: something worth reporting"));
    ASSERT_TRUE(log.drain(std::chrono::seconds(5)));
    shell::DiagnosticReportSender sender(log, m_client);
    EXPECT_FALSE(runTask(sender.send(QStringLiteral("manual"))));
    EXPECT_FALSE(runTask(sender.send(QStringLiteral("crash"))));
}

TEST(StackExcerpt, KeepsTheFirst24LinesOfATrace)
{
    QStringList thirty;
    for (int i = 0; i < 30; ++i)
        thirty << QStringLiteral("#%1 frame").arg(i);
    const QString excerpt = shell::stackExcerpt(thirty.join(QLatin1Char('\n')));
    EXPECT_EQ(excerpt, thirty.mid(0, 24).join(QLatin1Char('\n')));
    const QString five = thirty.mid(0, 5).join(QLatin1Char('\n'));
    // A trace shorter than the cap comes back unchanged.
    EXPECT_EQ(shell::stackExcerpt(five), five);

    // Called without a trace, the function takes the current stack. Its depth varies with the
    // build, so just the range is checked.
    const QStringList current = shell::stackExcerpt().split(QLatin1Char('\n'));
    EXPECT_GE(current.size(), 1);
    EXPECT_LE(current.size(), 24);
    // The helper's own frame must be left out, so that the excerpt starts with code that is of use
    // to the reader.
    EXPECT_FALSE(current.first().contains(QStringLiteral("stackExcerpt")));
}

TEST(DiagnosticsTimestamp, MillisecondsAlwaysMicrosecondsOnlyWhenNotZero)
{
    // Stamps are in local time, so the zone is fixed for the expected texts to hold everywhere;
    // tzset makes the C library take up the change.
    qputenv("TZ", "UTC");
    ::tzset();
    const std::int64_t at = 1741079107; // 2025-03-04T09:05:07Z
    EXPECT_EQ(shell::diagnosticsTimestamp(at, 123456), QByteArray("2025-03-04T09:05:07.123456"));
    // 123000 microseconds are 123 milliseconds with no remainder, so the last three digits are
    // left out.
    EXPECT_EQ(shell::diagnosticsTimestamp(at, 123000), QByteArray("2025-03-04T09:05:07.123"));
    EXPECT_EQ(shell::diagnosticsTimestamp(at, 0), QByteArray("2025-03-04T09:05:07.000"));
    // Seven microseconds are padded to six digits; the milliseconds stay although they are zero.
    EXPECT_EQ(shell::diagnosticsTimestamp(at, 7), QByteArray("2025-03-04T09:05:07.000007"));
}

} // namespace
