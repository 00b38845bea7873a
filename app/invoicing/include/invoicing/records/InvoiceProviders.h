#pragma once

// The app-wide invoicing services and shared lists. Each service is built over the current
// spreadsheet gateway (the demo one while demo mode is on) and rebuilt only when it changes.

#include "invoicing/clients/ClientStore.h"
#include "invoicing/records/InvoiceListProvider.h"
#include "invoicing/records/InvoiceRepository.h"

#include <state/Providers.h>

#include <QList>

#include <memory>

namespace invoicing {

extern const state::Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider;
extern const state::Provider<std::shared_ptr<ClientStore>> clientStoreProvider;

// The saved clients of the workspace's Reference Lists spreadsheet, sorted by name lower-cased;
// empty without a workspace.
extern const state::FutureProvider<QList<ClientRecord>> clientListProvider;

} // namespace invoicing
