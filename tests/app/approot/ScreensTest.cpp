// The sign-in, start-up and workspace-error screens: busy states, failures by kind, the error
// panel, the extra buttons and the new-project confirmation.

#include "AppTestSupport.h"

#include <approot/screens/IntroTimeline.h>
#include <approot/screens/SignInActions.h>
#include <approot/screens/SignInScreen.h>
#include <approot/screens/StartupScreen.h>
#include <approot/screens/WorkspaceErrorScreen.h>
#include <shell/AppProviders.h>
#include <shell/auth/AuthErrors.h>
#include <shell/auth/CloudAuth.h>
#include <shell/screens/ErrorPanel.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/Motion.h>
#include <workspace/WorkspaceProviders.h>

#include <testsupport/RunTask.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace apptest;
using namespace shell;
using testsupport::waitUntil;
using Mode = WorkspaceScript::Mode;

namespace {

// Gives the tests typed access to the sign-in page. The cast yields null when another page is
// current, so tests check the pointer before using it.
class Screens : public AppFixture
{
protected:
    SignInScreen *signInPage() { return qobject_cast<SignInScreen *>(currentPage()); }
    // A fatal assertion returns from this helper alone. The calling test carries on, with the
    // failure already recorded.
    void reachSignIn()
    {
        startApp();
        ASSERT_TRUE(waitForLocation("/sign-in"));
    }
};

// Accepts a null parent and passes the null on, so a caller can hand in the current page without
// checking it first.
QToolButton *toolButtonNamed(QWidget *in, const QString &name)
{
    return in ? in->findChild<QToolButton *>(name) : nullptr;
}

// A missing widget and a hidden one both count as not visible, so a false result does not show
// that the widget exists. The page itself must not be null.
bool visibleIn(QWidget *page, const QString &name)
{
    auto *w = page->findChild<QWidget *>(name);
    return w && w->isVisible();
}

} // namespace

// Checks the classification and its effect on the page state together, so a kind cannot be
// recognised correctly and then recorded in the wrong field.
TEST(SignInFailures, KindsAreToldApart)
{
    struct Case
    {
        // An exception_ptr keeps the thrown type, which lets unrelated exception classes share one
        // table.
        std::exception_ptr error;
        SignInFailureKind kind;
    };
    const Case cases[] = {
        {std::make_exception_ptr(auth::SignInSupersededError()), SignInFailureKind::ignored},
        {std::make_exception_ptr(auth::CloudAuthException("popup-blocked", "blocked")),
         SignInFailureKind::popUpBlocked},
        {std::make_exception_ptr(auth::CloudAuthException("invalid-credential", "no")),
         SignInFailureKind::shown},
        {std::make_exception_ptr(TimeoutError("Sign-in timed out.")), SignInFailureKind::shown},
        {std::make_exception_ptr(std::runtime_error("other")), SignInFailureKind::shown},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(classifySignInFailure(c.error), c.kind) << qPrintable(errorText(c.error));
        // A fresh state for each row, so a flag or error set by an earlier row cannot satisfy a
        // later check.
        SignInPageState state;
        recordSignInFailure(state, c.error, QStringLiteral("#0 caught here"));
        EXPECT_EQ(state.popUpBlocked, c.kind == SignInFailureKind::popUpBlocked);
        // The outcomes exclude each other. A superseded sign-in sets neither field, a blocked
        // pop-up sets only its flag, and the rest store the error with its stack text. The
        // invalid-credential row, for example, ends with popUpBlocked false and error set.
        EXPECT_EQ(state.error != nullptr, c.kind == SignInFailureKind::shown);
        EXPECT_EQ(state.errorStack.isEmpty(), c.kind != SignInFailureKind::shown);
    }
}

TEST_F(Screens, TheButtonStaysBusyWhileTheBrowserRunsAndATimeOutShowsThePanel)
{
    auth::SignInTimings quick;
    // Shortens the wait for the browser's answer to 300 ms, so the time-out happens within the
    // test.
    quick.redirectWait = std::chrono::milliseconds(300);
    // The service must be in place before reachSignIn() starts the app. release() hands ownership
    // over to the shared_ptr, which leaves a single owner.
    service = std::shared_ptr<auth::AuthService>(makeService(quick).release());
    reachSignIn();
    browser.followLinks = false; // the user never comes back from the browser
    SignInScreen *page = signInPage();
    ASSERT_TRUE(page);
    BusyButton *button = page->mainButton();
    ASSERT_TRUE(clickWhenShown(button));
    // Once the launch is recorded, the sign-in is waiting for the redirect, and the busy checks
    // below must run inside that 300 ms window.
    ASSERT_TRUE(waitUntil([&] { return browser.launched.size() == 1; }));
    EXPECT_TRUE(button->isBusy());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "Sign in with Google");
    QTest::mouseClick(button, Qt::LeftButton); // disabled: nothing
    // Still one launch: the second click did not start another sign-in.
    EXPECT_EQ(browser.launched.size(), 1);

    ASSERT_TRUE(waitUntil([&] { return !page->pageState().busy; }));
    EXPECT_TRUE(button->isEnabled());
    // A time-out is of the "shown" kind, so it gets the error panel and not the pop-up hint.
    EXPECT_FALSE(visibleIn(page, "popUpHint"));
    auto *panel = page->findChild<ErrorPanel *>();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->contextLabel(), "Sign-in");
    EXPECT_EQ(panel->message(), "Sign-in timed out.");
    // Emptied first, so text left from earlier cannot satisfy the wait below.
    QGuiApplication::clipboard()->clear();
    panel->copyFullDetails();
    // Polls instead of reading once, so the test does not rely on the copy being finished when
    // copyFullDetails() returns.
    ASSERT_TRUE(waitUntil([] {
        return QGuiApplication::clipboard()->text().contains("Sign-in timed out.");
    }));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Context: Sign-in\n"));
}

TEST_F(Screens, ABuildWithoutAClientIdSaysSoOnTheSignInPage)
{
    // Works on a copy of the configuration, with both the id and the secret blanked.
    shell::OAuthClientConfig unconfigured = oauthConfig();
    unconfigured.clientId.clear();
    unconfigured.clientSecret.clear();
    service = std::shared_ptr<auth::AuthService>(makeService({}, {}, unconfigured).release());
    reachSignIn();
    SignInScreen *page = signInPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(clickWhenShown(page->mainButton()));
    ASSERT_TRUE(waitUntil([&] { return page->findChild<ErrorPanel *>() != nullptr; }));
    auto *panel = page->findChild<ErrorPanel *>();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->message().startsWith(
        "This build has no Google sign-in client configured, so it cannot sign in."));
    EXPECT_TRUE(panel->message().contains("BRINDLE_OAUTH_CLIENT_ID"));
    EXPECT_FALSE(page->pageState().busy);
    EXPECT_TRUE(page->mainButton()->isEnabled());
    // The missing configuration is reported before a browser is opened, and the page is left idle
    // so the button can be pressed again.
    EXPECT_TRUE(browser.launched.isEmpty());
    EXPECT_EQ(location(), "/sign-in");
}

TEST_F(Screens, OnceSignedInTheButtonSaysItIsSettingThingsUp)
{
    // Holds the workspace load open until the gate opens. It is set before signing in, because
    // otherwise the load could finish before the button's text is checked.
    script.hold = true;
    reachSignIn();
    SignInScreen *page = signInPage();
    signInThroughTheBrowser();
    ASSERT_TRUE(waitUntil([&] { return page->isSettingUp(); }));
    EXPECT_EQ(page->mainButton()->text(), "Setting things up…");
    EXPECT_FALSE(page->mainButton()->isEnabled());
    EXPECT_EQ(location(), "/sign-in"); // waits while the workspace loads
    script.gate.open();
    ASSERT_TRUE(waitForLocation("/"));
}

TEST_F(Screens, PrivacyPolicyOpensTheBrowserAndDiagnosticsOpensOnTop)
{
    reachSignIn();
    // The launched address is only recorded and inspected, not followed.
    browser.followLinks = false;
    QWidget *page = currentPage();
    ASSERT_TRUE(clickWhenShown(toolButtonNamed(page, "privacyPolicy")));
    ASSERT_TRUE(waitUntil([&] { return browser.launched.size() == 1; }));
    EXPECT_TRUE(browser.launched.first().endsWith("/privacy.html"));
    EXPECT_TRUE(browser.launched.first().startsWith("https://"));

    ASSERT_TRUE(clickWhenShown(toolButtonNamed(page, "viewDiagnostics")));
    // Depth 2 shows that diagnostics was pushed above the sign-in page instead of replacing it;
    // going back pops it to depth 1.
    ASSERT_TRUE(waitUntil([&] { return root->router().depth() == 2; }));
    EXPECT_EQ(currentPage()->objectName(), "diagnosticsPage");
    // The current page is asked for again, because the top page is now diagnostics and "back" is
    // looked up there.
    ASSERT_TRUE(clickWhenShown(toolButtonNamed(currentPage(), "back")));
    ASSERT_TRUE(waitUntil([&] { return root->router().depth() == 1; }));
    EXPECT_EQ(location(), "/sign-in");
}

TEST_F(Screens, TryAgainReadsRetryingWhileTheWorkspaceReloads)
{
    script.mode = Mode::fail;
    reachSignIn();
    signInThroughTheBrowser();
    ASSERT_TRUE(waitForLocation("/workspace-error"));
    auto *page = qobject_cast<WorkspaceErrorScreen *>(currentPage());
    ASSERT_TRUE(page);
    auto *heading = page->findChild<QLabel *>("workspaceErrorHeading");
    EXPECT_EQ(heading->text(), "Couldn't load your workspace");
    EXPECT_FALSE(visibleIn(page, "folderMissingExplanation"));
    EXPECT_FALSE(visibleIn(page, "setUpNewProject"));
    EXPECT_EQ(page->findChild<ErrorPanel *>()->contextLabel(), "Workspace load");

    // Both settings change before the click: the retry will succeed, but only once the gate opens,
    // which leaves time to look at the busy state.
    script.mode = Mode::value;
    script.hold = true;
    QPushButton *tryAgain = pushButtonNamed(page, "tryAgain");
    ASSERT_TRUE(clickWhenShown(tryAgain));
    // The first load was the failed one, so a count of 2 means the retry has begun. The page's own
    // busy flag has cleared by then, yet isBusy() must stay true, so it has to reflect the reload
    // as well.
    ASSERT_TRUE(waitUntil([&] { return script.loads >= 2 && !page->pageState().busy; }));
    EXPECT_TRUE(page->isBusy());
    EXPECT_EQ(tryAgain->text(), "Retrying…");
    EXPECT_FALSE(tryAgain->isEnabled());
    script.gate.open();
    ASSERT_TRUE(waitForLocation("/"));
}

TEST_F(Screens, NewProjectCancelledChangesNothing)
{
    script.mode = Mode::folderMissing;
    reachSignIn();
    signInThroughTheBrowser();
    ASSERT_TRUE(waitForLocation("/workspace-error"));
    auto *page = qobject_cast<WorkspaceErrorScreen *>(currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->findChild<QLabel *>("workspaceErrorHeading")->text(),
              "Couldn't find your project folder");
    EXPECT_TRUE(visibleIn(page, "folderMissingExplanation"));
    // Taken before the dialog opens, so the later comparison shows any reload caused by
    // cancelling.
    const int loads = script.loads;
    ASSERT_TRUE(clickWhenShown(pushButtonNamed(page, "setUpNewProject")));
    ASSERT_TRUE(answerDialog(m_scope.get(), "Cancel"));
    // There is no condition to wait for when nothing should happen, so a short fixed wait gives an
    // unwanted reload the chance to show up.
    QTest::qWait(50);
    EXPECT_TRUE(script.cleared.isEmpty());
    EXPECT_EQ(script.loads, loads);
    EXPECT_EQ(location(), "/workspace-error");
}

// Uses three separate containers and no running screen. Each adds its own account stream to the
// fixture's overrides, so the status can be checked for one state at a time.
TEST_F(Screens, StartupStatusFollowsTheAccountAndTheWorkspace)
{
    // This stream never emits, which keeps the account in its loading state for good.
    std::vector<state::Override> never = overrides();
    never.push_back(authStateProvider.overrideWith(
        [](state::Ref, state::StreamSink<std::optional<auth::CloudUser>>) {}));
    state::ProviderContainer checking(options(), std::move(never));
    EXPECT_EQ(startupStatus(checking).text, "Checking your account…");
    EXPECT_FALSE(startupStatus(checking).ready);

    // An emitted nullopt is an answer, "signed out", unlike the silent stream above. There is no
    // workspace to wait for, so start-up is ready at once.
    std::vector<state::Override> out = overrides();
    out.push_back(authStateProvider.overrideWith(
        [](state::Ref, state::StreamSink<std::optional<auth::CloudUser>> sink) {
            sink.add(std::nullopt);
        }));
    state::ProviderContainer signedOut(options(), std::move(out));
    EXPECT_EQ(startupStatus(signedOut).text, "Almost ready…");
    EXPECT_TRUE(startupStatus(signedOut).ready);

    // With a signed-in user the workspace matters too. Holding its load makes the middle status
    // observable, and opening the gate then lets the same container move on to ready.
    script.hold = true;
    std::vector<state::Override> in = overrides();
    in.push_back(authStateProvider.overrideWith(
        [](state::Ref, state::StreamSink<std::optional<auth::CloudUser>> sink) {
            sink.add(auth::CloudUser{QStringLiteral("u1"), QString(), QString()});
        }));
    state::ProviderContainer loading(options(), std::move(in));
    EXPECT_EQ(startupStatus(loading).text, "Loading your workspace…");
    EXPECT_FALSE(startupStatus(loading).ready);
    script.gate.open();
    ASSERT_TRUE(waitUntil([&] { return startupStatus(loading).ready; }));
    EXPECT_EQ(startupStatus(loading).text, "Almost ready…");
}

TEST_F(Screens, TheIntroPlaysWholeBeforeTheSignInPage)
{
    // Set before the app starts. 600 ms is long enough for the start-up to become ready while the
    // intro is still running.
    startupTimings().introMs = 600;
    startApp();
    auto *splash = qobject_cast<StartupScreen *>(currentPage());
    ASSERT_TRUE(splash);
    // Ready alone must not end the splash: the checks that follow see the done flag still false
    // and the location unchanged, and sign-in is reached only afterwards.
    ASSERT_TRUE(waitUntil([&] { return splash->isReady(); }));
    EXPECT_EQ(splash->statusText(), "Almost ready…");
    EXPECT_FALSE(container().read(splashDoneProvider)); // still playing
    EXPECT_EQ(location(), "/splash");
    ASSERT_TRUE(waitForLocation("/sign-in"));
}

TEST_F(Screens, UnderReducedMotionTheIntroTakesNoTime)
{
    // One hour in milliseconds, so reaching sign-in proves the intro was skipped and not merely
    // short.
    startupTimings().introMs = 3'600'000; // would never end in a test
    setReducedMotion(true);
    startApp();
    // The result is kept and asserted only after reduced motion is switched off again. A failing
    // ASSERT returns at once and would leave the setting on for later tests.
    const bool reached = waitForLocation("/sign-in");
    setReducedMotion(false);
    ASSERT_TRUE(reached);
}
