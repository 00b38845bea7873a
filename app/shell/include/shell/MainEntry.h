#pragma once

namespace viewhost {
class ModuleHost;
}

namespace shell {

// The module's entry: fills the engine's view with the root page. Returns 0 when started.
int mainEntry(viewhost::ModuleHost *host);

} // namespace shell
