#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kKeychainChannel = "brindlecourt/keychain";

VIEWHOST_EXPORT void KeychainPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
