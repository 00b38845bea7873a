#pragma once

#include "invoicing/settings/InvoiceSettings.h"

#include <state/Providers.h>

#include <optional>

namespace invoicing {

// The invoicing settings of the signed-in account's workspace, or none (nobody signed in, no
// workspace, nothing stored). Recomputed when the user or the workspace changes; savers
// invalidate it after writing.
extern const state::FutureProvider<std::optional<InvoiceSettings>> invoiceSettingsProvider;

} // namespace invoicing
