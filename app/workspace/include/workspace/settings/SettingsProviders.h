#pragma once

// The app-wide holders of the current project's settings. shell::regionConfigProvider (declared
// in the shell, where the router reads it) is defined here too, beside its load.

#include <shell/Enums.h>
#include <shell/RegionConfig.h>
#include <shell/RegionConfigProvider.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <state/Container.h>
#include <state/Providers.h>

#include <optional>
#include <vector>

namespace workspace {

// The fixed settings of the demo screens, and the override that puts them in place of the
// stored ones in a demo scope: nothing is read or written there.
shell::RegionConfig demoRegionConfig();
std::vector<state::Override> demoSettingsOverrides();

} // namespace workspace
