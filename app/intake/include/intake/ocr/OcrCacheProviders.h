#pragma once

// The app-wide OCR pieces: this device's cache store for the run, the cache service over it and
// the app's Drive gateway, and the engine set-up a page loop reads pages with.

#include "intake/ocr/LocalOcrCacheStore.h"
#include "intake/ocr/OcrCacheService.h"
#include "intake/ocr/OcrPageLoop.h"

#include <state/Providers.h>

#include <memory>

namespace intake {

// This device's "ocr_cache" folder, one store for the run (it keeps its folder lookup).
extern const state::Provider<std::shared_ptr<LocalOcrCacheStore>> localOcrCacheStoreProvider;

// The OCR cache service over the app's Drive gateway: the demo Drive while demo mode is on,
// otherwise the live one; rebuilt when the gateway changes, always over the one local store.
extern const state::Provider<std::shared_ptr<OcrCacheService>> ocrCacheServiceProvider;

// The engines of the app's page loops: the cloud function client's "runCloudVisionOcr" bounded
// in its transport by OcrTimings::cloudRequestBound, the local program where the build or the
// package put it, the diagnostics log; default timings.
extern const state::Provider<OcrEngineSetup> ocrEngineSetupProvider;

} // namespace intake
