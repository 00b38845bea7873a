#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kPdfRasterChannel = "brindlecourt/pdf_raster";

// A C name, so that a host loading the library on first use can look it up.
extern "C" VIEWHOST_EXPORT void
PdfRasterPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
