/*
 * Supplies the region settings to the rest of the app through regionConfigProvider. The normal
 * loader waits for the workspace and reads the settings from its files; the demo override puts a
 * fixed configuration in the loader's place, so no file is read.
 */
#include "workspace/settings/SettingsProviders.h"

#include "workspace/WorkspaceProviders.h"
#include "workspace/settings/DriveSettings.h"

#include <shell/AppProviders.h>
#include <shell/WriteRefresh.h>

namespace workspace {

namespace {

QCoro::Task<std::optional<shell::RegionConfig>> loadRegionConfig(state::Ref ref)
{
    // This watch and the refresh registration below come before the early return, so that a
    // signed-out result is still replaced after sign-in.
    const std::optional<QString> uid = ref.watch(shell::signedInUserId);
    shell::readAgainAfter(ref, shell::Shown::regionSettings);
    if (!uid)
        co_return std::nullopt;
    // Watched before the wait, so that a change of gateway (live or demo) reloads the settings.
    std::shared_ptr<FilePropertyStore> store = ref.watch(filePropertyStoreProvider);
    std::shared_ptr<DriveGateway> drive = ref.watch(driveGatewayProvider);
    const std::optional<AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspaceProvider);
    if (!workspace)
        co_return std::nullopt;
    DriveSettings settings(std::move(store), std::move(drive));
    // Both ids come from the workspace, so readRegionConfig has its primary file and makes no
    // search; that is why no scope is passed above.
    co_return co_await settings.readRegionConfig(workspace->spreadsheetId,
                                                 workspace->referenceListsSpreadsheetId);
}

QCoro::Task<std::optional<shell::RegionConfig>> fixedDemoConfig(state::Ref)
{
    co_return std::optional<shell::RegionConfig>(demoRegionConfig());
}

} // namespace

// Demo values: day-month-year dates, a year starting in July (month 7) and 10 percent tax already
// included in prices.
shell::RegionConfig demoRegionConfig()
{
    shell::RegionConfig config;
    config.businessName = QString();
    config.dateFormatPreference = shell::DateFormatPreference::dayMonthYear;
    config.financialYearStartMonth = 7;
    config.currencySymbol = QStringLiteral("$");
    config.taxName = QStringLiteral("Tax");
    config.taxInclusive = true;
    config.defaultTaxRatePercent = 10.0;
    config.businessNumberLabel = QString();
    return config;
}

std::vector<state::Override> demoSettingsOverrides()
{
    std::vector<state::Override> overrides;
    overrides.push_back(shell::regionConfigProvider.overrideWith(fixedDemoConfig));
    return overrides;
}

} // namespace workspace

namespace shell {

// Defined in the shell namespace, where code such as saveRegionConfigWith reads it, while the
// loader stays in workspace. With noRetry a failed load is not repeated by itself.
const state::FutureProvider<std::optional<RegionConfig>> regionConfigProvider(
    workspace::loadRegionConfig, QStringLiteral("regionConfig"), state::noRetry);

} // namespace shell
