/*
 * Asks for confirmation and signs out only on a yes; the dialog builder and the coroutine share
 * one set of options.
 */
#include "shell/screens/SignOut.h"

#include "shell/widgets/Dialogs.h"

namespace shell {

namespace {

ConfirmOptions signOutOptions()
{
    ConfirmOptions options;
    options.title = QStringLiteral("Sign out?");
    options.text = QStringLiteral("You'll need to sign in again to keep processing receipts. "
                                  "Nothing already saved is affected.");
    options.cancelLabel = QStringLiteral("Cancel");
    options.confirmLabel = QStringLiteral("Sign out");
    return options;
}

} // namespace

AppDialog *buildSignOutConfirmDialog(QWidget *context)
{
    return buildConfirmDialog(context, signOutOptions());
}

// Holding the shared pointer by value keeps the service alive through both waits. With a null
// service, even a yes ends without action.
QCoro::Task<void> confirmAndSignOut(QWidget *context, std::shared_ptr<auth::AuthService> service)
{
    const bool yes = co_await showConfirmDialog(context, signOutOptions());
    if (!yes || !service)
        co_return;
    co_await service->signOut();
}

} // namespace shell
