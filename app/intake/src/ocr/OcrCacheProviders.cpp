/*
 * Registers how the OCR cache objects and the engine setup are built: the cache service is made
 * from the watched Drive gateway and local store, and the engine setup gets a cloud call wrapped
 * around the watched cloud function client.
 */
#include "intake/ocr/OcrCacheProviders.h"

#include <shell/AppProviders.h>
#include <workspace/WorkspaceProviders.h>

namespace intake {

const state::Provider<std::shared_ptr<LocalOcrCacheStore>>
    localOcrCacheStoreProvider([](state::Ref &) { return std::make_shared<LocalOcrCacheStore>(); },
                               QStringLiteral("localOcrCacheStore"));

const state::Provider<std::shared_ptr<OcrCacheService>> ocrCacheServiceProvider(
    [](state::Ref &ref) {
        std::shared_ptr<workspace::DriveGateway> drive = ref.watch(workspace::driveGatewayProvider);
        std::shared_ptr<LocalOcrCacheStore> local = ref.watch(localOcrCacheStoreProvider);
        // The service keeps a reference to the gateway, so the holder keeps the gateway.
        auto *service = new OcrCacheService(*drive, std::move(local));
        // The gateway pointer captured by the deleter is released only after the service is
        // deleted, so the service's reference stays valid through its destructor.
        return std::shared_ptr<OcrCacheService>(service, [drive](OcrCacheService *s) { delete s; });
    },
    QStringLiteral("ocrCacheService"));

const state::Provider<OcrEngineSetup> ocrEngineSetupProvider(
    [](state::Ref &ref) {
        OcrEngineSetup setup;
        setup.cloudCall = cloudOcrFunctionCall(ref.watch(shell::cloudFunctionClientProvider),
                                               setup.timings.cloudRequestBound);
        return setup;
    },
    QStringLiteral("ocrEngineSetup"));

} // namespace intake
