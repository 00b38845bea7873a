/*
 * Runs a sign-in as a coroutine that hands its failure back as data, then sorts that failure into
 * page state. A page clears the state, awaits the attempt, and records the failure if there was
 * one.
 */
#include "approot/screens/SignInActions.h"

#include "shell/auth/AuthErrors.h"
#include "shell/auth/CloudAuth.h"
#include "shell/auth/StackText.h"
#include "shell/screens/ErrorPanel.h"
#include "shell/widgets/Dialogs.h"

#include <QVBoxLayout>

namespace shell {

// Needs a non-null error, since rethrowing a null exception_ptr is undefined; the pages test for a
// failure before they record it.
SignInFailureKind classifySignInFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const auth::SignInSupersededError &) {
        return SignInFailureKind::ignored;
    } catch (const auth::CloudAuthException &e) {
        return e.code() == QStringLiteral("popup-blocked") ? SignInFailureKind::popUpBlocked
                                                           : SignInFailureKind::shown;
    } catch (...) {
        return SignInFailureKind::shown;
    }
}

QCoro::Task<SignInAttempt> attemptSignIn(std::shared_ptr<auth::AuthService> service)
{
    SignInAttempt attempt;
    try {
        co_await service->signIn();
    } catch (...) {
        // std::current_exception() is null outside a handler, so the failure has to be captured
        // here. A failure left null tells the caller that the sign-in succeeded.
        attempt.failure = std::current_exception();
        attempt.stack = auth::currentStackText();
    }
    co_return attempt;
}

void clearSignInFailure(SignInPageState &state)
{
    state.error = nullptr;
    state.errorStack.clear();
    state.popUpBlocked = false;
}

void recordSignInFailure(SignInPageState &state, const std::exception_ptr &error,
                         const QString &stack)
{
    switch (classifySignInFailure(error)) {
    case SignInFailureKind::ignored:
        return;
    case SignInFailureKind::popUpBlocked:
        state.popUpBlocked = true;
        return;
    case SignInFailureKind::shown:
        state.error = error;
        state.errorStack = stack;
        return;
    }
}

} // namespace shell
