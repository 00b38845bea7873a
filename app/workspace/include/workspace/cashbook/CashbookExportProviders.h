#pragma once

// The app-wide holders of the cashbook export: the one service (over the live or the demo
// gateways) and the stored export options of the current workspace.

#include "workspace/cashbook/CashbookExport.h"
#include "workspace/settings/CashbookExportOptions.h"

#include <state/Providers.h>

#include <memory>

namespace workspace {

// One CashbookExport for the run, made anew when the gateways change (demo mode on or off).
// Row 3 of a business without a name shows the signed-in user's display name.
extern const state::Provider<std::shared_ptr<CashbookExport>> cashbookExportProvider;

// The options of the current workspace: those stored on Reference Lists (moved over from the
// cashbook when only it has them); the defaults when there is no workspace or nothing stored.
extern const state::FutureProvider<CashbookExportOptions> cashbookExportOptionsProvider;

} // namespace workspace
