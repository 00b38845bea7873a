#pragma once

// The failures of sign-in and of authorised requests. Time-outs and transport failures are kept
// apart from every other error so that callers can tell a lost response from an answer.

#include <QString>

#include <stdexcept>

namespace shell::auth {

// No answer in time (the sign-in redirect, a token refresh, the headers of a request).
class TimeoutError : public std::runtime_error
{
public:
    explicit TimeoutError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The connection failed before a whole response arrived.
class TransportError : public std::runtime_error
{
public:
    explicit TransportError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A failure with a message meant for the user ("Not signed in.", "Sign-in timed out." aside).
class AuthError : public std::runtime_error
{
public:
    explicit AuthError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Nobody is signed in, or a sign-out overtook the operation.
class NotSignedInError : public AuthError
{
public:
    NotSignedInError() : AuthError(QStringLiteral("Not signed in.")) {}
};

// A sign-in overtaken by a sign-out or by a newer sign-in. Screens end their busy state and show
// nothing: the user already moved on.
class SignInSupersededError : public AuthError
{
public:
    SignInSupersededError() : AuthError(QStringLiteral("Sign-in was superseded.")) {}
};

} // namespace shell::auth
