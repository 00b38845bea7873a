/*
 * Builds the export service from the shared gateways and the app-wide cashbook, and loads the
 * export options stored for the current workspace. makeExport only wires objects together, while
 * loadOptions waits for the workspace and then reads its settings. With no workspace, or nothing
 * stored for it, the options fall back to CashbookExportOptions::defaults(), so a watcher gets a
 * usable value in both cases.
 */
#include "workspace/cashbook/CashbookExportProviders.h"

#include "workspace/WorkspaceProviders.h"
#include "workspace/cashbook/CashbookProviders.h"
#include "workspace/settings/DriveSettings.h"

#include <shell/AppProviders.h>
#include <shell/WriteRefresh.h>

namespace workspace {

namespace {

std::shared_ptr<CashbookExport> makeExport(state::Ref &ref)
{
    const GatewayPair pair = ref.watch(gatewaysProvider);
    std::shared_ptr<shell::auth::CloudAuth> auth = ref.watch(shell::cloudAuthProvider);
    // The app-wide cashbook, so an export and a save share one creation of a year's tab.
    std::shared_ptr<CashbookService> cashbook = ref.watch(cashbookServiceProvider);
    CashbookExport::Services services{pair.spreadsheets, pair.drive, pair.properties,
                                      std::move(cashbook)};
    // The service keeps the gateways its cashbook reader refers to.
    std::weak_ptr<shell::auth::CloudAuth> weakAuth = auth;
    // The callback holds the auth object weakly, so the export does not keep it alive. The user is
    // looked up on each call, so a change of user after the export was built shows in the name;
    // once the auth object is gone the answer is nullopt.
    return std::make_shared<CashbookExport>(std::move(services), [weakAuth] {
        const auto current = weakAuth.lock();
        return current ? shell::auth::currentUserDisplayName(current->currentUser()) : std::nullopt;
    });
}

QCoro::Task<CashbookExportOptions> loadOptions(state::Ref ref)
{
    std::shared_ptr<FilePropertyStore> store = ref.watch(filePropertyStoreProvider);
    std::shared_ptr<DriveGateway> drive = ref.watch(driveGatewayProvider);
    shell::readAgainAfter(ref, shell::Shown::exportOptions);
    const std::optional<AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspaceProvider);
    if (!workspace)
        co_return CashbookExportOptions::defaults();
    DriveSettings settings(std::move(store), std::move(drive),
                           WorkspaceScope{workspace->rootFolderId, {workspace->rootFolderId}});
    const std::optional<CashbookExportOptions> stored = co_await settings.readCashbookExportOptions(
        workspace->spreadsheetId, workspace->referenceListsSpreadsheetId);
    co_return stored.value_or(CashbookExportOptions::defaults());
}

} // namespace

const state::Provider<std::shared_ptr<CashbookExport>>
    cashbookExportProvider(makeExport, QStringLiteral("cashbookExport"));

const state::FutureProvider<CashbookExportOptions>
    cashbookExportOptionsProvider(loadOptions, QStringLiteral("cashbookExportOptions"),
                                  state::noRetry, state::Lifetime::whileWatched);

} // namespace workspace
