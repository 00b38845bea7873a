/*
 * Provides the merchant detection settings as shared state: one provider builds the service on the
 * current spreadsheet gateway, and a future provider loads the settings through it from the
 * workspace's reference lists spreadsheet. Both follow what they watch, so a new gateway or
 * workspace leads to a fresh load.
 */
#include "intake/assistant/MerchantDetectionProviders.h"

#include <workspace/WorkspaceProviders.h>

namespace intake {

namespace {

QCoro::Task<MerchantDetectionSettings> loadSettings(state::Ref ref)
{
    // Watched before the wait, so that a change of gateway reloads the settings.
    std::shared_ptr<MerchantDetectionSettingsService> service =
        ref.watch(merchantDetectionSettingsServiceProvider);
    const std::optional<workspace::AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspace::workspaceProvider);
    // Without a workspace there is no spreadsheet to read, so the built-in defaults apply.
    if (!workspace)
        co_return defaultMerchantDetectionSettings();
    co_return co_await service->load(workspace->referenceListsSpreadsheetId);
}

} // namespace

const state::Provider<std::shared_ptr<MerchantDetectionSettingsService>>
    merchantDetectionSettingsServiceProvider(
        [](state::Ref &ref) {
            return std::make_shared<MerchantDetectionSettingsService>(
                ref.watch(workspace::spreadsheetGatewayProvider));
        },
        QStringLiteral("merchantDetectionSettingsService"));

const state::FutureProvider<MerchantDetectionSettings> merchantDetectionSettingsProvider(
    loadSettings, QStringLiteral("merchantDetectionSettings"), state::noRetry);

} // namespace intake
