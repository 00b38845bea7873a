#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kFilePickerChannel = "brindlecourt/file_picker";

VIEWHOST_EXPORT void FilePickerPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
