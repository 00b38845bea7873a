#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kPrintingChannel = "brindlecourt/printing";

VIEWHOST_EXPORT void PrintingPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
