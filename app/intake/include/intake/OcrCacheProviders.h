#pragma once

// The app-wide OCR cache: this device's store for the run, and the service over it and the
// app's Drive gateway.

#include "intake/LocalOcrCacheStore.h"
#include "intake/OcrCacheService.h"

#include <state/Providers.h>

#include <memory>

namespace intake {

// This device's "ocr_cache" folder, one store for the run (it keeps its folder lookup).
extern const state::Provider<std::shared_ptr<LocalOcrCacheStore>> localOcrCacheStoreProvider;

// The OCR cache service over the app's Drive gateway: the demo Drive while demo mode is on,
// otherwise the live one; rebuilt when the gateway changes, always over the one local store.
extern const state::Provider<std::shared_ptr<OcrCacheService>> ocrCacheServiceProvider;

} // namespace intake
