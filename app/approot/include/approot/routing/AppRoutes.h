#pragma once

#include <router/Router.h>
#include <state/Providers.h>

#include <memory>
#include <vector>

namespace shell {

// The route table, in order: "/splash", "/sign-in", "/onboarding", "/", "/demo",
// "/workspace-error", "/continue-sign-in". Each route builds its screen over `container`.
std::vector<router::Route> appRoutes(state::ProviderContainer &container);

// The app's one router: the route table, routerRedirect, a RouterRefreshNotifier as its refresh
// source and the crash reports' navigation breadcrumbs as its observer. It starts at "/" and the
// redirect takes over. Built on the first read; lives for the run.
extern const state::Provider<std::shared_ptr<router::Router>> routerProvider;

} // namespace shell
