#pragma once

// The confirmed sign-out that the home screen and the account screens share.

#include "shell/auth/AuthService.h"

#include <QCoro/QCoroTask>

#include <memory>

class QWidget;

namespace shell {

class AppDialog;

// "Sign out?" with "Cancel" and the filled "Sign out", built but not opened.
AppDialog *buildSignOutConfirmDialog(QWidget *context);

// Asks, and on "Sign out" signs out. Closing the dialog counts as no.
QCoro::Task<void> confirmAndSignOut(QWidget *context, std::shared_ptr<auth::AuthService> service);

} // namespace shell
