#pragma once

// The one save of a field of the regional settings, shared by every page that edits one
// (Currency, Business Name, Tax, Invoicing): read the current record, copy it with the edit,
// write the whole record onto the workspace's Reference Lists spreadsheet, invalidate the
// holder so every screen reads the new value.

#include <shell/RegionConfig.h>
#include <state/Container.h>

#include <QCoro/QCoroTask>

#include <functional>

namespace workspace {

using RegionConfigEdit = std::function<shell::RegionConfig(shell::RegionConfig)>;

// False, with nothing written, while no workspace or no record is loaded. Failures of the
// write propagate and leave the holder as it was.
QCoro::Task<bool> saveRegionConfigWith(state::ProviderContainer &container, RegionConfigEdit edit);

} // namespace workspace
