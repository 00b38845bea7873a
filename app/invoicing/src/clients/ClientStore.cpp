#include "invoicing/clients/ClientStore.h"

#include "invoicing/records/InvoiceRecord.h"
#include "invoicing/records/InvoiceRepository.h"
#include "records/RowWrites.h"

#include <shell/DiagnosticsLog.h>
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

bool isBlank(const CellRow &row)
{
    return std::all_of(row.begin(), row.end(),
                       [](const workspace::CellValue &c) { return c.toText().trimmed().isEmpty(); });
}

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
    if (saved.name.isEmpty())
        co_return;
    co_await ensureHeader(spreadsheetId);
    const CellRows withHeader =
        co_await m_sheets->readRange(QStringLiteral("A1:I"), spreadsheetId, kClientsTab);
    // A tab made while its header write was refused (or lost unseen) has an empty row 1: an
    // append would land there, where no reader of A2:I sees it. The header goes in first.
    if (withHeader.isEmpty() || isBlank(withHeader.first())) {
        shell::DiagnosticsLog::instance().append(
            QStringLiteral("Clients: the tab has no header — writing it"));
        co_await m_sheets->writeRow(workspace::textRow(clientsHeader()), 1, spreadsheetId,
                                    kClientsTab);
    }
    const CellRows rows = withHeader.mid(1);
    const int sameName = rowOfName(rows, saved.name);
    const int target = opened ? rowOfName(rows, opened->name) : sameName;
    // The client is stored as it is to be already (an earlier save, or rename, was written and
    // its answer lost): nothing to write, and no conflict either.
    if (sameName >= 0 && (target < 0 || target == sameName) &&
        rowForCheck(rows[sameName]) == saved.toRow())
        co_return;
    if (opened) {
        checkRowUnchanged(target < 0 ? QStringList() : rowForCheck(rows[target]),
                          QStringLiteral("This client"), opened->toRow());
        if (sameName >= 0 && sameName != target)
            throw shell::StateError(QStringLiteral("A client named \"") + saved.name +
                                    QStringLiteral("\" already exists."));
    }
    QCoro::Task<void> write =
        target < 0 ? m_sheets->appendRow(saved.toCells(), spreadsheetId, kClientsTab,
                                         QStringLiteral("A1"))
                   : m_sheets->writeRow(saved.toCells(), target + 2, spreadsheetId, kClientsTab);
    const std::exception_ptr lost = (co_await rowwrites::lostAnswerOf(std::move(write))).error;
    if (!lost)
        co_return;
    // Written or not: the rows tell (an append sent again could make a second copy).
    shell::DiagnosticsLog::instance().append(QStringLiteral("Clients: save lost its answer (") +
                                             shell::errorText(lost) +
                                             QStringLiteral(") — reading the tab again"));
    const CellRows after =
        co_await m_sheets->readRange(QStringLiteral("A2:I"), spreadsheetId, kClientsTab);
    const int now = rowOfName(after, saved.name);
    if (now >= 0 && rowForCheck(after[now]) == saved.toRow())
        co_return;
    std::rethrow_exception(lost);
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
    ops.append(
        workspace::DeleteDimensionRequest{*sheetId, workspace::SheetDimension::rows, index + 1});
    QCoro::Task<void> deletion = m_sheets->applyDimensionOps(std::move(ops), spreadsheetId);
    const std::exception_ptr lost = (co_await rowwrites::lostAnswerOf(std::move(deletion))).error;
    if (!lost)
        co_return;
    // Sent again, the deletion would take the row that moved up into its place (another client
    // of the same name, say): the names read again decide whether it went.
    shell::DiagnosticsLog::instance().append(QStringLiteral("Clients: delete lost its answer (") +
                                             shell::errorText(lost) +
                                             QStringLiteral(") — reading the names again"));
    const CellRows after =
        co_await m_sheets->readRange(QStringLiteral("A2:A"), spreadsheetId, kClientsTab);
    if (!rowwrites::rowWasDeleted(names, index, after))
        std::rethrow_exception(lost);
}

QList<ClientRecord> sortedClients(QList<ClientRecord> clients)
{
    std::stable_sort(clients.begin(), clients.end(),
                     [](const ClientRecord &a, const ClientRecord &b) {
                         return a.name.toLower() < b.name.toLower();
                     });
    return clients;
}

} // namespace invoicing
