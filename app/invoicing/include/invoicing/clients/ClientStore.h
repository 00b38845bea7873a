#pragma once

// The saved clients in the "Clients" tab of the Reference Lists spreadsheet. Clients are found
// by name (trimmed, any letter case); the tab is not kept sorted, new clients are appended.

#include "invoicing/clients/ClientRecord.h"

#include <workspace/SpreadsheetGateway.h>

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace invoicing {

inline const QString kClientsTab = QStringLiteral("Clients");

class ClientStore
{
public:
    explicit ClientStore(std::shared_ptr<workspace::SpreadsheetGateway> sheets);

    // Adds the tab with its header when it is missing; an existing tab is never touched.
    QCoro::Task<void> ensureHeader(QString spreadsheetId);
    // Every named client in sheet order (rows without a name are skipped).
    QCoro::Task<QList<ClientRecord>> readAll(QString spreadsheetId);

    // Saves the client with every field trimmed; a blank name saves nothing.
    // Without `opened` (the editor's save) the row of the same name is overwritten, or a row is
    // appended. With `opened` (an edit of a listed client) the row of the opened name is
    // rewritten, so a rename keeps one row: it must still hold what was shown (else the "This
    // client" change-conflict error), and a new name that another client already has fails with
    // "A client named "…" already exists.". Nothing is written on a failure. A client stored
    // exactly so already is left alone (a retry of a save whose answer was lost), and after a
    // lost answer the tab is read again: the save counts as done when the row is there.
    QCoro::Task<void> upsert(QString spreadsheetId, ClientRecord client,
                             std::optional<ClientRecord> opened = std::nullopt);
    // Removes the first row of that name; nothing (and no error) when there is none or the tab
    // is gone. After a lost answer the names are read again: the deletion counts as done when
    // exactly that row went (it is never sent twice).
    QCoro::Task<void> deleteByName(QString spreadsheetId, QString name);

private:
    std::shared_ptr<workspace::SpreadsheetGateway> m_sheets;
};

// Sorted by name lower-cased, as the list shows them.
QList<ClientRecord> sortedClients(QList<ClientRecord> clients);

} // namespace invoicing
