#pragma once

// The failures of sign-in and of authorised requests, within the shell's error hierarchy.
// Time-outs and transport failures are the shell's own TimeoutError and TransportError, so the
// lost-response rules can tell them from an answer.

#include "shell/Errors.h"

namespace shell::auth {

using TimeoutError = shell::TimeoutError;
using TransportError = shell::TransportError;

// The browser never came back to the loopback listener within the sign-in wait. A time-out like
// any other for the lost-response rules, but the error panel tells the user this one as it
// stands: the connection was not slow, the sign-in simply was not finished.
class SignInTimeoutError : public shell::TimeoutError
{
public:
    SignInTimeoutError() : TimeoutError(QStringLiteral("Sign-in timed out.")) {}
};

// A failure of sign-in or of a token exchange; its text is the message itself
// ("Google token refresh failed: …", "Sign-in timed out." aside, which is a SignInTimeoutError).
class AuthError : public shell::AppError
{
public:
    using AppError::AppError;
};

// Nobody is signed in, or a sign-out overtook the operation. A state error: its message is one
// the user is shown as it stands.
class NotSignedInError : public shell::StateError
{
public:
    NotSignedInError() : StateError(QStringLiteral("Not signed in.")) {}
};

// This build was made without a Google OAuth client, so Google could not serve a sign-in. A state
// error: the sign-in page shows its message, which says how to build with a client.
class SignInNotConfiguredError : public shell::StateError
{
public:
    SignInNotConfiguredError();
};

// A sign-in overtaken by a sign-out or by a newer sign-in. Screens end their busy state and show
// nothing: the user already moved on.
class SignInSupersededError : public AuthError
{
public:
    SignInSupersededError() : AuthError(QStringLiteral("Sign-in was superseded.")) {}
};

} // namespace shell::auth
