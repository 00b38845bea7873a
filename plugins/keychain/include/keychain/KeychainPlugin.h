#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kKeychainChannel = "brindlecourt/keychain";
// The service every entry is stored under in the system secret store.
inline constexpr const char *kKeychainService = "Brindlecourt";

VIEWHOST_EXPORT void KeychainPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
