#pragma once

#include "approot/screens/SignInActions.h"

#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QToolButton;

namespace shell {

class BusyButton;

// "/sign-in": the mark, the name, what signing in is for, "Sign in with Google" (busy while the
// browser sign-in runs, "Setting things up…" once the account exists and its workspace loads),
// the pop-up hint or the error panel of a failed sign-in, "Privacy Policy" and "View
// Diagnostics". Moving on after a sign-in is the redirect's work.
class SignInScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SignInScreen(state::ProviderContainer &container, QWidget *parent = nullptr);

    // Runs the sign-in; failures end up in the page state, never outside.
    QCoro::Task<void> signIn();

    const SignInPageState &pageState() const { return m_state; }
    bool isSettingUp() const;
    BusyButton *mainButton() const { return m_button; }

private:
    void refreshView();
    void openPrivacyPolicy();
    void openDiagnostics();

    state::ProviderContainer &m_container;
    SignInPageState m_state;
    BusyButton *m_button;
    QLabel *m_popUpHint;
    ErrorSlot *m_errorSlot;
};

// The product web site's privacy page.
QUrl privacyPolicyUrl();

} // namespace shell
