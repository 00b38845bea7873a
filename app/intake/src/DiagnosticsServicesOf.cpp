#include "intake/DiagnosticsServicesOf.h"

#include "intake/ocr/OcrCacheProviders.h"

#include <state/Providers.h>
#include <workspace/WorkspaceProviders.h>

namespace intake {

namespace {

// The workspace's OCR cache folder once the workspace has loaded; none without a workspace.
QCoro::Task<std::optional<QString>> ocrCacheFolderOfWorkspace(state::ProviderContainer *container)
{
    const std::optional<workspace::AppWorkspace> ws =
        co_await state::future(*container, workspace::workspaceProvider);
    if (!ws)
        co_return std::nullopt;
    QString folder = ws->ocrCacheFolderId;
    co_return folder;
}

// The service is taken when the clear starts (the demo Drive in demo mode) and held until it ends.
QCoro::Task<int> clearOcrCacheWith(std::shared_ptr<OcrCacheService> service,
                                   QString ocrCacheFolderId)
{
    co_return co_await service->clearAll(std::move(ocrCacheFolderId));
}

} // namespace

shell::DiagnosticsServices diagnosticsServicesOf(state::ProviderContainer &container)
{
    state::ProviderContainer *c = &container;
    shell::DiagnosticsServices services = shell::DiagnosticsServices::program();
    services.ocrCacheFolderId = [c]() { return ocrCacheFolderOfWorkspace(c); };
    services.clearOcrCache = [c](QString folderId) {
        return clearOcrCacheWith(c->read(ocrCacheServiceProvider), std::move(folderId));
    };
    return services;
}

} // namespace intake
