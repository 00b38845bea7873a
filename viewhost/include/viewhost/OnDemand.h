#pragma once

// Libraries loaded when a feature is first used, so that start-up maps only what the first frame
// needs. They sit in the program's library folder: the folder of the engine library, which the
// program's layout puts beside the executable with the plug-ins (build/bin). A library loaded
// here stays loaded for the life of the process.

#include "viewhost/Engine.h"
#include "viewhost/Export.h"

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace viewhost {

// The folder the plug-ins and the on-demand libraries are looked for in.
VIEWHOST_EXPORT QString programLibraryFolder();

// The symbol of a library of that folder (a file name such as "libbrindle_heif.so"), loading the
// library on the first call. Null when the library cannot be loaded or lacks the symbol; the
// reason is written to standard error once. Safe to call from any thread.
VIEWHOST_EXPORT void *resolveOnDemand(const char *libraryFile, const char *symbol);

template <typename Function> Function *resolveOnDemandAs(const char *libraryFile, const char *symbol)
{
    return reinterpret_cast<Function *>(resolveOnDemand(libraryFile, symbol));
}

// Whether a library of that folder is loaded in this process (by this seam or by the loader).
VIEWHOST_EXPORT bool isLoaded(const char *libraryFile);

// A plug-in whose library is loaded on the first call on one of its channels. Registering it
// answers its channels at once with stand-ins; the first call loads the library, calls its
// registration function with the same registrar (which puts the plug-in's own handlers in
// place) and hands the call on. When the library cannot be loaded, calls fail as for a channel
// without a plug-in (MissingPluginException).
//
// With loadInBackgroundAfter set, the library (and what it links) is loaded that long after the
// registration on a worker thread, the GUI thread going on meanwhile, so that a first call
// made after that finds it loaded; the registration function still runs on the first call.
// Nothing is loaded when the registrar has gone by then.
struct DeferredPlugin
{
    const char *libraryFile = nullptr;     // e.g. "libpdf_raster_plugin.so"
    const char *registerFunction = nullptr; // extern void f(PluginRegistrar *)
    std::vector<const char *> channels;
    std::optional<std::chrono::milliseconds> loadInBackgroundAfter;
};
VIEWHOST_EXPORT void registerDeferredPlugin(PluginRegistrar *registrar, const DeferredPlugin &plugin);

} // namespace viewhost
