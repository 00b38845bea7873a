#pragma once

#include "approot/screens/SignInActions.h"

#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;

namespace shell {

class BusyButton;

// "/continue-sign-in": one filled button, "Continue with Google". A successful sign-in reloads
// the workspace and its settings and stays busy until the redirect moves on.
class ContinueSignInScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ContinueSignInScreen(state::ProviderContainer &container, QWidget *parent = nullptr);

    QCoro::Task<void> continueSignIn();

    const SignInPageState &pageState() const { return m_state; }
    BusyButton *mainButton() const { return m_button; }

private:
    void refreshView();

    state::ProviderContainer &m_container;
    SignInPageState m_state;
    BusyButton *m_button;
    QLabel *m_popUpHint;
    ErrorSlot *m_errorSlot;
};

} // namespace shell
