#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kAppLinksChannel = "brindlecourt/app_links";

VIEWHOST_EXPORT void AppLinksPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
