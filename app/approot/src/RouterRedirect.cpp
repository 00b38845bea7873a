#include "approot/routing/RouterRedirect.h"

#include "shell/AppProviders.h"
#include "shell/RegionConfigProvider.h"

#include <workspace/WorkspaceProviders.h>

namespace shell {

namespace {

template <typename T> LoadPhase phaseOf(const state::AsyncValue<std::optional<T>> &value)
{
    // A reload (invalidated, retried) counts as loading, whatever it held before.
    if (value.isLoading())
        return LoadPhase::loading;
    if (value.hasError())
        return LoadPhase::failed;
    return value.value() ? LoadPhase::value : LoadPhase::none;
}

// Go to `target`, or stay when already there.
std::optional<QString> goUnlessAt(const QString &location, const QString &target)
{
    if (location == target)
        return std::nullopt;
    return target;
}

} // namespace

RedirectDecision decideRedirect(const RedirectInputs &in)
{
    RedirectDecision decision;
    const QString &loc = in.location;

    // 1. The demo is open to everyone, at any time.
    const bool isDemo = loc == routes::demo;
    if (in.demoMode != isDemo)
        decision.setDemoMode = isDemo;
    if (isDemo)
        return decision;

    // 2. The start-up screen plays first.
    if (!in.splashDone) {
        decision.goTo = goUnlessAt(loc, routes::splash);
        return decision;
    }

    // 3. The account.
    if (in.authLoading)
        return decision;
    if (!in.signedIn) {
        decision.goTo = goUnlessAt(loc, routes::signIn);
        return decision;
    }

    // 4. The workspace and its settings are loading: stay where the user is.
    if (in.workspace == LoadPhase::loading || in.regionConfig == LoadPhase::loading)
        return decision;

    // 5. Either failed.
    if (in.workspace == LoadPhase::failed || in.regionConfig == LoadPhase::failed) {
        decision.goTo = goUnlessAt(loc, routes::workspaceError);
        return decision;
    }

    // 6. Ready: leave the places around sign-in and set-up for home; home's own pages stay.
    if (in.workspace == LoadPhase::value && in.regionConfig == LoadPhase::value) {
        if (loc == routes::signIn || loc == routes::onboarding || loc == routes::splash ||
            loc == routes::workspaceError || loc == routes::continueSignIn)
            decision.goTo = routes::home;
        return decision;
    }

    // 7. Not set up yet.
    decision.goTo = goUnlessAt(loc, routes::onboarding);
    return decision;
}

RedirectInputs readRedirectInputs(state::ProviderContainer &container, const QString &location)
{
    RedirectInputs in;
    in.location = location;
    in.demoMode = container.read(demoModeProvider);
    in.splashDone = container.read(splashDoneProvider);
    const auto auth = container.read(authStateProvider);
    in.authLoading = auth.isLoading();
    // A failed take-up of the session leaves nobody signed in.
    in.signedIn = !auth.isLoading() && !auth.hasError() && auth.hasValue() && auth.value();
    in.workspace = phaseOf(container.read(workspace::workspaceProvider));
    in.regionConfig = phaseOf(container.read(regionConfigProvider));
    return in;
}

std::optional<QString> routerRedirect(state::ProviderContainer &container,
                                      const router::RouterState &state)
{
    const QString location = state.matchedLocation;
    // The demo step first, on its own: setting the flag reloads the workspace, which the later
    // rules must see.
    RedirectInputs in = readRedirectInputs(container, location);
    const RedirectDecision demoStep = decideRedirect(in);
    if (demoStep.setDemoMode) {
        state::setState(container, demoModeProvider, *demoStep.setDemoMode);
        in = readRedirectInputs(container, location);
    }
    return decideRedirect(in).goTo;
}

} // namespace shell
