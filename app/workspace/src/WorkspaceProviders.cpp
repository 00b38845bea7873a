#include "workspace/WorkspaceProviders.h"

#include <shell/AppProviders.h>

namespace workspace {

namespace {

QCoro::Task<std::optional<AppWorkspace>> loadWorkspaceOfAccount(state::Ref ref)
{
    // Watched as the real load will watch them: a change of either reloads the workspace.
    (void)ref.watch(shell::demoModeProvider);
    (void)ref.watch(shell::signedInUserId);
    co_return std::nullopt;
}

QCoro::Task<void> nothingRecorded(QString)
{
    co_return;
}

} // namespace

const state::FutureProvider<std::optional<AppWorkspace>> workspaceProvider(
    loadWorkspaceOfAccount, QStringLiteral("workspace"));

const state::Provider<ClearActiveWorkspace> clearActiveWorkspaceProvider(
    [](state::Ref &) -> ClearActiveWorkspace { return nothingRecorded; },
    QStringLiteral("clearActiveWorkspace"));

} // namespace workspace
