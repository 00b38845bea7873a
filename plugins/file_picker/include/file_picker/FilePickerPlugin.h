#pragma once

#include <viewhost/Engine.h>

#include <functional>

class QFileDialog;

// The name of the plug-in's method channel.
inline constexpr const char *kFilePickerChannel = "brindlecourt/file_picker";

VIEWHOST_EXPORT void FilePickerPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);

// For tests: called with every dialog right after it has been opened, so a test can answer it as
// a user would (select files and accept, or reject). An empty function removes the hook.
using FileDialogHook = std::function<void(QFileDialog *dialog)>;
VIEWHOST_EXPORT void FilePickerPluginSetDialogHookForTesting(FileDialogHook hook);
