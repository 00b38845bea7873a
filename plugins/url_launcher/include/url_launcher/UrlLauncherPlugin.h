#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kUrlLauncherChannel = "brindlecourt/url_launcher";

VIEWHOST_EXPORT void UrlLauncherPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
