/*
 * Reads, adds, updates and deletes invoice rows in the invoices tab through the spreadsheet
 * gateway. Each operation first sees to the tab's header, and single invoices are found by id
 * because their row position can shift. An update compares the current row with the one that was
 * opened before it writes. When the answer to a write is lost, the write is not sent again: the
 * tab is read to see whether it took effect, and the error is passed on only if it did not.
 */
#include "invoicing/records/InvoiceRepository.h"

#include "invoicing/records/InvoiceListProvider.h"
#include "records/RowWrites.h"

#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/TextForms.h>
#include <workspace/WorkspaceService.h>

#include <exception>

namespace invoicing {

namespace {

using workspace::CellRow;
using workspace::CellRows;
using workspace::CellValue;

const QString &tab()
{
    return workspace::workspacenames::kInvoicesTab;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

CellValue enteredOrEmpty(const QString &text)
{
    return text.isEmpty() ? CellValue::text(QString()) : CellValue::entered(text);
}

} // namespace

// Callers count on this not returning: deleteById would otherwise go on with index -1.
void throwNoInvoiceRecord(const QString &id)
{
    throw shell::StateError(QStringLiteral("No invoice record with id ") + quoted(id) +
                            QStringLiteral(" found."));
}

// The listed numbers are positions in toRow: 8 is the issue date, 9 the due date, 10 to 13 the
// amounts and 19 the payment date. They must follow any change of the column order.
CellRow invoiceRowCells(const InvoiceRecord &record)
{
    // Columns of the program's own dates and amounts; everything else is kept as text.
    static const QList<int> entered{8, 9, 10, 11, 12, 13, 19};
    const QStringList texts = record.toRow();
    CellRow row;
    row.reserve(texts.size());
    for (int i = 0; i < texts.size(); ++i)
        row.append(entered.contains(i) ? enteredOrEmpty(texts[i]) : CellValue::text(texts[i]));
    return row;
}

// Numbers and booleans keep their type, so that cellText decides how a number is written.
QVariantList variantCells(const CellRow &row)
{
    QVariantList cells;
    cells.reserve(row.size());
    for (const CellValue &cell : row) {
        switch (cell.kind()) {
        case CellValue::Kind::Number:
            cells.append(cell.toNumber());
            break;
        case CellValue::Kind::Boolean:
            cells.append(cell.toBool());
            break;
        case CellValue::Kind::Empty:
            // An empty cell still takes its place, because fromRow finds each value by position.
            cells.append(QString());
            break;
        default:
            cells.append(cell.toText());
        }
    }
    return cells;
}

InvoiceRepository::InvoiceRepository(std::shared_ptr<workspace::SpreadsheetGateway> sheets)
    : m_sheets(std::move(sheets))
{
}

// Starts below the header and has no end row, so index 0 of the result is sheet row 2.
QString InvoiceRepository::dataRange()
{
    return QStringLiteral("A2:") + shell::textforms::columnLetters(kInvoiceRowCells);
}

// The tabs are listed anew on each call, so one that was added or removed since the last operation
// is noticed.
QCoro::Task<void> InvoiceRepository::ensureHeader(QString spreadsheetId)
{
    workspace::TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
    co_await m_sheets->ensureTabWithHeader(std::move(tabs), workspace::textRow(invoicesHeader()),
                                           std::move(spreadsheetId), tab());
}

QCoro::Task<QList<InvoiceRecord>> InvoiceRepository::readAll(QString spreadsheetId)
{
    co_await ensureHeader(spreadsheetId);
    const CellRows rows = co_await m_sheets->readRange(dataRange(), spreadsheetId, tab());
    co_return invoicesFromRows(rows);
}

// The arguments are taken by value because the coroutine can continue after the caller's own
// objects are gone. The record's id must not be in the tab yet, since after a lost answer finding
// it is taken as proof of the write.
QCoro::Task<void> InvoiceRepository::append(QString spreadsheetId, InvoiceRecord record)
{
    co_await ensureHeader(spreadsheetId);
    QCoro::Task<void> write =
        m_sheets->appendRow(invoiceRowCells(record), spreadsheetId, tab(), QStringLiteral("A1"));
    const std::exception_ptr lost = (co_await rowwrites::lostAnswerOf(std::move(write))).error;
    if (!lost)
        co_return;
    // The service may have written the row before the answer was lost: sending it again could
    // make a second copy, so the id decides.
    shell::DiagnosticsLog::instance().append(QStringLiteral("Invoices: append lost its answer (") +
                                             shell::errorText(lost) +
                                             QStringLiteral(") — looking for ") + record.id);
    const CellRows ids = co_await m_sheets->readRange(QStringLiteral("A2:A"), spreadsheetId, tab());
    for (const CellRow &row : ids)
        if (isRowOfInvoice(variantCells(row), record.id)) {
            shell::DiagnosticsLog::instance().append(QStringLiteral("Invoices: ") + record.id +
                                                     QStringLiteral(" was written"));
            co_return;
        }
    // The id is not in the tab, so the caller gets the original error.
    std::rethrow_exception(lost);
}

// Returns the first row with this id, with an index counted from 0 at the first data row, and
// throws when there is none.
QCoro::Task<InvoiceRepository::Found> InvoiceRepository::findRow(QString spreadsheetId, QString id)
{
    co_await ensureHeader(spreadsheetId);
    const CellRows rows = co_await m_sheets->readRange(dataRange(), spreadsheetId, tab());
    for (int i = 0; i < rows.size(); ++i)
        if (isRowOfInvoice(variantCells(rows[i]), id))
            co_return Found{i, rows[i]};
    throwNoInvoiceRecord(id);
}

// Compares through storedRow, so cells that could not be read when the invoice was opened are
// checked by their original text.
QCoro::Task<void> InvoiceRepository::checkUnchanged(QString spreadsheetId, InvoiceRecord opened)
{
    const Found found = co_await findRow(spreadsheetId, opened.id);
    checkRowUnchanged(rowForChangeCheck(variantCells(found.row)), QStringLiteral("This invoice"),
                      opened.storedRow());
}

QCoro::Task<void> InvoiceRepository::updateById(QString spreadsheetId, InvoiceRecord updated,
                                                QStringList openedRow)
{
    const Found found = co_await findRow(spreadsheetId, updated.id);
    // Taken from toRow and not storedRow, because invoiceRowCells writes toRow; the comparisons
    // below must expect exactly what is written.
    const QStringList wanted = updated.toRow();
    const QStringList current = rowForChangeCheck(variantCells(found.row));
    // The row holds this very change already (an earlier attempt was written, its answer
    // lost): there is nothing to write, and no conflict either.
    if (current == wanted)
        co_return;
    checkRowUnchanged(current, QStringLiteral("This invoice"), openedRow);
    // Sheet rows count from 1 and the first is the header, so index 3 is row 5.
    QCoro::Task<void> write =
        m_sheets->writeRow(invoiceRowCells(updated), found.index + 2, spreadsheetId, tab());
    const std::exception_ptr lost = (co_await rowwrites::lostAnswerOf(std::move(write))).error;
    if (!lost)
        co_return;
    // Written or not: the row tells.
    shell::DiagnosticsLog::instance().append(QStringLiteral("Invoices: update lost its answer (") +
                                             shell::errorText(lost) +
                                             QStringLiteral(") — reading ") + updated.id +
                                             QStringLiteral(" again"));
    // Searched by id again, not read at the old index, since the row may have moved in the
    // meantime. If it is gone, findRow throws instead.
    const Found now = co_await findRow(spreadsheetId, updated.id);
    if (rowForChangeCheck(variantCells(now.row)) == wanted) {
        shell::DiagnosticsLog::instance().append(QStringLiteral("Invoices: ") + updated.id +
                                                 QStringLiteral(" was updated"));
        co_return;
    }
    std::rethrow_exception(lost);
}

QCoro::Task<void> InvoiceRepository::updateById(QString spreadsheetId, InvoiceRecord updated,
                                                InvoiceRecord opened)
{
    co_await updateById(std::move(spreadsheetId), std::move(updated), opened.storedRow());
}

QCoro::Task<void> InvoiceRepository::deleteById(QString spreadsheetId, QString id)
{
    co_await ensureHeader(spreadsheetId);
    const CellRows ids = co_await m_sheets->readRange(QStringLiteral("A2:A"), spreadsheetId, tab());
    int index = -1;
    // The search stops at the first match, so with a repeated id only the topmost row is deleted.
    for (int i = 0; i < ids.size() && index < 0; ++i)
        if (isRowOfInvoice(variantCells(ids[i]), id))
            index = i;
    if (index < 0)
        throwNoInvoiceRecord(id);
    // The deletion names the tab by its numeric id, which has to be looked up from the tab name
    // first.
    const workspace::TabIds tabs = co_await m_sheets->listTabs(spreadsheetId);
    const std::optional<qint64> sheetId = workspace::findTabId(tabs, tab());
    if (!sheetId)
        throw shell::StateError(QStringLiteral("Tab ") + quoted(tab()) +
                                QStringLiteral(" not found."));
    // deleteRow counts from 0 with the header as row 0, so data index 3 is 4 here, the same row
    // that updateById would write as 5.
    QCoro::Task<void> deletion = m_sheets->deleteRow(index + 1, *sheetId, spreadsheetId);
    const std::exception_ptr lost = (co_await rowwrites::lostAnswerOf(std::move(deletion))).error;
    if (!lost)
        co_return;
    // Sending the deletion again could take the row that moved up into its place: the ids
    // decide whether it went.
    shell::DiagnosticsLog::instance().append(QStringLiteral("Invoices: delete lost its answer (") +
                                             shell::errorText(lost) +
                                             QStringLiteral(") — looking for ") + id);
    const CellRows after =
        co_await m_sheets->readRange(QStringLiteral("A2:A"), spreadsheetId, tab());
    // Needs the ids read before the deletion as well as those read after it, which is why the
    // first list is kept until here.
    if (!rowwrites::rowWasDeleted(ids, index, after))
        std::rethrow_exception(lost);
    shell::DiagnosticsLog::instance().append(QStringLiteral("Invoices: ") + id +
                                             QStringLiteral(" was deleted"));
}

} // namespace invoicing
