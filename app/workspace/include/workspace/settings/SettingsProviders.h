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

// The vehicle logbook's spreadsheet in the current workspace, or none. The logbook fills this
// in (it finds or makes its spreadsheet); until then there is none, and so no distance unit.
extern const state::FutureProvider<std::optional<QString>> logbookSpreadsheetIdProvider;

// The logbook's distance unit: none without a logbook spreadsheet or while none is stored (the
// logbook then asks for one and keeps the choice with storeDistanceUnit).
extern const state::FutureProvider<std::optional<shell::DistanceUnit>> distanceUnitProvider;

// Writes the unit onto the logbook spreadsheet, then reloads distanceUnitProvider. Without a
// logbook spreadsheet nothing is written.
QCoro::Task<void> storeDistanceUnit(state::ProviderContainer &container, shell::DistanceUnit unit);

// The fixed settings of the demo screens, and the override that puts them in place of the
// stored ones in a demo scope: nothing is read or written there.
shell::RegionConfig demoRegionConfig();
std::vector<state::Override> demoSettingsOverrides();

} // namespace workspace
