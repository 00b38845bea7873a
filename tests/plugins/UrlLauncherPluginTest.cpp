/*
 * Launches URLs through the UrlLauncher facade and catches them inside the process. The fixture
 * registers a receiver with QDesktopServices for https and mailto, so no browser or mail program
 * is started. The tests then compare the receiver's list with the URLs they passed in.
 */
#include "PluginTestSupport.h"

#include <shell/platform/UrlLauncher.h>
#include <testsupport/RunTask.h>
#include <url_launcher/UrlLauncherPlugin.h>

#include <QDesktopServices>
#include <QObject>

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// Stands in for the browser: QDesktopServices hands it every https and mailto URL.
class UrlReceiver : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it must stay a slot with
    // that name and a single QUrl parameter.
    void open(const QUrl &url) { opened.append(url); }
};

class UrlLauncherPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UrlLauncherPluginRegisterWithRegistrar(harness.registrar());
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &receiver, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &receiver, "open");
    }
    void TearDown() override
    {
        // The handlers are process-wide and point at a member of this fixture, so they are removed
        // before it is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    }

    plugintest::PluginHarness harness{"UrlLauncherPlugin"};
    UrlReceiver receiver;
};

TEST_F(UrlLauncherPluginTest, LaunchHandsTheUrlToTheSystemHandler)
{
    const QUrl auth(QStringLiteral(
        "https://accounts.example.com/o/oauth2/auth?state=a%2Bb&redirect_uri=http://127.0.0.1:5/"));
    EXPECT_TRUE(runTask(shell::UrlLauncher::launch(auth)));
    EXPECT_TRUE(runTask(shell::UrlLauncher::launch(QUrl(QStringLiteral("mailto:a@example.com")))));
    ASSERT_EQ(receiver.opened.size(), 2);
    EXPECT_EQ(receiver.opened[0], auth);
    // Compares the encoded text, so that %2B in the state value must arrive as %2B and not as a
    // plain plus sign.
    EXPECT_EQ(receiver.opened[0].query(QUrl::FullyEncoded), auth.query(QUrl::FullyEncoded));
}

TEST_F(UrlLauncherPluginTest, RelativeOrInvalidUrlsAreNotLaunched)
{
    // None of these has a scheme: a relative path, an empty URL and a bare word.
    for (const QUrl &url : {QUrl(QStringLiteral("docs/page.html")), QUrl(), QUrl(QStringLiteral("x"))}) {
        EXPECT_FALSE(runTask(shell::UrlLauncher::canLaunch(url))) << url.toString().toStdString();
        EXPECT_FALSE(runTask(shell::UrlLauncher::launch(url))) << url.toString().toStdString();
    }
    EXPECT_TRUE(receiver.opened.isEmpty());
    // Shows that canLaunch does not simply refuse everything.
    EXPECT_TRUE(runTask(shell::UrlLauncher::canLaunch(QUrl(QStringLiteral("https://example.com")))));
}

} // namespace

#include "UrlLauncherPluginTest.moc"
