#pragma once

// The app-wide cashbook services: one instance of each over the current gateways (the demo pair
// while demo mode is on, otherwise the live one), built at first use and rebuilt only when the
// gateways change. Every screen and save flow reads them here, so they share one instance:
// overlapping first saves into a new financial year share one creation of its tab only when
// they go through the same CashbookService.

#include "workspace/cashbook/BusinessUseService.h"
#include "workspace/cashbook/CashbookService.h"
#include "workspace/cashbook/CategoryService.h"

#include <state/Providers.h>

#include <memory>

namespace workspace {

// The cashbook (year tabs, appends with their lost-answer recovery, reading a year), reading
// the regional settings through the workspace's one reader.
extern const state::Provider<std::shared_ptr<CashbookService>> cashbookServiceProvider;

// The Categories list of Reference Lists (the visible column order of new year tabs).
extern const state::Provider<std::shared_ptr<CategoryService>> categoryServiceProvider;

// The "Business %" tab of Reference Lists.
extern const state::Provider<std::shared_ptr<BusinessUseService>> businessUseServiceProvider;

// The default business-use percentages of the current workspace (empty without one).
extern const state::FutureProvider<BusinessPercentages> businessUsePercentagesProvider;
// The column order of the Categories list with the built-in columns ensured (empty without a
// workspace).
extern const state::FutureProvider<QStringList> categoryColumnOrderProvider;

} // namespace workspace
