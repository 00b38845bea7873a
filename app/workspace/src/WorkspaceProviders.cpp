/*
 * Wires the workspace code together as providers that build on one another. gatewaysProvider picks
 * the demo gateways in demo mode and the live ones otherwise, and the drive, spreadsheet and
 * property providers each hand out one member of that pair, so all three come from the same side.
 * The workspace service is built on the live pair directly, and workspaceProvider loads the
 * signed-in account's workspace through it.
 */
#include "workspace/WorkspaceProviders.h"

#include "workspace/RestDriveGateway.h"
#include "workspace/RestSpreadsheetGateway.h"
#include "workspace/WorkspaceService.h"
#include "workspace/settings/DrivePropertyStore.h"

#include <shell/AppProviders.h>
#include <shell/AuthConfig.h>
#include <shell/CloudActiveWorkspaceStore.h>
#include <shell/LocalUsedWorkspaceFolders.h>

#include <memory>

namespace workspace {

namespace {

// An empty URL counts as not configured, and the client's own default root is used instead.
QString rootText(const QUrl &url, const char *fallback)
{
    const QString text = url.toString();
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// Files and their properties both go to the Drive API and so share one root, while Sheets has its
// own. All three gateways use the same transport.
GatewayPair makeLiveGateways(std::shared_ptr<http::HttpTransport> transport)
{
    const shell::AuthConfig config = shell::AuthConfig::fromBuild();
    const QString driveRoot =
        rootText(config.googleApiRoot, googleapis::DriveClient::kDefaultRoot);
    const QString sheetsRoot =
        rootText(config.sheetsApiRoot, googleapis::SheetsClient::kDefaultRoot);
    GatewayPair pair;
    pair.drive = std::make_shared<RestDriveGateway>(transport, driveRoot);
    pair.spreadsheets = std::make_shared<RestSpreadsheetGateway>(transport, sheetsRoot);
    pair.properties = std::make_shared<DrivePropertyStore>(transport, driveRoot);
    return pair;
}

// The demo check comes first and the account check second, so the service with its live gateways
// is not asked for until a real account is signed in. Demo mode and a missing account both give an
// empty result, the same answer as an account for which no workspace is found.
QCoro::Task<std::optional<AppWorkspace>> loadWorkspaceOfAccount(state::Ref ref)
{
    if (ref.watch(shell::demoModeProvider))
        co_return std::nullopt;
    const std::optional<QString> uid = ref.watch(shell::signedInUserId);
    if (!uid)
        co_return std::nullopt;
    const std::shared_ptr<WorkspaceService> service = ref.watch(workspaceServiceProvider);
    co_return co_await service->loadWorkspace(*uid);
}

// Holds the store for as long as the clear runs.
QCoro::Task<void> clearRecord(std::shared_ptr<shell::ActiveWorkspaceStore> store,
                              QString accountId)
{
    co_await store->clear(accountId);
}

} // namespace

const state::Provider<GatewayPair> liveGatewaysProvider(
    [](state::Ref &ref) {
        std::shared_ptr<http::HttpTransport> transport =
            ref.watch(shell::authorisedHttpClientProvider);
        return makeLiveGateways(std::move(transport));
    },
    QStringLiteral("liveGateways"));

const state::Provider<std::optional<DemoGateways>> demoGatewaysProvider(
    [](state::Ref &ref) -> std::optional<DemoGateways> {
        if (!ref.watch(shell::demoModeProvider))
            return std::nullopt;
        return DemoGateways::create();
    },
    QStringLiteral("demoGateways"));

const state::Provider<GatewayPair> gatewaysProvider(
    [](state::Ref &ref) {
        const std::optional<DemoGateways> demo = ref.watch(demoGatewaysProvider);
        if (demo)
            return demo->pair();
        // Reached only when there are no demo gateways, so demo mode does not request the live
        // pair here.
        return ref.watch(liveGatewaysProvider);
    },
    QStringLiteral("gateways"));

const state::Provider<std::shared_ptr<DriveGateway>> driveGatewayProvider(
    [](state::Ref &ref) { return ref.watch(gatewaysProvider).drive; },
    QStringLiteral("driveGateway"));

const state::Provider<std::shared_ptr<SpreadsheetGateway>> spreadsheetGatewayProvider(
    [](state::Ref &ref) { return ref.watch(gatewaysProvider).spreadsheets; },
    QStringLiteral("spreadsheetGateway"));

const state::Provider<std::shared_ptr<FilePropertyStore>> filePropertyStoreProvider(
    [](state::Ref &ref) { return ref.watch(gatewaysProvider).properties; },
    QStringLiteral("filePropertyStore"));

const state::Provider<std::shared_ptr<shell::ActiveWorkspaceStore>> activeWorkspaceStoreProvider(
    [](state::Ref &) -> std::shared_ptr<shell::ActiveWorkspaceStore> {
        return std::make_shared<shell::CloudActiveWorkspaceStore>();
    },
    QStringLiteral("activeWorkspaceStore"));

const state::Provider<std::shared_ptr<shell::UsedWorkspaceFolders>> usedWorkspaceFoldersProvider(
    [](state::Ref &) -> std::shared_ptr<shell::UsedWorkspaceFolders> {
        return std::make_shared<shell::LocalUsedWorkspaceFolders>();
    },
    QStringLiteral("usedWorkspaceFolders"));

const state::Provider<std::shared_ptr<WorkspaceService>> workspaceServiceProvider(
    [](state::Ref &ref) {
        return std::make_shared<WorkspaceService>(ref.watch(liveGatewaysProvider),
                                                  ref.watch(activeWorkspaceStoreProvider),
                                                  ref.watch(usedWorkspaceFoldersProvider));
    },
    QStringLiteral("workspaceService"));

const state::FutureProvider<std::optional<AppWorkspace>> workspaceProvider(
    loadWorkspaceOfAccount, QStringLiteral("workspace"), state::noRetry);

const state::Provider<ClearActiveWorkspace> clearActiveWorkspaceProvider(
    [](state::Ref &ref) -> ClearActiveWorkspace {
        std::shared_ptr<shell::ActiveWorkspaceStore> store =
            ref.watch(activeWorkspaceStoreProvider);
        // The lambda is deliberately not a coroutine itself: a coroutine lambda would read store
        // from its closure, which may be destroyed while the coroutine is suspended. clearRecord
        // takes both values as parameters, which live in its own frame.
        return [store](QString accountId) { return clearRecord(store, std::move(accountId)); };
    },
    QStringLiteral("clearActiveWorkspace"));

} // namespace workspace
