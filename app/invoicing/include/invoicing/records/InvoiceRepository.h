#pragma once

// The only code that reads and writes the "Invoices" tab of the ledger spreadsheet. It keeps no
// cache: every operation reads the sheet again, and rows are found by their id before every
// update or delete, so rows others added or removed meanwhile never shift the target.

#include "invoicing/records/InvoiceRecord.h"

#include <workspace/CellValue.h>
#include <workspace/SpreadsheetGateway.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace invoicing {

// The cells of a record's row as they are sent: what came from the user (client fields, notes,
// number, the line-item JSON, template and ids) as text, so a "0800" postcode or a name beginning
// "=" reads back as typed; dates and amounts entered for the sheet to parse; CreatedAt as text,
// so it reads back to the millisecond.
workspace::CellRow invoiceRowCells(const InvoiceRecord &record);

// A row as the gateway returns it, in the form the record decoder reads.
QVariantList variantCells(const workspace::CellRow &row);

class InvoiceRepository
{
public:
    explicit InvoiceRepository(std::shared_ptr<workspace::SpreadsheetGateway> sheets);

    // Adds the tab with its header when it is missing; an existing tab is never touched,
    // whatever its header says.
    QCoro::Task<void> ensureHeader(QString spreadsheetId);
    // Every document in sheet order; rows without an id are skipped.
    QCoro::Task<QList<InvoiceRecord>> readAll(QString spreadsheetId);
    // Appends the row exactly once: when the answer is lost, the id is looked up in column A
    // and the append counts as done when the row is there; otherwise the failure stands.
    QCoro::Task<void> append(QString spreadsheetId, InvoiceRecord record);
    // Overwrites the record's row when it still holds what was opened (`openedRow`: storedRow()
    // of the record as opened). Fails with "No invoice record with id "…" found." or the
    // change-conflict error of "This invoice"; nothing is written then. A row that holds the
    // update already is left as it is (a retry of a write whose answer was lost), and after a
    // lost answer the row is read again: the update counts as done when it is there.
    QCoro::Task<void> updateById(QString spreadsheetId, InvoiceRecord updated,
                                 QStringList openedRow);
    QCoro::Task<void> updateById(QString spreadsheetId, InvoiceRecord updated,
                                 InvoiceRecord opened);
    // Fails like updateById when no row has the id, and with "Tab "Invoices" not found." when the
    // tab is gone; the rows below move up. After a lost answer the ids are read again: the
    // deletion counts as done when the id is gone (it is never sent twice).
    QCoro::Task<void> deleteById(QString spreadsheetId, QString id);
    // The change check alone: fails as updateById would, writes nothing.
    QCoro::Task<void> checkUnchanged(QString spreadsheetId, InvoiceRecord opened);

    // "A2:AA", the data range of the tab.
    static QString dataRange();

private:
    struct Found
    {
        int index; // in the rows read from row 2
        workspace::CellRow row;
    };
    QCoro::Task<Found> findRow(QString spreadsheetId, QString id);

    std::shared_ptr<workspace::SpreadsheetGateway> m_sheets;
};

// The state error of a missing row.
[[noreturn]] void throwNoInvoiceRecord(const QString &id);

} // namespace invoicing
