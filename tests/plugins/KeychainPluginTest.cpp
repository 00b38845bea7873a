#include "PluginTestSupport.h"

#include <keychain/KeychainPlugin.h>
#include <shell/platform/SecureStorage.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using shell::SecureStorage;
using testsupport::runTask;

namespace {

const QString kKey = QStringLiteral("google_oauth_refresh_token");
const QString kSecret = QStringLiteral("1//refresh-token-\u00e9-secret");

// Every file under dir that holds the text (the secret must never land in a plain file).
QStringList filesHolding(const QString &dir, const QString &text)
{
    QStringList found;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            found << file.fileName();
    }
    return found;
}

// A Secret Service of its own per test: scripts/test-keyring runs a private session bus and an
// unlocked keyring until its stdin closes. The address goes into this process's environment
// before anything here has talked to a session bus. The secret-store client keeps its first bus
// for the life of the process, so each test needs a process of its own (as CTest runs them).
class KeychainWithStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        keyring.setProgram(testsupport::sourceDir() + QStringLiteral("/scripts/test-keyring"));
        keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        keyring.start();
        ASSERT_TRUE(keyring.waitForStarted(10000));
        QByteArray line;
        while (!line.endsWith('\n') && keyring.waitForReadyRead(20000))
            line += keyring.readLine();
        ASSERT_TRUE(line.startsWith("DBUS_SESSION_BUS_ADDRESS=")) << line.constData();
        qputenv("DBUS_SESSION_BUS_ADDRESS", line.trimmed().mid(int(strlen("DBUS_SESSION_BUS_ADDRESS="))));
        KeychainPluginRegisterWithRegistrar(harness.registrar());
    }
    void TearDown() override
    {
        keyring.closeWriteChannel();
        if (!keyring.waitForFinished(10000)) {
            keyring.kill();
            keyring.waitForFinished(5000);
        }
    }

    QProcess keyring;
    plugintest::PluginHarness harness{"KeychainPlugin"};
};

TEST_F(KeychainWithStore, WritesReadsAndDeletesAnEntry)
{
    EXPECT_EQ(runTask(SecureStorage::read(kKey)), std::nullopt);
    EXPECT_FALSE(runTask(SecureStorage::contains(kKey)));

    runTask(SecureStorage::write(kKey, kSecret));
    EXPECT_EQ(runTask(SecureStorage::read(kKey)), kSecret);
    EXPECT_TRUE(runTask(SecureStorage::contains(kKey)));

    // Overwriting replaces the value; other keys stay apart.
    runTask(SecureStorage::write(kKey, QStringLiteral("second")));
    runTask(SecureStorage::write(QStringLiteral("other"), QStringLiteral("x")));
    EXPECT_EQ(runTask(SecureStorage::read(kKey)), QStringLiteral("second"));

    runTask(SecureStorage::remove(kKey));
    EXPECT_EQ(runTask(SecureStorage::read(kKey)), std::nullopt);
    EXPECT_FALSE(runTask(SecureStorage::contains(kKey)));
    EXPECT_EQ(runTask(SecureStorage::read(QStringLiteral("other"))), QStringLiteral("x"));
    runTask(SecureStorage::remove(kKey)); // deleting what is gone is fine
}

TEST_F(KeychainWithStore, AnEmptyKeyIsRefused)
{
    EXPECT_EQ(plugintest::platformErrorCode([] { runTask(SecureStorage::read(QString())); }),
              QStringLiteral("invalid-argument"));
}

// No session bus at all: every call fails with a clear error, and nothing is written anywhere.
TEST(KeychainWithoutStore, FailsAndNeverFallsBackToAFile)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", (QStringLiteral("unix:path=") + home.path() +
                                         QStringLiteral("/no-bus")).toUtf8());
    plugintest::PluginHarness harness("KeychainPlugin");
    KeychainPluginRegisterWithRegistrar(harness.registrar());

    try {
        runTask(SecureStorage::write(kKey, kSecret));
        ADD_FAILURE() << "the write claimed success without a store";
    } catch (const viewhost::PlatformException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("unavailable"));
        EXPECT_TRUE(e.message().contains(QStringLiteral("secret store"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(kSecret));
    }
    EXPECT_EQ(plugintest::platformErrorCode([] { runTask(SecureStorage::read(kKey)); }),
              QStringLiteral("unavailable"));
    EXPECT_EQ(plugintest::platformErrorCode([] { runTask(SecureStorage::contains(kKey)); }),
              QStringLiteral("unavailable"));
    EXPECT_TRUE(filesHolding(home.path(), kSecret).isEmpty());
}

} // namespace
