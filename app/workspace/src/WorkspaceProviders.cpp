#include "workspace/WorkspaceProviders.h"

#include <shell/AppProviders.h>
#include <shell/CloudActiveWorkspaceStore.h>

#include <memory>

namespace workspace {

namespace {

QCoro::Task<std::optional<AppWorkspace>> loadWorkspaceOfAccount(state::Ref ref)
{
    // Watched as the real load will watch them: a change of either reloads the workspace.
    (void)ref.watch(shell::demoModeProvider);
    (void)ref.watch(shell::signedInUserId);
    co_return std::nullopt;
}

QCoro::Task<void> clearRecord(std::shared_ptr<shell::ActiveWorkspaceStore> store,
                              QString accountId)
{
    co_await store->clear(accountId);
}

} // namespace

const state::FutureProvider<std::optional<AppWorkspace>> workspaceProvider(
    loadWorkspaceOfAccount, QStringLiteral("workspace"));

const state::Provider<ClearActiveWorkspace> clearActiveWorkspaceProvider(
    [](state::Ref &) -> ClearActiveWorkspace {
        std::shared_ptr<shell::ActiveWorkspaceStore> store =
            std::make_shared<shell::CloudActiveWorkspaceStore>();
        return [store](QString accountId) { return clearRecord(store, accountId); };
    },
    QStringLiteral("clearActiveWorkspace"));

} // namespace workspace
