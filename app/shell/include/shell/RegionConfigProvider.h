#pragma once

#include "shell/RegionConfig.h"

#include <state/Providers.h>

#include <optional>

namespace shell {

// The current project's business and regional settings: none when there is no workspace or
// nothing is stored. The route redirect and the start-up and workspace-error screens read it as
// loading, failed or a value; the account screens reload it after a sign-in.
//
// Its load reads the current workspace's files, so it is defined with the workspace storage
// (app_workspace, workspace/settings/SettingsProviders.h); whoever reads it links that.
extern const state::FutureProvider<std::optional<RegionConfig>> regionConfigProvider;

} // namespace shell
