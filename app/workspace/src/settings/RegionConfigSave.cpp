/*
 * Applies an edit to the current region settings, writes the result to the reference-lists
 * spreadsheet and announces the write. It returns false, with nothing written, while the workspace
 * or the settings are unavailable.
 */
#include "workspace/settings/RegionConfigSave.h"

#include "workspace/WorkspaceProviders.h"
#include "workspace/settings/DriveSettings.h"

#include <shell/RegionConfigProvider.h>
#include <shell/WriteRefresh.h>

namespace workspace {

// The container is held by reference across the wait, so it must outlive the task.
QCoro::Task<bool> saveRegionConfigWith(state::ProviderContainer &container, RegionConfigEdit edit)
{
    const auto workspace = container.read(workspaceProvider).valueOrNone();
    const auto config = container.read(shell::regionConfigProvider).valueOrNone();
    if (!workspace || !*workspace || (*workspace)->referenceListsSpreadsheetId.isEmpty() ||
        !config || !*config)
        co_return false;
    const shell::RegionConfig updated = edit(**config);
    const QString fileId = (*workspace)->referenceListsSpreadsheetId;
    DriveSettings settings(container.read(filePropertyStoreProvider),
                           container.read(driveGatewayProvider));
    co_await settings.writeRegionConfig(fileId, updated);
    // Comes after the awaited write, so a write that throws announces nothing.
    shell::wrote(container, shell::Write::regionSettingsSaved);
    co_return true;
}

} // namespace workspace
