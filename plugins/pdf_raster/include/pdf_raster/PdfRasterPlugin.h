#pragma once

#include <viewhost/Engine.h>

// The name of the plug-in's method channel.
inline constexpr const char *kPdfRasterChannel = "brindlecourt/pdf_raster";

VIEWHOST_EXPORT void PdfRasterPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);
