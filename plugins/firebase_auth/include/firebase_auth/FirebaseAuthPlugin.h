#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kFirebaseAuthChannel = "brindlecourt/firebase_auth";

// The cloud project's authentication. Methods (every call names its app, "[DEFAULT]" if absent):
//   initialize {app, apiKey, identityEndpoint, secureTokenEndpoint} -> user or null
//       (takes up the session a previous run kept in the secure store)
//   signInWithCredential {app, providerId: "google.com", accessToken, idToken?} -> user
//   currentUser {app} -> user or null
//   getIdToken {app, forceRefresh} -> string
//   signOut {app}
// A user is {uid, email, displayName}. Failures are PlatformException with the kit's code
// ("not-initialized", "no-current-user", "invalid-credential", "network-request-failed", ...).
// The session is kept through the keychain channel on the same messenger, never in a file.
VIEWHOST_EXPORT void FirebaseAuthPluginCApiRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
