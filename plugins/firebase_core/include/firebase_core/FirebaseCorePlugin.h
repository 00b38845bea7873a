#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kFirebaseCoreChannel = "brindlecourt/firebase_core";

VIEWHOST_EXPORT void FirebaseCorePluginCApiRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
