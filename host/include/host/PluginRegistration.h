#pragma once

#include <viewhost/Engine.h>

#include <chrono>

namespace host {

// How long after the registration the PDF rasteriser's libraries are loaded in the background.
inline constexpr std::chrono::milliseconds kPdfRasterBackgroundLoad{3000};

// Registers the ten plug-ins with the engine in their fixed (alphabetical) order, once.
void RegisterAllPlugins(viewhost::PluginRegistry *registry);

} // namespace host
