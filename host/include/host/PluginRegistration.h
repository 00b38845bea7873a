#pragma once

#include <viewhost/Engine.h>

namespace host {

// Registers the ten plug-ins with the engine in their fixed (alphabetical) order, once.
void RegisterAllPlugins(viewhost::PluginRegistry *registry);

} // namespace host
