/*
 * Builds the sign-in page and runs a sign-in from its button. The page's own state and the watched
 * providers meet in refreshView(), which redraws the button, the pop-up hint and the error slot
 * from both. A successful sign-in causes no navigation here: the page just shows that set-up is
 * going on while the workspace and its settings load.
 */
#include "approot/screens/SignInScreen.h"

#include "approot/routing/AppRoutes.h"
#include "approot/screens/DemoAndDiagnosticsPages.h"
#include "approot/screens/ScreenLayout.h"
#include "shell/AppProviders.h"
#include "shell/Async.h"
#include "shell/BuildConfig.h"
#include "shell/RegionConfigProvider.h"
#include "shell/auth/ExternalUrl.h"
#include "shell/screens/ScreenParts.h"
#include "shell/theme/AppLogo.h"

#include <state/ProviderScope.h>
#include <workspace/WorkspaceProviders.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

QUrl privacyPolicyUrl()
{
    return QUrl(QString::fromUtf8(buildconfig::kProductWebsite) +
                QStringLiteral("/privacy.html"));
}

SignInScreen::SignInScreen(state::ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("signInScreen"));
    QVBoxLayout *column = centredPage(this);

    column->addWidget(pageLogo(this), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(headline(QStringLiteral("Brindlecourt"), this));
    column->addSpacing(8);
    column->addWidget(centredText(QStringLiteral("Sign in with Google to scan receipts and save "
                                                 "them straight into your own Google Sheet."),
                                  this));
    column->addSpacing(24);

    m_button = new BusyButton(QStringLiteral("Sign in with Google"), IconShape::Login, true, this);
    m_button->setObjectName(QStringLiteral("signInButton"));
    m_button->setDefault(true); // Return signs in wherever the focus is on the page
    connect(m_button, &QPushButton::clicked, this, [this] {
        launchDetached(signIn(), QStringLiteral("SignInScreen.signIn"));
    });
    column->addWidget(m_button);

    m_popUpHint = centredText(popUpBlockedHint(), this);
    m_popUpHint->setObjectName(QStringLiteral("popUpHint"));
    column->addSpacing(16);
    column->addWidget(m_popUpHint);

    m_errorSlot = new ErrorSlot(QStringLiteral("Sign-in"), this);
    column->addWidget(m_errorSlot);
    column->addSpacing(16);

    auto *links = new QWidget(this);
    auto *row = new QHBoxLayout(links);
    row->setContentsMargins(0, 0, 0, 0);
    QToolButton *privacy = textButton(QStringLiteral("Privacy Policy"), std::nullopt, links);
    privacy->setObjectName(QStringLiteral("privacyPolicy"));
    QToolButton *diagnostics = textButton(QStringLiteral("View Diagnostics"), std::nullopt, links);
    diagnostics->setObjectName(QStringLiteral("viewDiagnostics"));
    row->addStretch(1);
    row->addWidget(privacy);
    row->addWidget(diagnostics);
    row->addStretch(1);
    column->addWidget(links);
    connect(privacy, &QToolButton::clicked, this, &SignInScreen::openPrivacyPolicy);
    connect(diagnostics, &QToolButton::clicked, this, &SignInScreen::openDiagnostics);

    // The button has to follow the loads that go on after the sign-in has ended, so each of these
    // changes redraws the page. The direct call below gives the button, hint and error slot their
    // first state.
    auto onChange = [this](const auto &, const auto &) { refreshView(); };
    state::listenWhileAlive(this, m_container, authStateProvider, onChange);
    state::listenWhileAlive(this, m_container, workspace::workspaceProvider, onChange);
    state::listenWhileAlive(this, m_container, regionConfigProvider, onChange);
    refreshView();
}

// Someone signed out is never setting up, even if a provider happens to be loading, so the button
// stays usable for signing in.
bool SignInScreen::isSettingUp() const
{
    if (!m_container.read(signedInUserId))
        return false;
    return m_container.read(workspace::workspaceProvider).isLoading() ||
           m_container.read(regionConfigProvider).isLoading();
}

void SignInScreen::refreshView()
{
    const bool settingUp = isSettingUp();
    m_button->setText(settingUp ? QStringLiteral("Setting things up…")
                                : QStringLiteral("Sign in with Google"));
    // Two separate causes keep the button busy. Once signIn() drops its own flag, a workspace that
    // is still loading keeps the button busy, with the text "Setting things up…", until both loads
    // end.
    m_button->setBusy(m_state.busy || settingUp);
    m_popUpHint->setVisible(m_state.popUpBlocked);
    m_errorSlot->showError(m_state.error, m_state.errorStack);
}

QCoro::Task<void> SignInScreen::signIn()
{
    // A second call while the first is still awaiting ends here, so a page runs one attempt at a
    // time.
    if (m_state.busy)
        co_return;
    m_state.busy = true;
    // Cleared before the redraw, so an earlier error or pop-up hint is gone while the new attempt
    // runs.
    clearSignInFailure(m_state);
    refreshView();
    // The page can be destroyed during the await. The guard is then null, and no member may be
    // touched until it has been checked.
    QPointer<SignInScreen> guard(this);
    const SignInAttempt attempt = co_await attemptSignIn(m_container.read(authServiceProvider));
    const std::exception_ptr failure = attempt.failure;
    const QString stack = attempt.stack;
    if (!guard)
        co_return;
    // A superseded attempt also arrives as a failure but records nothing, so the page goes back to
    // idle without an error.
    if (failure)
        recordSignInFailure(m_state, failure, stack);
    m_state.busy = false;
    refreshView();
}

void SignInScreen::openPrivacyPolicy()
{
    launchDetached(auth::openUrlExternally(privacyPolicyUrl()),
                   QStringLiteral("SignInScreen.openPrivacyPolicy"));
}

void SignInScreen::openDiagnostics()
{
    std::shared_ptr<router::Router> router = m_container.read(routerProvider);
    launchDetached(router->push(buildDiagnosticsPage(m_container), QStringLiteral("diagnostics")),
                   QStringLiteral("SignInScreen.openDiagnostics"));
}

} // namespace shell
