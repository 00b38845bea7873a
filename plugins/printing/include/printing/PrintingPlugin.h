#pragma once

#include <viewhost/Engine.h>

#include <functional>

class QPrinter;

// The name of the plug-in's method channel.
inline constexpr const char *kPrintingChannel = "brindlecourt/printing";

// A C name, so that a host loading the library on first use can look it up.
extern "C" VIEWHOST_EXPORT void
PrintingPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar);

// For tests, which cannot click a system dialog: replaces the print dialog. The function gets
// the printer as the dialog would (A4, 2 cm margins, the job name), may set it up as a user
// would (say, printing into a PDF file) and returns whether to print. An empty function puts
// the system dialog back.
using PrintDialogOverride = std::function<bool(QPrinter &printer)>;
VIEWHOST_EXPORT void PrintingPluginSetDialogOverrideForTesting(PrintDialogOverride dialog);
