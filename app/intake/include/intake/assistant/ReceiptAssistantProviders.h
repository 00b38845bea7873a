#pragma once

// The Receipt Assistant's stores and what the form reads of them, for the current workspace.
//
// Both lookups are empty without a workspace and while the assistant is off, and are rebuilt
// when the switch, the workspace or the spreadsheet gateway changes. After a save has learned
// (recordSave) the save flow refreshes the saved merchant's entry; a reset refreshes every entry.

#include "intake/assistant/ReceiptAssistantStores.h"

#include <state/Providers.h>

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace intake {

// The services over the app's spreadsheet gateway (the demo's while demo mode is on).
extern const state::Provider<std::shared_ptr<ItemCategoryDefaultsService>>
    itemCategoryDefaultsServiceProvider;
extern const state::Provider<std::shared_ptr<MerchantDefaultsService>>
    merchantDefaultsServiceProvider;

// Lower-cased item label -> its learned category (a later row of the same label wins).
using ItemCategoryDefaultsMap = QMap<QString, ItemCategoryDefault>;
extern const state::FutureProvider<ItemCategoryDefaultsMap> itemCategoryDefaultsLookup;

// The merchant's learned defaults, or none (also for a blank name). One cached entry per
// merchant: names that differ only in capitals or surrounding blanks share it.
class MerchantDefaultsLookup
{
public:
    using Entry = state::FutureProvider<std::optional<MerchantDefaults>>;
    const Entry &operator()(const QString &merchant) const;
    // The key an entry is kept under: the name trimmed and lower-cased.
    static QString keyOf(const QString &merchant);
};
extern const MerchantDefaultsLookup merchantDefaultsLookup;

// Bumped by refreshAllMerchantDefaults; every merchantDefaultsLookup entry watches it.
extern const state::StateProvider<int> merchantDefaultsRevisionProvider;

// After a save learned: the merchant's entry (and the item categories) load afresh.
void refreshAfterSave(state::ProviderContainer &container, const QString &merchant);
// After a reset: every merchantDefaultsLookup entry loads afresh.
void refreshAllMerchantDefaults(state::ProviderContainer &container);

} // namespace intake
