/*
 * Supplies the invoice and client lists as asynchronous providers. Each list loader watches its
 * repository or store, which is built on the spreadsheet gateway, then waits for the workspace to
 * learn which spreadsheet to read. A change in what they watch therefore leads to a new read.
 */
#include "invoicing/records/InvoiceProviders.h"

#include <shell/WriteRefresh.h>
#include <workspace/WorkspaceProviders.h>

namespace invoicing {

namespace {

QCoro::Task<QList<InvoiceRecord>> loadInvoices(state::Ref ref)
{
    // Watched before the wait, so that a change of gateways (live or demo) reloads the list.
    std::shared_ptr<InvoiceRepository> repository = ref.watch(invoiceRepositoryProvider);
    shell::readAgainAfter(ref, shell::Shown::invoices);
    const std::optional<workspace::AppWorkspace> ws =
        co_await state::watchFuture(ref, workspace::workspaceProvider);
    // No workspace, or one without a spreadsheet, gives an empty list instead of an error, and
    // nothing is read.
    if (!ws || ws->spreadsheetId.isEmpty())
        co_return QList<InvoiceRecord>();
    co_return co_await repository->readAll(ws->spreadsheetId);
}

QCoro::Task<QList<ClientRecord>> loadClients(state::Ref ref)
{
    std::shared_ptr<ClientStore> store = ref.watch(clientStoreProvider);
    const std::optional<workspace::AppWorkspace> ws =
        co_await state::watchFuture(ref, workspace::workspaceProvider);
    // Clients come from the reference lists' spreadsheet, not the one holding the invoices, so one
    // list can be empty for want of an id while the other loads.
    if (!ws || ws->referenceListsSpreadsheetId.isEmpty())
        co_return QList<ClientRecord>();
    co_return sortedClients(co_await store->readAll(ws->referenceListsSpreadsheetId));
}

} // namespace

// Rows that fromRow rejects are dropped, so a position in this list is not a row position in the
// sheet. Code that needs the row has to search the cells, as InvoiceRepository::findRow does.
QList<InvoiceRecord> invoicesFromRows(const workspace::CellRows &rows)
{
    QList<InvoiceRecord> records;
    for (const workspace::CellRow &row : rows)
        if (std::optional<InvoiceRecord> record = InvoiceRecord::fromRow(variantCells(row)))
            records.append(std::move(*record));
    return records;
}

const state::Provider<std::shared_ptr<InvoiceRepository>> invoiceRepositoryProvider(
    [](state::Ref &ref) {
        return std::make_shared<InvoiceRepository>(
            ref.watch(workspace::spreadsheetGatewayProvider));
    },
    QStringLiteral("invoiceRepository"));

const state::Provider<std::shared_ptr<ClientStore>> clientStoreProvider(
    [](state::Ref &ref) {
        return std::make_shared<ClientStore>(ref.watch(workspace::spreadsheetGatewayProvider));
    },
    QStringLiteral("clientStore"));

const state::FutureProvider<QList<InvoiceRecord>>
    invoiceListProvider(loadInvoices, QStringLiteral("invoiceList"), state::Lifetime::whileWatched);

const state::FutureProvider<QList<ClientRecord>>
    clientListProvider(loadClients, QStringLiteral("clientList"), state::Lifetime::whileWatched);

} // namespace invoicing
