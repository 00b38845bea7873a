#pragma once

// Every record of the workspace's "Invoices" tab, quotes and invoices alike, in sheet order. An
// app-wide cached value: whatever writes the tab invalidates it, and every screen watching it
// (the home's invoice badges among them) reloads.

#include "invoicing/records/InvoiceRecord.h"

#include <state/Providers.h>
#include <workspace/CellValue.h>

#include <QList>

namespace invoicing {

// The records of the tab's rows below the header; rows that are not records are skipped.
QList<InvoiceRecord> invoicesFromRows(const workspace::CellRows &rows);

// Empty without a workspace, otherwise InvoiceRepository::readAll of its ledger.
extern const state::FutureProvider<QList<InvoiceRecord>> invoiceListProvider;

} // namespace invoicing
