#pragma once

// Where the router may show the user, from the state of the app-wide providers.

#include <router/Router.h>
#include <state/Container.h>

#include <QString>

#include <optional>

namespace shell {

namespace routes {
inline const QString splash = QStringLiteral("/splash");
inline const QString signIn = QStringLiteral("/sign-in");
inline const QString onboarding = QStringLiteral("/onboarding");
inline const QString home = QStringLiteral("/");
inline const QString demo = QStringLiteral("/demo");
inline const QString workspaceError = QStringLiteral("/workspace-error");
inline const QString continueSignIn = QStringLiteral("/continue-sign-in");
} // namespace routes

// How an asynchronous provider reads to the redirect.
enum class LoadPhase { loading, failed, none, value };

// Everything the redirect looks at.
struct RedirectInputs
{
    QString location; // the matched path
    bool demoMode = false;
    bool splashDone = false;
    bool authLoading = false;
    bool signedIn = false;
    LoadPhase workspace = LoadPhase::loading;
    LoadPhase regionConfig = LoadPhase::loading;
};

struct RedirectDecision
{
    std::optional<QString> goTo;       // none: stay
    std::optional<bool> setDemoMode;   // set only when the flag must change
    bool operator==(const RedirectDecision &) const = default;
};

// The seven rules, first decider wins: the demo; the start-up screen; the account; the
// workspace loading; its error; ready; not set up.
RedirectDecision decideRedirect(const RedirectInputs &inputs);

// The redirect of the app's router: reads the providers without subscribing, writes the demo
// flag when it changes, and answers where to go (none: stay).
std::optional<QString> routerRedirect(state::ProviderContainer &container,
                                      const router::RouterState &state);

// The inputs as the providers hold them now.
RedirectInputs readRedirectInputs(state::ProviderContainer &container, const QString &location);

} // namespace shell
