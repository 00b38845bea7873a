// The whole program from a fresh start: the intro, sign-in through the test browser, the
// workspace loading to home or onboarding, its failures, sign-out and the demo link.

#include "AppTestSupport.h"

#include <approot/screens/StartupScreen.h>
#include <approot/screens/WorkspaceErrorScreen.h>
#include <home/screen/HomeScreen.h>
#include <onboarding/DemoReceiptStep.h>
#include <shell/AppProviders.h>

#include <testsupport/RunTask.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace apptest;
using testsupport::waitUntil;
using Mode = WorkspaceScript::Mode;

namespace {

// Runs on the scripted workspace, since live is left unset: script.mode decides how the load after
// sign-in ends, and so which page the app reaches.
class AppFlow : public AppFixture
{
protected:
    void startAndSignIn()
    {
        startApp();
        // A failed ASSERT leaves only this helper, not the test that called it, so the tests
        // assert the location they expect next.
        ASSERT_TRUE(waitForLocation("/sign-in")) << qPrintable(location());
        signInThroughTheBrowser();
    }
};

} // namespace

TEST_F(AppFlow, FreshStartSignsInAndLandsHomeWithAWorkspace)
{
    startApp();
    // Straight to the intro; the account is checked meanwhile.
    EXPECT_EQ(location(), "/splash");
    // No wait comes before these two checks: the intro must be the page at once, not after a turn
    // of the event loop.
    EXPECT_TRUE(qobject_cast<shell::StartupScreen *>(currentPage()));
    ASSERT_TRUE(waitForLocation("/sign-in"));
    EXPECT_TRUE(container().read(shell::splashDoneProvider));

    signInThroughTheBrowser();
    ASSERT_TRUE(waitForLocation("/")) << qPrintable(location());
    EXPECT_EQ(currentPage()->objectName(), "homeScreen");
    // One sign-in opens the browser exactly once; the retry test below counts two.
    EXPECT_EQ(browser.launched.size(), 1);
    EXPECT_TRUE(browser.lastPageStatus == 200) << browser.lastPageStatus;
    EXPECT_TRUE(container().read(shell::signedInUserId).has_value());
}

TEST_F(AppFlow, AnAccountWithoutAWorkspaceGoesToOnboarding)
{
    // Set before the app starts, because the load reads the mode as soon as an account is signed
    // in.
    script.mode = Mode::none;
    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/onboarding")) << qPrintable(location());
    EXPECT_EQ(currentPage()->objectName(), "onboardingScreen");
}

TEST_F(AppFlow, AFailingLoadShowsTheErrorPageAndTryAgainRecovers)
{
    script.mode = Mode::fail;
    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/workspace-error")) << qPrintable(location());
    auto *page = qobject_cast<shell::WorkspaceErrorScreen *>(currentPage());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isFolderMissing());

    // The script is changed before the click, so that the load behind "Try Again" already finds a
    // workspace.
    script.mode = Mode::value;
    QPushButton *tryAgain = pushButtonNamed(page, "tryAgain");
    ASSERT_TRUE(tryAgain && tryAgain->isEnabled());
    ASSERT_TRUE(clickWhenShown(tryAgain));
    ASSERT_TRUE(waitForLocation("/")) << qPrintable(location());
    EXPECT_EQ(browser.launched.size(), 2); // "Try Again" signs in afresh
}

TEST_F(AppFlow, AMissingProjectFolderOffersANewProject)
{
    script.mode = Mode::folderMissing;
    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/workspace-error")) << qPrintable(location());
    auto *page = qobject_cast<shell::WorkspaceErrorScreen *>(currentPage());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isFolderMissing());
    QPushButton *newProject = pushButtonNamed(page, "setUpNewProject");
    ASSERT_TRUE(newProject && newProject->isVisible());
    ASSERT_TRUE(clickWhenShown(newProject));
    // Confirming runs the scripted forget, which records the account and switches the mode to
    // none. The following load therefore finds no workspace, and the app goes to onboarding
    // instead of back to the error page.
    ASSERT_TRUE(answerDialog(m_scope.get(), "Set Up New Project"));
    ASSERT_TRUE(waitForLocation("/onboarding")) << qPrintable(location());
    ASSERT_EQ(script.cleared.size(), 1);
    EXPECT_EQ(script.cleared.first(), *container().read(shell::signedInUserId));
}

TEST_F(AppFlow, SigningOutFromHomeReturnsToSignIn)
{
    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/"));
    auto *home = qobject_cast<home::HomeScreen *>(currentPage());
    ASSERT_TRUE(home);
    home::HomeTile *signOut = home->tile(QStringLiteral("Sign Out"));
    ASSERT_TRUE(signOut);

    signOut->click();
    ASSERT_TRUE(answerDialog(m_scope.get(), "Cancel"));
    // Nothing is expected to happen after Cancel, so there is no condition to wait for; the pause
    // gives an unwanted navigation time to show.
    QTest::qWait(50);
    EXPECT_EQ(location(), "/");

    // The tile is looked up again, so the test does not rely on the earlier pointer surviving the
    // cancelled dialog.
    signOut = home->tile(QStringLiteral("Sign Out"));
    ASSERT_TRUE(signOut);
    signOut->click();
    ASSERT_TRUE(answerDialog(m_scope.get(), "Sign out"));
    ASSERT_TRUE(waitForLocation("/sign-in")) << qPrintable(location());
    EXPECT_FALSE(container().read(shell::signedInUserId).has_value());
}

TEST_F(AppFlow, TheDemoLinkOpensTheDemoWithoutAnAccount)
{
    startApp(QStringLiteral("brindlecourt:///demo"));
    ASSERT_TRUE(waitForLocation("/demo")) << qPrintable(location());
    EXPECT_TRUE(container().read(shell::demoModeProvider));
    EXPECT_EQ(currentPage()->objectName(), "demoScreen");
    // The page hosts the practice receipt step over the 17 samples, with Skip.
    auto *step = currentPage()->findChild<onboarding::DemoReceiptStep *>();
    ASSERT_TRUE(step);
    EXPECT_GE(step->inputs().pool.size(), 16);
    EXPECT_EQ(step->heading()->text(), "Receipt 1 of 4");
    EXPECT_TRUE(currentPage()->findChild<QToolButton *>("demoSkipReceipt"));
    // The link went past the intro without finishing it, which is why leaving the demo below lands
    // on the splash page and not on sign-in.
    EXPECT_FALSE(container().read(shell::splashDoneProvider));
    EXPECT_TRUE(browser.launched.isEmpty());

    // Leaving the demo turns it off, and the start-up rules apply again.
    root->router().go("/");
    // Read straight after go(), with no wait: demo mode must be off by the time the navigation
    // call returns.
    EXPECT_FALSE(container().read(shell::demoModeProvider));
    EXPECT_EQ(location(), "/splash");
}
