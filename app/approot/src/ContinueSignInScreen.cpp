/*
 * Runs one sign-in at a time and shows how it went. continueSignIn writes what happened into
 * m_state, and refreshView copies that state to the button, the hint and the error slot. A success
 * only invalidates the two providers; the page itself does not navigate.
 */
#include "approot/screens/ContinueSignInScreen.h"

#include "approot/screens/ScreenLayout.h"
#include "shell/AppProviders.h"
#include "shell/Async.h"
#include "shell/RegionConfigProvider.h"
#include "shell/screens/ScreenParts.h"
#include "shell/theme/AppLogo.h"

#include <workspace/WorkspaceProviders.h>

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace shell {

ContinueSignInScreen::ContinueSignInScreen(state::ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("continueSignInScreen"));
    QVBoxLayout *column = centredPage(this);
    column->addWidget(pageLogo(this), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(headline(QStringLiteral("Brindlecourt"), this));
    column->addSpacing(8);
    column->addWidget(centredText(QStringLiteral("Tap below to continue with Google."), this));
    column->addSpacing(24);
    m_button =
        new BusyButton(QStringLiteral("Continue with Google"), IconShape::Login, true, this);
    m_button->setObjectName(QStringLiteral("continueButton"));
    connect(m_button, &QPushButton::clicked, this, [this] {
        launchDetached(continueSignIn(), QStringLiteral("ContinueSignInScreen.continueSignIn"));
    });
    column->addWidget(m_button);
    column->addSpacing(16);
    m_popUpHint = centredText(popUpBlockedHint(), this);
    m_popUpHint->setObjectName(QStringLiteral("popUpHint"));
    column->addWidget(m_popUpHint);
    m_errorSlot = new ErrorSlot(QStringLiteral("Continue sign-in"), this);
    column->addWidget(m_errorSlot);
    refreshView();
}

// Nothing watches m_state, so this has to run after each change to it.
void ContinueSignInScreen::refreshView()
{
    m_button->setText(m_state.busy ? QStringLiteral("Continuing…")
                                   : QStringLiteral("Continue with Google"));
    m_button->setBusy(m_state.busy);
    m_popUpHint->setVisible(m_state.popUpBlocked);
    m_errorSlot->showError(m_state.error, m_state.errorStack);
}

QCoro::Task<void> ContinueSignInScreen::continueSignIn()
{
    // A second call while the first waits ends here, so two browser sign-ins cannot overlap on
    // this page.
    if (m_state.busy)
        co_return;
    m_state.busy = true;
    clearSignInFailure(m_state);
    refreshView();
    // The page can be destroyed during the wait. The guard is then null and no member may be
    // touched, m_container included; the outcome lives on in the coroutine's frame.
    QPointer<ContinueSignInScreen> guard(this);
    const SignInAttempt attempt = co_await attemptSignIn(m_container.read(authServiceProvider));
    const std::exception_ptr failure = attempt.failure;
    const QString stack = attempt.stack;
    if (!guard)
        co_return;
    if (!failure) {
        // Stays busy: the redirect leaves this page once the workspace has loaded.
        m_container.invalidate(workspace::workspaceProvider);
        m_container.invalidate(regionConfigProvider);
        co_return;
    }
    // Busy ends before the failure is sorted by kind, as an ignored one must also free the button.
    m_state.busy = false;
    recordSignInFailure(m_state, failure, stack);
    refreshView();
}

} // namespace shell
