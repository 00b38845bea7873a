// The screens around sign-in and workspace loading, each over provider values of its own.

#include "Gallery.h"

#include "approot/screens/ContinueSignInScreen.h"
#include "approot/screens/IntroTimeline.h"
#include "approot/screens/DemoAndDiagnosticsPages.h"
#include "approot/screens/SignInActions.h"
#include "approot/screens/SignInScreen.h"
#include "approot/screens/StartupScreen.h"
#include "approot/screens/WorkspaceErrorScreen.h"
#include "shell/AppProviders.h"
#include "shell/Errors.h"
#include "shell/RegionConfigProvider.h"
#include "shell/widgets/Dialogs.h"
#include "workspace/WorkspaceProviders.h"

#include <state/ProviderScope.h>

#include <QCoroTimer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace screenshot {

namespace {

using User = std::optional<shell::auth::CloudUser>;

// checking and signedOut are different cases: the first sends no value at all, the second sends an
// empty one, meaning that nobody is signed in.
enum class Account { checking, signedOut, signedIn };
// never is a load that is still running when the picture is taken; none is a load that has
// finished without finding a workspace.
enum class Load { never, none, fails, folderMissing };

// An exception thrown in a coroutine is stored in its task and rethrown to whoever awaits it. The
// two throwing cases therefore reach the provider as a failed load and not as an exception out of
// the override call.
QCoro::Task<std::optional<workspace::AppWorkspace>> workspaceThat(state::Ref, Load load)
{
    switch (load) {
    case Load::never: {
        // The timer lives in the coroutine frame, so it keeps running while the task is suspended.
        // An hour is far beyond the 400 ms that main() waits, so the load is still pending in the
        // picture.
        QTimer longWait;
        longWait.start(std::chrono::hours(1));
        co_await longWait;
        co_return std::nullopt;
    }
    case Load::fails:
        throw shell::TransportError(QStringLiteral("Connection reset by peer"));
    case Load::folderMissing:
        throw shell::ProjectFolderMissingError();
    case Load::none:
        break;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<shell::RegionConfig>> noSettings(state::Ref)
{
    co_return std::nullopt;
}

// A scope of its own holds the values; the screen fills it.
QWidget *screenOver(Account account, Load load,
                    std::function<QWidget *(state::ProviderContainer &)> build)
{
    std::vector<state::Override> overrides;
    // The lambdas capture account and load by value because the container may call them after this
    // function has returned.
    overrides.push_back(shell::authStateProvider.overrideWith(
        [account](state::Ref, state::StreamSink<User> sink) {
            // There is deliberately no branch for checking: a stream that has sent nothing keeps
            // the sign-in state unknown.
            if (account == Account::signedOut)
                sink.add(std::nullopt);
            else if (account == Account::signedIn)
                sink.add(shell::auth::CloudUser{QStringLiteral("u1"), QString(), QString()});
        }));
    overrides.push_back(workspace::workspaceProvider.overrideWith(
        [load](state::Ref ref) { return workspaceThat(ref, load); }));
    overrides.push_back(shell::regionConfigProvider.overrideWith(noSettings));
    state::ContainerOptions options;
    options.retry = state::noRetry;
    auto *scope = new state::ProviderScope(options, std::move(overrides));
    // The common size for these pictures; a builder that needs another sets it on the returned
    // scope.
    scope->setFixedSize(900, 640);
    scope->setContent(build(scope->container()));
    return scope;
}

QWidget *startup()
{
    // Written before the StartupScreen is built. The value is shared and is not put back, so it
    // also holds for screens made later in the same run. 200 ms ends well inside main()'s 400 ms
    // wait.
    shell::startupTimings().introMs = 200; // the last frame by the time the picture is taken
    return screenOver(Account::checking, Load::never, [](state::ProviderContainer &c) {
        return new shell::StartupScreen(c);
    });
}

QWidget *signIn()
{
    return screenOver(Account::signedOut, Load::none, [](state::ProviderContainer &c) {
        return new shell::SignInScreen(c);
    });
}

// The real sign-in of a build without a client id refuses at once; the panel shows why.
QWidget *signInWithoutClient()
{
    QWidget *scope = screenOver(Account::signedOut, Load::none, [](state::ProviderContainer &c) {
        return new shell::SignInScreen(c);
    });
    // Replaces the 900 x 640 set in screenOver(); the last fixed size wins, and main() reads it
    // when it makes the picture.
    scope->setFixedSize(1280, 720);
    // The button is found by its object name. The click waits for the event loop, so it happens in
    // main()'s settle loop after the page is shown. If no button has that name, the picture is the
    // plain sign-in page.
    if (auto *button = scope->findChild<QPushButton *>(QStringLiteral("signInButton")))
        QTimer::singleShot(0, button, &QPushButton::click);
    return scope;
}

// The same screen as signIn(), but with a user present and a workspace load that does not end;
// that combination is what brings up the "setting things up" view.
QWidget *settingUp()
{
    return screenOver(Account::signedIn, Load::never, [](state::ProviderContainer &c) {
        return new shell::SignInScreen(c);
    });
}

QWidget *continueSignIn()
{
    return screenOver(Account::signedOut, Load::none, [](state::ProviderContainer &c) {
        return new shell::ContinueSignInScreen(c);
    });
}

// Uses the same screen as folderMissing(); only the type of the exception from workspaceThat()
// differs, and the screen chooses its message by it.
QWidget *workspaceError()
{
    return screenOver(Account::signedIn, Load::fails, [](state::ProviderContainer &c) {
        return new shell::WorkspaceErrorScreen(c);
    });
}

QWidget *folderMissing()
{
    return screenOver(Account::signedIn, Load::folderMissing, [](state::ProviderContainer &c) {
        return new shell::WorkspaceErrorScreen(c);
    });
}

// These dialogs need no provider values, so they sit in a plain widget and not in a scope. It owns
// them once they are in its layout.
QWidget *accountDialogs()
{
    auto *w = new QWidget;
    w->setAutoFillBackground(true);
    w->setFixedSize(980, 360);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(28, 24, 28, 24);
    row->setSpacing(24);
    for (shell::AppDialog *dialog : {shell::buildSignOutConfirmDialog(nullptr),
                                     shell::buildNewProjectConfirmDialog(nullptr)}) {
        // Makes the dialog an ordinary child, so that rendering w includes it.
        dialog->setWindowFlags(Qt::Widget);
        row->addWidget(dialog, 0, Qt::AlignTop);
    }
    return w;
}

} // namespace

// "signin", "signin-noclient" and "signin-setup" all show SignInScreen; they differ in the
// account, the load and the click that their builders set up.
std::vector<Shot> shellScreenShots()
{
    return {
        {QStringLiteral("startup"), QStringLiteral("start-up screen, last intro frame"), startup},
        {QStringLiteral("signin"), QStringLiteral("sign-in page"), signIn},
        {QStringLiteral("signin-noclient"),
         QStringLiteral("sign-in page of a build without a sign-in client, 1280 x 720"),
         signInWithoutClient},
        {QStringLiteral("signin-setup"), QStringLiteral("sign-in page, setting things up"),
         settingUp},
        {QStringLiteral("continue"), QStringLiteral("continue-sign-in page"), continueSignIn},
        {QStringLiteral("ws-error"), QStringLiteral("workspace error, load failed"),
         workspaceError},
        {QStringLiteral("ws-missing"), QStringLiteral("workspace error, folder missing"),
         folderMissing},
        {QStringLiteral("account-dlg"), QStringLiteral("sign-out and new-project dialogs"),
         accountDialogs},
    };
}

} // namespace screenshot
