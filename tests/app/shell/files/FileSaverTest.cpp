/*
 * Checks how files are saved to Downloads: which name a file gets when the wanted one is taken,
 * unsuitable or too long, and that saves running at the same time don't replace each other. The
 * fixture points HOME at a temporary folder before each test, and the tests then compare returned
 * paths and file contents. The last test covers sharing a link, which ends on the clipboard.
 */
#include <shell/FileSaver.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// Each test gets its own HOME, so the Downloads folder is a fresh one.
class FileSaverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_DOWNLOAD_DIR");
        QStandardPaths::setTestModeEnabled(false);
    }
    // HOME belongs to the whole process; left alone, later tests would look for a folder that is
    // deleted together with the fixture.
    void TearDown() override { qputenv("HOME", oldHome); }

    // A file that can't be opened reads as an empty string, so comparing it with expected contents
    // fails.
    QString read(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    QTemporaryDir home;
    QByteArray oldHome;
};

TEST_F(FileSaverTest, NamesNeverOverwrite)
{
    const QString folder = FileSaver::downloadsFolder();
    EXPECT_TRUE(folder.startsWith(home.path()));
    QStringList saved;
    for (int i = 1; i <= 3; ++i)
        saved << FileSaver::saveBytesToDownloads(QByteArray::number(i), QStringLiteral("2025 Cashbook.xlsx"));
    EXPECT_EQ(saved, (QStringList{folder + QStringLiteral("/2025 Cashbook.xlsx"),
                                  folder + QStringLiteral("/2025 Cashbook (2).xlsx"),
                                  folder + QStringLiteral("/2025 Cashbook (3).xlsx")}));
    // The first file still holds its own bytes, so the later saves did not write over it.
    EXPECT_EQ(read(saved[0]), QStringLiteral("1"));
    EXPECT_EQ(read(saved[2]), QStringLiteral("3"));

    // Without an extension the number goes at the very end.
    FileSaver::saveBytesToDownloads("a", QStringLiteral("notes"));
    EXPECT_TRUE(FileSaver::saveBytesToDownloads("b", QStringLiteral("notes")).endsWith(QStringLiteral("/notes (2)")));
    // Only the part after the last dot counts as the extension, so the number lands between
    // "archive.tar" and ".gz".
    FileSaver::saveBytesToDownloads("a", QStringLiteral("archive.tar.gz"));
    EXPECT_TRUE(FileSaver::saveBytesToDownloads("b", QStringLiteral("archive.tar.gz"))
                    .endsWith(QStringLiteral("/archive.tar (2).gz")));
    EXPECT_EQ(FileSaver::uniqueDownloadFile(folder, QStringLiteral("notes")),
              folder + QStringLiteral("/notes (3)"));
}

TEST_F(FileSaverTest, ConcurrentSavesKeepEveryFile)
{
    QList<int> jobs;
    for (int i = 0; i < 16; ++i)
        jobs << i;
    // All jobs ask for the same name at once. Looking for a free name and creating the file must
    // act as one step, or two threads could settle on the same path.
    const QStringList paths = QtConcurrent::blockingMapped<QStringList>(jobs, [](int i) {
        return FileSaver::saveBytesToDownloads(QByteArray::number(i), QStringLiteral("same.pdf"));
    });
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), 16);
    QStringList contents;
    for (const QString &p : paths)
        contents << read(p);
    contents.sort();
    EXPECT_EQ(contents.size(), 16);
    // Distinct paths alone would not show a lost write; sixteen different contents do.
    EXPECT_EQ(QSet<QString>(contents.begin(), contents.end()).size(), 16);
}

TEST_F(FileSaverTest, NamesAreCleanedAndStayInTheirFolder)
{
    struct Case
    {
        const char *in;
        const char *out;
    };
    // Separators and reserved characters become one underscore each, control characters vanish,
    // and dots and spaces are stripped from the end. At the front only the run of dots goes: ".
    // .hidden" keeps its space and second dot.
    const Case cases[] = {{"a:b/c", "a_b_c"},     {"report. ", "report"},
                          {"<>:\"/\\|?*", "_________"}, {" . .", ""},
                          {"..", ""},             {"ok.pdf", "ok.pdf"},
                          {"a\nb\tc\x7f\u0085.pdf", "abc.pdf"}, {".bashrc", "bashrc"},
                          {". .hidden", " .hidden"}, {"....", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(sanitizeFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    const QString folder = FileSaver::downloadsFolder();
    // The leading ".." is dropped and both slashes become underscores, which leaves
    // "_.._escape.txt" with no way up.
    EXPECT_EQ(FileSaver::saveBytesToDownloads("x", QStringLiteral("../../escape.txt")),
              folder + QStringLiteral("/_.._escape.txt"));
    // This name cleans to nothing, so the default name steps in.
    EXPECT_EQ(FileSaver::saveBytesToDownloads("x", QStringLiteral(" . ")),
              folder + QLatin1Char('/') + FileSaver::defaultFileName());
    // The slash is replaced, giving one subfolder rather than two nested ones.
    EXPECT_EQ(FileSaver::writeBytesToDownloads("y", QStringLiteral("r.jpg"), QStringLiteral("2025/26")),
              folder + QStringLiteral("/2025_26/r.jpg"));
    // A folder name that cleans to nothing means Downloads itself.
    EXPECT_EQ(FileSaver::writeBytesToDownloads("y", QStringLiteral("r.jpg"), QStringLiteral(" .")),
              folder + QStringLiteral("/r.jpg"));
}

// Names past 255 bytes are cut at a character boundary with the extension kept, and the
// " (n)" of a taken name still fits.
TEST_F(FileSaverTest, LongNamesAreCutToTheFileSystemsLimit)
{
    struct Case
    {
        QString in;
        QString out;
    };
    const QString e = QStringLiteral("\u00e9");             // two bytes of UTF-8
    const QString smile = QStringLiteral("\U0001F600");     // four bytes, a surrogate pair
    // ".pdf" leaves 251 bytes for the stem: 125 two-byte characters (250) or 62 four-byte ones
    // (248), as one more would reach 256. In the "x." case the extension itself is over the limit,
    // so the whole name is simply cut at 255.
    const Case cases[] = {
        {QString(300, QLatin1Char('a')) + QStringLiteral(".pdf"),
         QString(251, QLatin1Char('a')) + QStringLiteral(".pdf")},
        {e.repeated(200) + QStringLiteral(".pdf"), e.repeated(125) + QStringLiteral(".pdf")},
        {smile.repeated(100) + QStringLiteral(".pdf"), smile.repeated(62) + QStringLiteral(".pdf")},
        {QString(300, QLatin1Char('b')), QString(255, QLatin1Char('b'))},
        {QStringLiteral("x.") + QString(300, QLatin1Char('c')),
         QStringLiteral("x.") + QString(253, QLatin1Char('c'))},
        {QString(255, QLatin1Char('d')), QString(255, QLatin1Char('d'))},
    };
    for (const Case &c : cases) {
        const QString out = sanitizeFileName(c.in);
        EXPECT_EQ(out, c.out) << c.in.size();
        EXPECT_LE(out.toUtf8().size(), 255);
    }

    // This name is exactly 255 bytes long. The four bytes of " (2)" must come out of the stem,
    // which shrinks from 251 to 247.
    const QString name = QString(251, QLatin1Char('a')) + QStringLiteral(".pdf");
    const QString first = FileSaver::saveBytesToDownloads("1", name);
    const QString second = FileSaver::saveBytesToDownloads("2", name);
    EXPECT_EQ(QFileInfo(first).fileName(), name);
    EXPECT_EQ(QFileInfo(second).fileName(),
              QString(247, QLatin1Char('a')) + QStringLiteral(" (2).pdf"));
}

TEST_F(FileSaverTest, LinkGoesToTheClipboard)
{
    // A false result does not mean that nothing happened: the link is on the clipboard afterwards.
    EXPECT_FALSE(FileSaver::shareLinkByEmail(QStringLiteral("https://example.com/x"), QStringLiteral("s")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.com/x"));
}

} // namespace
