/*
 * Checks the per-account text files in which LocalUsedWorkspaceFolders keeps folder ids, one to a
 * line. The fixture points HOME at a temporary directory, so the tests write and read real files
 * there and compare exact bytes with what read and add return or leave behind.
 */
#include <shell/LocalUsedWorkspaceFolders.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

using testsupport::runTask;

namespace {

// Every test gets a home, and so a documents folder, of its own.
class UsedWorkspaceFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // The old value is kept for TearDown, because the environment belongs to the whole
        // process.
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // Qt looks in the XDG config directory for a user setting that can move the documents
        // folder, so an inherited value could lead away from the temporary home.
        qunsetenv("XDG_CONFIG_HOME");
        ASSERT_TRUE(QDir().mkpath(documents()));
    }
    void TearDown() override { qputenv("HOME", m_oldHome); }

    QString documents() const { return m_home.path() + QStringLiteral("/Documents"); }
    QString fileOf(const char *uid) const
    {
        return documents() + QStringLiteral("/used_workspace_folders_") + QLatin1String(uid)
               + QStringLiteral(".txt");
    }
    void write(const char *uid, const QByteArray &bytes)
    {
        QFile f(fileOf(uid));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A missing file and an empty one both give an empty result.
    QByteArray contents(const char *uid)
    {
        QFile f(fileOf(uid));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    shell::LocalUsedWorkspaceFolders folders;

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
};

TEST_F(UsedWorkspaceFoldersTest, ReadsTrimmedIdsAndAddsEachOnceWithALineEnd)
{
    EXPECT_EQ(shell::LocalUsedWorkspaceFolders::file(QStringLiteral("u1")), fileOf("u1"));
    EXPECT_TRUE(runTask(folders.read(QStringLiteral("u1"))).isEmpty());

    write("u1", "  f1 \n\n\t\nf2"); // blank lines, spaces, no final line end
    EXPECT_EQ(runTask(folders.read(QStringLiteral("u1"))), QStringList({"f1", "f2"}));

    runTask(folders.add(QStringLiteral("u1"), QStringLiteral("f3")));
    // Adding also tidies what was there: the spaces and blank lines are gone, and f2 has gained
    // its line end.
    EXPECT_EQ(contents("u1"), QByteArray("f1\nf2\nf3\n"));

    // An id already listed leaves the file as it is, not even rewritten.
    const QDateTime before = QFileInfo(fileOf("u1")).lastModified();
    // The pause gives a rewrite a later modification time, so that comparing times can reveal one.
    QThread::msleep(20);
    runTask(folders.add(QStringLiteral("u1"), QStringLiteral("f2")));
    EXPECT_EQ(contents("u1"), QByteArray("f1\nf2\nf3\n"));
    EXPECT_EQ(QFileInfo(fileOf("u1")).lastModified(), before);

    // Each account has its own list.
    runTask(folders.add(QStringLiteral("u2"), QStringLiteral("g1")));
    EXPECT_EQ(contents("u2"), QByteArray("g1\n"));
}

TEST_F(UsedWorkspaceFoldersTest, AnAccountIdThatIsNoPlainNameNeverReachesAFileName)
{
    // The names cover a parent path, a separator, an empty id, a space and a trailing newline. The
    // last catches a check that stops just before the final line end.
    for (const char *uid : {"../u1", "a/b", "", "u 1", "u1\n"}) {
        EXPECT_THROW(shell::LocalUsedWorkspaceFolders::file(QString::fromLatin1(uid)),
                     std::invalid_argument)
            << uid;
        // Unlike file, add and read do not throw for such an id: one writes nothing and the other
        // returns an empty list.
        runTask(folders.add(QString::fromLatin1(uid), QStringLiteral("f1")));
        EXPECT_TRUE(runTask(folders.read(QString::fromLatin1(uid))).isEmpty());
    }
    EXPECT_EQ(QDir(documents()).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFile::exists(documents() + QStringLiteral("/../u1.txt")));
    // An id that cannot be one line is dropped.
    runTask(folders.add(QStringLiteral("u1"), QStringLiteral("f1\nf2")));
    EXPECT_TRUE(runTask(folders.read(QStringLiteral("u1"))).isEmpty());
}

} // namespace

TEST_F(UsedWorkspaceFoldersTest, AFirstAddMakesTheDocumentsFolderWhenItIsMissing)
{
    // Undoes the folder that SetUp made, so add has to create it before it can write.
    ASSERT_TRUE(QDir(documents()).removeRecursively());
    runTask(folders.add(QStringLiteral("u1"), QStringLiteral("f1")));
    EXPECT_EQ(contents("u1"), QByteArray("f1\n"));
}

