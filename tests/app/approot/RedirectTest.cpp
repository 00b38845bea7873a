// The redirect's seven rules as a table over the providers' states, and the provider-reading
// wrapper with its demo flag.

#include <approot/routing/RouterRedirect.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <workspace/WorkspaceProviders.h>

#include <gtest/gtest.h>

using namespace shell;
using LP = LoadPhase;

namespace {

// One row of the rule table. An empty goTo means the user stays where they are, and an empty
// setDemo means the flag is left alone, so setDemo has three outcomes: on, off and untouched.
struct Case
{
    const char *name;
    RedirectInputs in;
    std::optional<QString> goTo;
    std::optional<bool> setDemo;
};

// Takes the two load phases in the order workspace, then region config. The demo flag comes last
// and defaults to off, so only rows that start inside the demo pass it.
RedirectInputs at(const QString &loc, bool splash, bool authLoading, bool signedIn, LP ws, LP rc,
                  bool demo = false)
{
    RedirectInputs in;
    in.location = loc;
    in.demoMode = demo;
    in.splashDone = splash;
    in.authLoading = authLoading;
    in.signedIn = signedIn;
    in.workspace = ws;
    in.regionConfig = rc;
    return in;
}

// An empty optional rather than an empty string: it stands for "no redirect", which differs from a
// redirect to an empty path.
const std::optional<QString> stay;

} // namespace

// Many rows satisfy more than one rule, and that is how the order is pinned down. The signed-out
// row on the error page also has a failed workspace, yet expects sign-in, so the account rule must
// win over the error rule.
TEST(RouterRedirect, SevenRulesInOrder)
{
    // Both outcomes can occur in one decision. Leaving the demo for "/" with the intro unfinished
    // expects setDemo false and goTo splash together: clearing the flag does not end the
    // evaluation.
    const Case cases[] = {
        // 1. demo
        {"demo signed out, before the intro", at("/demo", false, true, false, LP::loading,
                                                 LP::loading), stay, true},
        {"demo again: flag already on", at("/demo", false, false, false, LP::none, LP::none,
                                           true), stay, std::nullopt},
        {"leaving the demo clears it, then the rules run", at("/", false, false, false, LP::none,
                                                              LP::none, true), routes::splash,
         false},
        {"/demo/x is not the demo", at("/demo/x", true, false, false, LP::none, LP::none),
         routes::signIn, std::nullopt},
        // 2. start-up
        {"fresh start at /", at("/", false, true, false, LP::loading, LP::loading),
         routes::splash, std::nullopt},
        {"on /splash stays", at("/splash", false, false, true, LP::value, LP::value), stay,
         std::nullopt},
        // 3. account
        {"account loading stays", at("/splash", true, true, false, LP::loading, LP::loading),
         stay, std::nullopt},
        {"signed out goes to sign-in", at("/splash", true, false, false, LP::none, LP::none),
         routes::signIn, std::nullopt},
        {"signed out on sign-in stays", at("/sign-in", true, false, false, LP::none, LP::none),
         stay, std::nullopt},
        {"signed out on the error page", at("/workspace-error", true, false, false, LP::failed,
                                            LP::none), routes::signIn, std::nullopt},
        {"signed out on continue-sign-in", at("/continue-sign-in", true, false, false, LP::none,
                                              LP::none), routes::signIn, std::nullopt},
        // 4. loading
        {"workspace loading stays", at("/splash", true, false, true, LP::loading, LP::value),
         stay, std::nullopt},
        {"settings reloading stays on home", at("/", true, false, true, LP::value, LP::loading),
         stay, std::nullopt},
        // 5. error
        {"workspace error", at("/splash", true, false, true, LP::failed, LP::value),
         routes::workspaceError, std::nullopt},
        {"settings error", at("/", true, false, true, LP::value, LP::failed),
         routes::workspaceError, std::nullopt},
        {"on the error page: no loop", at("/workspace-error", true, false, true, LP::failed,
                                          LP::none), stay, std::nullopt},
        // 6. ready
        {"ready from splash", at("/splash", true, false, true, LP::value, LP::value),
         routes::home, std::nullopt},
        {"ready from continue-sign-in", at("/continue-sign-in", true, false, true, LP::value,
                                           LP::value), routes::home, std::nullopt},
        {"ready from onboarding", at("/onboarding", true, false, true, LP::value, LP::value),
         routes::home, std::nullopt},
        {"ready from the error page", at("/workspace-error", true, false, true, LP::value,
                                         LP::value), routes::home, std::nullopt},
        {"ready on home stays", at("/", true, false, true, LP::value, LP::value), stay,
         std::nullopt},
        {"home's own pages stay", at("/settings", true, false, true, LP::value, LP::value), stay,
         std::nullopt},
        // 7. not set up
        {"no workspace yet", at("/splash", true, false, true, LP::none, LP::none),
         routes::onboarding, std::nullopt},
        {"workspace without settings", at("/", true, false, true, LP::value, LP::none),
         routes::onboarding, std::nullopt},
        {"on onboarding stays", at("/onboarding", true, false, true, LP::none, LP::none), stay,
         std::nullopt},
    };
    for (const Case &c : cases) {
        const RedirectDecision d = decideRedirect(c.in);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's
        // name tells which one failed.
        EXPECT_EQ(d.goTo, c.goTo) << c.name;
        EXPECT_EQ(d.setDemoMode, c.setDemo) << c.name;
    }
}

namespace {

// Returns its workspace without awaiting anything. The test below calls the redirect straight away
// and never runs the event loop, so the load must not depend on a later turn of it.
QCoro::Task<std::optional<workspace::AppWorkspace>> someWorkspace(state::Ref)
{
    workspace::AppWorkspace w;
    w.rootFolderId = QStringLiteral("root-1");
    co_return w;
}

// A default RegionConfig is still a present value. An empty optional here would be the "not set
// up" case, and the test could not expect home.
QCoro::Task<std::optional<RegionConfig>> someSettings(state::Ref)
{
    co_return RegionConfig{};
}

// Sets both location fields to the same path, so the state is consistent whichever of them is
// read.
router::RouterState stateAt(const QString &path)
{
    router::RouterState s;
    s.location = s.matchedLocation = path;
    return s;
}

} // namespace

// The steps share one container and build on each other: the intro flag and the demo flag carry
// over from call to call, so their order matters.
TEST(RouterRedirect, ReadsTheProvidersAndSetsTheDemoFlagOnlyOnChange)
{
    auth::CloudUser user{QStringLiteral("uid-1"), QStringLiteral("a@b.c"), QString()};
    std::vector<state::Override> overrides;
    // The stream emits a signed-in user at once, so the account is past loading by the first
    // redirect. The user is captured by copy and does not tie the override to the local variable.
    overrides.push_back(authStateProvider.overrideWith(
        [user](state::Ref, state::StreamSink<std::optional<auth::CloudUser>> sink) {
            sink.add(user);
        }));
    overrides.push_back(workspace::workspaceProvider.overrideWith(someWorkspace));
    overrides.push_back(regionConfigProvider.overrideWith(someSettings));
    state::ProviderContainer c(state::ContainerOptions{}, std::move(overrides));

    // Counts notifications, not the flag's value, because a redundant write could leave the value
    // right and still disturb listeners.
    int demoChanges = 0;
    auto listening = c.listen(demoModeProvider, [&](bool, bool) { ++demoChanges; });

    // The account, workspace and settings are all available, but the intro has not finished, so
    // the start-up rule still sends "/" to the splash route.
    EXPECT_EQ(routerRedirect(c, stateAt("/")), routes::splash);
    state::setState(c, splashDoneProvider, true);
    EXPECT_EQ(routerRedirect(c, stateAt("/splash")), routes::home);

    // The wrapper returns only the route. The demo part of the decision is applied to the
    // provider, which is why the flag is read separately.
    EXPECT_EQ(routerRedirect(c, stateAt("/demo")), std::nullopt);
    EXPECT_TRUE(c.read(demoModeProvider));
    EXPECT_EQ(routerRedirect(c, stateAt("/demo")), std::nullopt);
    EXPECT_EQ(demoChanges, 1); // a second look at "/demo" sets nothing

    // Back from the demo: the flag goes off and the other rules apply again.
    EXPECT_EQ(routerRedirect(c, stateAt("/")), std::nullopt);
    EXPECT_FALSE(c.read(demoModeProvider));
    // One change for entering the demo and one for leaving it make 2; the repeated "/demo" added
    // none.
    EXPECT_EQ(demoChanges, 2);
}
