#pragma once

// The workspace's reference lists as the screens read them: merchants, categories and units of
// the Reference Lists spreadsheet, served from this device's cache first.

#include "workspace/ReferenceListsService.h"
#include "workspace/UnitsService.h"

#include <shell/caches/ReferenceLists.h>

#include <QStringList>

#include <state/Providers.h>

#include <memory>

namespace workspace {

// One units service over the app's spreadsheet gateway (the demo's while demo mode is on).
extern const state::Provider<std::shared_ptr<UnitsService>> unitsServiceProvider;

// The current workspace's lists: three empty lists without a workspace; otherwise the cached
// entry of its Reference Lists spreadsheet at once (refreshed once per run in the background,
// after which this reloads), or the spreadsheet's lists, which are then cached. Reloads when
// the workspace or the spreadsheet gateway changes, and when invalidated.
extern const state::FutureProvider<shell::ReferenceLists> referenceListsProvider;

// The unit names of referenceListsProvider.
extern const state::FutureProvider<QStringList> unitNamesProvider;
// Its categories (sheet order, no reserved names).
extern const state::FutureProvider<QStringList> categoryNamesProvider;

// The app's one service for changing the lists, over the app's spreadsheet gateway (the demo's
// while demo mode is on). A change ends by invalidating referenceListsProvider (or the
// merchant's savedItemsProvider).
extern const state::Provider<std::shared_ptr<ReferenceListsService>> referenceListsServiceProvider;

// The items saved against one merchant (the key as typed): sorted, read from the spreadsheet;
// empty without a workspace or for a blank merchant.
extern const state::Family<state::FutureProvider<QStringList>, QString> savedItemsProvider;

// The merchant names of referenceListsProvider (the "MerchantList" tab), as the OCR extraction
// and the receipt form match them. Declared here once for every reader.
extern const state::FutureProvider<QStringList> knownMerchantNamesProvider;
// The same provider under the name the settings screens use: sorted, names as stored.
inline const state::FutureProvider<QStringList> &merchantNamesProvider = knownMerchantNamesProvider;

} // namespace workspace
