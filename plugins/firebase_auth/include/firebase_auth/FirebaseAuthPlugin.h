#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kFirebaseAuthChannel = "brindlecourt/firebase_auth";

VIEWHOST_EXPORT void FirebaseAuthPluginCApiRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
