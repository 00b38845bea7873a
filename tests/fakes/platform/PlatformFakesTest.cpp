// The fakes speak the facades' protocols: checked through the facades themselves.
#include <fakes/PlatformFakes.h>
#include <shell/platform/AppLinks.h>
#include <shell/platform/FilePicker.h>
#include <shell/platform/Printing.h>
#include <shell/platform/SecureStorage.h>
#include <shell/platform/UrlLauncher.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// Gives each test its own messenger, made the default before the test body builds its fakes, so no
// fake needs one passed in. The scope must stay declared after the messenger: it holds its address
// and is destroyed first.
class PlatformFakes : public ::testing::Test
{
protected:
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scope{&messenger};
};

TEST_F(PlatformFakes, SecureStorageKeepsEntriesAndCanBeUnavailable)
{
    fakes::FakeSecureStorage keychain;
    runTask(shell::SecureStorage::write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(keychain.entries.value(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(runTask(shell::SecureStorage::read(QStringLiteral("k"))), QStringLiteral("v"));
    EXPECT_TRUE(runTask(shell::SecureStorage::contains(QStringLiteral("k"))));
    runTask(shell::SecureStorage::remove(QStringLiteral("k")));
    // A removed key reads as no value, not as an empty string.
    EXPECT_EQ(runTask(shell::SecureStorage::read(QStringLiteral("k"))), std::nullopt);

    keychain.unavailable = true;
    EXPECT_THROW(runTask(shell::SecureStorage::read(QStringLiteral("k"))), viewhost::PlatformException);
    // Write, read, contains, remove, read and the refused read make six: a call is recorded before
    // it is answered, so one that throws counts as well.
    EXPECT_EQ(keychain.calls.size(), 6);
}

TEST_F(PlatformFakes, FilePickerAnswersInOrderThenCancels)
{
    fakes::FakeFilePicker picker;
    picker.answerFiles(QStringList{QStringLiteral("/r/a.pdf"), QStringLiteral("/r/b.png")});
    picker.answerPath(QStringLiteral("/r"));
    EXPECT_EQ(runTask(shell::FilePicker::pickFiles(QString(), {}, true)),
              (QStringList{QStringLiteral("/r/a.pdf"), QStringLiteral("/r/b.png")}));
    EXPECT_EQ(runTask(shell::FilePicker::pickFolder(QString())), QStringLiteral("/r"));
    // Both scripted answers are used up by now, so this third dialog finds the queue empty and
    // reads as cancelled.
    EXPECT_EQ(runTask(shell::FilePicker::chooseSaveLocation(QString(), QStringLiteral("x"), {})),
              std::nullopt);
    // An ASSERT, because the next line indexes the third call and must not run on a shorter list.
    ASSERT_EQ(picker.calls.size(), 3);
    EXPECT_EQ(picker.calls[2].argument(QStringLiteral("fileName")).toString(), QStringLiteral("x"));
}

TEST_F(PlatformFakes, LauncherLinksAndPrintingRecord)
{
    fakes::FakeUrlLauncher launcher;
    fakes::FakeAppLinks links(QStringLiteral("brindlecourt:///demo"));
    fakes::FakePrinting printing;
    EXPECT_TRUE(runTask(shell::UrlLauncher::launch(QUrl(QStringLiteral("https://example.com/a")))));
    EXPECT_EQ(launcher.launched, QList<QUrl>{QUrl(QStringLiteral("https://example.com/a"))});
    // The three slashes leave the host empty, so "/demo" is the link's path, and that is what the
    // facade returns.
    EXPECT_EQ(runTask(shell::AppLinks::initialLocation()), QStringLiteral("/demo"));
    EXPECT_TRUE(runTask(shell::Printing::printPdf(QByteArray("%PDF"), QStringLiteral("Invoice.pdf"))));
    printing.accept = false;
    EXPECT_FALSE(runTask(shell::Printing::printPdf(QByteArray("%PDF"), QStringLiteral("Quote.pdf"))));
    // Two documents were sent, but the one refused with accept off leaves no job.
    ASSERT_EQ(printing.jobs.size(), 1);
    EXPECT_EQ(printing.jobs[0].jobName, QStringLiteral("Invoice.pdf"));
}

} // namespace
