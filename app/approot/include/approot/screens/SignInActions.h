#pragma once

// What the sign-in pages share: their state, how a failed sign-in is told apart, the error panel's
// place (shell::ErrorSlot), and the confirmed sign-out.

#include <shell/auth/AuthService.h>
#include <shell/screens/ErrorSlot.h>
#include <shell/screens/SignOut.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>


namespace shell {

class AppDialog;
class ErrorPanel;

// The state every page that signs in keeps.
struct SignInPageState
{
    bool busy = false;
    std::exception_ptr error;
    QString errorStack;
    bool popUpBlocked = false;
};

enum class SignInFailureKind {
    ignored,      // a sign-in the user already moved on from: only the busy state ends
    popUpBlocked, // the cloud sign-in could not open its window: only the hint shows
    shown,        // shown in the error panel with its stack
};

SignInFailureKind classifySignInFailure(const std::exception_ptr &error);

// Clears the error, its stack and the pop-up hint (busy is left to the caller).
void clearSignInFailure(SignInPageState &state);
// Records a failed sign-in by its kind; `stack` is where it was caught.
void recordSignInFailure(SignInPageState &state, const std::exception_ptr &error,
                         const QString &stack);

// The outcome of one interactive sign-in: no failure, or the failure and where it was caught.
struct SignInAttempt
{
    std::exception_ptr failure;
    QString stack;
};

// Runs the browser sign-in and gives its outcome instead of throwing.
QCoro::Task<SignInAttempt> attemptSignIn(std::shared_ptr<auth::AuthService> service);

} // namespace shell
