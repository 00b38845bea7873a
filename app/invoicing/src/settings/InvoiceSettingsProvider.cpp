/*
 * Loads the invoice settings for the signed-in user's workspace and publishes them as a future
 * provider. A missing user, workspace or property store gives an empty optional rather than an
 * error, so readers can tell "nothing to show" from a failed load.
 */
#include "invoicing/settings/InvoiceSettingsProvider.h"

#include <shell/AppProviders.h>
#include <workspace/WorkspaceProviders.h>

namespace invoicing {

namespace {

QCoro::Task<std::optional<InvoiceSettings>> loadForWorkspace(state::Ref ref)
{
    const std::optional<QString> uid = ref.watch(shell::signedInUserId);
    if (!uid)
        co_return std::nullopt;
    // Watched before the wait, so that a change of gateways (live or demo) reloads the settings.
    std::shared_ptr<workspace::FilePropertyStore> store =
        ref.watch(workspace::filePropertyStoreProvider);
    const std::optional<workspace::AppWorkspace> ws =
        co_await state::watchFuture(ref, workspace::workspaceProvider);
    if (!ws || !store)
        co_return std::nullopt;
    // The settings screen saves under the reference lists spreadsheet, while loading is handed
    // both ids.
    co_return co_await loadInvoiceSettings(*store, ws->spreadsheetId,
                                           ws->referenceListsSpreadsheetId);
}

} // namespace

const state::FutureProvider<std::optional<InvoiceSettings>> invoiceSettingsProvider(
    loadForWorkspace, QStringLiteral("invoiceSettings"));

} // namespace invoicing
