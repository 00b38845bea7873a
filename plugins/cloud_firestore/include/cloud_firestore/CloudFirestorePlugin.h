#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kCloudFirestoreChannel = "brindlecourt/cloud_firestore";

VIEWHOST_EXPORT void CloudFirestorePluginCApiRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
