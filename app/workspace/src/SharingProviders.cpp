/*
 * Provides whether the processed receipts folder is shared with anyone, by finding its id in the
 * current workspace and asking Drive.
 */
#include "workspace/SharingProviders.h"

#include "workspace/DriveGateway.h"
#include "workspace/WorkspaceProviders.h"

namespace workspace {

const state::FutureProvider<bool> processedReceiptsSharedProvider(
    [](state::Ref ref) -> QCoro::Task<bool> {
        std::shared_ptr<DriveGateway> drive = ref.watch(driveGatewayProvider);
        const std::optional<AppWorkspace> ws = co_await state::watchFuture(ref, workspaceProvider);
        // With no workspace, or no such folder in it, the answer is false and Drive is not asked.
        if (!ws || !ws->subfolderIds.contains(kProcessedReceiptsFolder))
            co_return false;
        const bool shared =
            co_await drive->isSharedWithAnyone(ws->subfolderIds.value(kProcessedReceiptsFolder));
        co_return shared;
    },
    QStringLiteral("processedReceiptsShared"));

} // namespace workspace
