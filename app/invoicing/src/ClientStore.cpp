/*
 * Keeps the client list as rows of one spreadsheet tab, below a header row, and reads, saves and
 * deletes clients there by name. Reading, saving and deleting first make sure that the tab and its
 * header exist and then read the rows afresh, so a row's position is worked out for each write and
 * not kept between calls. Positions count from 0 in a list of rows, while the data starts at sheet
 * row 2, so the methods add an offset before they write or delete.
 */
#include "invoicing/ClientStore.h"

#include "invoicing/InvoiceRecord.h"
#include "invoicing/InvoiceRepository.h"

#include <shell/Errors.h>

#include <algorithm>

namespace invoicing {

namespace {

using workspace::CellRow;
using workspace::CellRows;

// The first row whose first cell, lower-cased, equals the name trimmed and lower-cased.
int rowOfName(const CellRows &rows, const QString &name)
{
    const QString wanted = name.trimmed().toLower();
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].isEmpty() && rows[i].first().toText().toLower() == wanted)
            return i;
    return -1;
}

// Decodes the stored row and encodes it again, so that it has the same form as the toRow() it is
// compared with. A row that does not decode gives an empty list, just as a missing row does.
QStringList rowForCheck(const CellRow &row)
{
    const std::optional<ClientRecord> decoded = ClientRecord::fromRow(variantCells(row));
    return decoded ? decoded->toRow() : QStringList();
}

} // namespace

ClientStore::ClientStore(std::shared_ptr<workspace::SpreadsheetGateway> sheets)
    : m_sheets(std::move(sheets))
{
}

QCoro::Task<void> ClientStore::ensureHeader(QString spreadsheetId)
{
    workspace::TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
    co_await m_sheets->ensureTabWithHeader(std::move(tabs), workspace::textRow(clientsHeader()),
                                           std::move(spreadsheetId), kClientsTab);
}

QCoro::Task<QList<ClientRecord>> ClientStore::readAll(QString spreadsheetId)
{
    co_await ensureHeader(spreadsheetId);
    const CellRows rows =
        co_await m_sheets->readRange(QStringLiteral("A2:I"), spreadsheetId, kClientsTab);
    QList<ClientRecord> clients;
    for (const CellRow &row : rows)
        if (std::optional<ClientRecord> client = ClientRecord::fromRow(variantCells(row)))
            clients.append(std::move(*client));
    co_return clients;
}

QCoro::Task<void> ClientStore::upsert(QString spreadsheetId, ClientRecord client,
                                      std::optional<ClientRecord> opened)
{
    const ClientRecord saved = client.trimmed();
    // Rows are found by name, so a client without one could not be found again; nothing is
    // written.
    if (saved.name.isEmpty())
        co_return;
    co_await ensureHeader(spreadsheetId);
    const CellRows rows =
        co_await m_sheets->readRange(QStringLiteral("A2:I"), spreadsheetId, kClientsTab);
    const int sameName = rowOfName(rows, saved.name);
    if (!opened) {
        // Without an opened record the name alone decides. Index 0 is sheet row 2, so a match at
        // index 3 is written to row 5.
        if (sameName < 0)
            co_await m_sheets->appendRow(saved.toCells(), spreadsheetId, kClientsTab,
                                         QStringLiteral("A1"));
        else
            co_await m_sheets->writeRow(saved.toCells(), sameName + 2, spreadsheetId, kClientsTab);
        co_return;
    }
    const int target = rowOfName(rows, opened->name);
    // The write below uses target without testing it again and so relies on this check to refuse a
    // missing row: -1 + 2 would be row 1, the header.
    checkRowUnchanged(target < 0 ? QStringList() : rowForCheck(rows[target]),
                      QStringLiteral("This client"), opened->toRow());
    // A rename may not take another client's name. Finding the client's own row is fine, as when
    // only the case of the name changes.
    if (sameName >= 0 && sameName != target)
        throw shell::StateError(QStringLiteral("A client named \"") + saved.name +
                                QStringLiteral("\" already exists."));
    co_await m_sheets->writeRow(saved.toCells(), target + 2, spreadsheetId, kClientsTab);
}

QCoro::Task<void> ClientStore::deleteByName(QString spreadsheetId, QString name)
{
    co_await ensureHeader(spreadsheetId);
    const workspace::TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
    const std::optional<qint64> sheetId = workspace::findTabId(tabs, kClientsTab);
    if (!sheetId)
        co_return;
    const CellRows names =
        co_await m_sheets->readRange(QStringLiteral("A2:A"), spreadsheetId, kClientsTab);
    const int index = rowOfName(names, name);
    if (index < 0)
        co_return;
    QList<workspace::DimensionRequest> ops;
    // Here rows count from 0 with the header included, so index 0 of the names is row 1, and not 2
    // as for writeRow().
    ops.append(
        workspace::DeleteDimensionRequest{*sheetId, workspace::SheetDimension::rows, index + 1});
    co_await m_sheets->applyDimensionOps(std::move(ops), std::move(spreadsheetId));
}

QList<ClientRecord> sortedClients(QList<ClientRecord> clients)
{
    // Names that differ only in case keep the order they had in the sheet.
    std::stable_sort(clients.begin(), clients.end(),
                     [](const ClientRecord &a, const ClientRecord &b) {
                         return a.name.toLower() < b.name.toLower();
                     });
    return clients;
}

} // namespace invoicing
