/*
 * Reads the invoices tab of the current workspace's spreadsheet and publishes it as a provider of
 * records. The loader waits for the workspace, fetches the rows and passes them to a plain
 * conversion function that does no I/O of its own.
 */
#include "invoicing/InvoiceListProvider.h"

#include <workspace/WorkspaceProviders.h>
#include <workspace/WorkspaceService.h>

#include <stdexcept>

namespace invoicing {

namespace {

QVariant toVariant(const workspace::CellValue &cell)
{
    switch (cell.kind()) {
    case workspace::CellValue::Kind::Number:
        return cell.toNumber();
    case workspace::CellValue::Kind::Boolean:
        return cell.toBool();
    // An empty cell becomes a valid variant holding an empty string, so it keeps its place in the
    // row and later columns do not shift.
    case workspace::CellValue::Kind::Empty:
        return QString();
    default:
        return cell.toText();
    }
}

QCoro::Task<QList<InvoiceRecord>> loadInvoices(state::Ref ref)
{
    std::shared_ptr<workspace::SpreadsheetGateway> sheets =
        ref.watch(workspace::spreadsheetGatewayProvider);
    const std::optional<workspace::AppWorkspace> ws =
        co_await state::watchFuture(ref, workspace::workspaceProvider);
    // Without a workspace or spreadsheet id the result is an empty list, not an error, and no read
    // is made.
    if (!ws || ws->spreadsheetId.isEmpty())
        co_return QList<InvoiceRecord>();
    // The range starts at row 2, so row 1 is never read, and spans 27 columns, A to AA.
    const workspace::CellRows rows = co_await sheets->readRange(
        QStringLiteral("A2:AA"), ws->spreadsheetId, workspace::workspacenames::kInvoicesTab);
    co_return invoicesFromRows(rows);
}

} // namespace

QList<InvoiceRecord> invoicesFromRows(const workspace::CellRows &rows)
{
    QList<InvoiceRecord> records;
    for (const workspace::CellRow &row : rows) {
        QVariantList cells;
        cells.reserve(row.size());
        for (const workspace::CellValue &cell : row)
            cells.append(toVariant(cell));
        // A row the tab cannot hold as a record (a time stamp out of range) is left out rather
        // than hiding every other invoice.
        try {
            // An empty result also skips the row, so a record's index need not match its sheet
            // row. Other exceptions end the whole conversion.
            if (auto record = InvoiceRecord::fromRow(cells))
                records.append(*record);
        } catch (const std::range_error &) {
        }
    }
    return records;
}

const state::FutureProvider<QList<InvoiceRecord>>
    invoiceListProvider(loadInvoices, QStringLiteral("invoiceList"));

} // namespace invoicing
