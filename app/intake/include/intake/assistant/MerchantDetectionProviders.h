#pragma once

// The merchant detection settings of the current workspace, and the service the settings
// screen saves through.

#include "intake/assistant/MerchantDetectionSettings.h"
#include "intake/assistant/MerchantDetectionSettingsService.h"

#include <state/Providers.h>

#include <memory>

namespace intake {

// The service over the app's spreadsheet gateway (the demo one while demo mode is on).
extern const state::Provider<std::shared_ptr<MerchantDetectionSettingsService>>
    merchantDetectionSettingsServiceProvider;

// The workspace's settings, loaded from its Reference Lists spreadsheet (the tab is made with
// the defaults when it is missing); the defaults, with nothing read, while there is no
// workspace. A failed load is its error state. A save invalidates it.
extern const state::FutureProvider<MerchantDetectionSettings> merchantDetectionSettingsProvider;

} // namespace intake
