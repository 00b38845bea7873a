#pragma once

// The app-wide providers of the shell: the route flags and the signed-in account's services.
// One of each service exists for the run (the app-wide container keeps every element for its
// life); tests replace the services with instances over their loopback fakes by overriding
// cloudAuthProvider and authServiceProvider in the root container.

#include "shell/auth/AuthService.h"
#include "shell/auth/AuthorisedHttpClient.h"
#include "shell/auth/CloudAuth.h"
#include "shell/auth/CloudFunctionClient.h"

#include <state/Providers.h>

#include <QString>

#include <memory>
#include <optional>

namespace shell {

// True once the start-up screen has played its intro and the account state has settled; the
// redirect keeps the user on "/splash" until then.
extern const state::StateProvider<bool> splashDoneProvider;

// True exactly while the router shows "/demo"; only the redirect writes it, and only when it
// changes. The workspace provider yields nothing while it is set.
extern const state::StateProvider<bool> demoModeProvider;

extern const state::Provider<std::shared_ptr<auth::CloudAuth>> cloudAuthProvider;
extern const state::Provider<std::shared_ptr<auth::AuthService>> authServiceProvider;
extern const state::Provider<std::shared_ptr<auth::AuthorisedHttpClient>>
    authorisedHttpClientProvider;
extern const state::Provider<std::shared_ptr<auth::CloudFunctionClient>>
    cloudFunctionClientProvider;

// The signed-in cloud user, or none. Loading until the cloud session of an earlier run has been
// taken up; then one value per change of the user. A failed take-up is its error state (the
// redirect treats it as signed out).
extern const state::StreamProvider<std::optional<auth::CloudUser>> authStateProvider;

// The signed-in user's id; none while loading, signed out or failed.
extern const state::Provider<std::optional<QString>> signedInUserId;

// Builds the live services from the program's build settings.
std::shared_ptr<auth::CloudAuth> makeLiveCloudAuth();
std::shared_ptr<auth::AuthService> makeLiveAuthService(std::shared_ptr<auth::CloudAuth> cloud);

} // namespace shell
