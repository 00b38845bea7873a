// An invoice row of the cashbook's Invoices tab, edited by hand: cells are tab-separated; a
// cell that reads as a plain number arrives as a number, as the Sheets API gives them. Decoding
// gives a record or none, and a record encodes back and decodes to a record again.
#include "FuzzText.h"

#include <invoicing/records/InvoiceRecord.h>

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (const QString &line : fuzz::linesOf(fuzz::textOf(data, size))) {
        QVariantList cells;
        for (const QString &cell : fuzz::cellsOf(line)) {
            bool number = false;
            const double value = cell.toDouble(&number);
            cells.append(number ? QVariant(value) : QVariant(cell));
        }
        std::optional<invoicing::InvoiceRecord> record;
        try {
            record = invoicing::InvoiceRecord::fromRow(cells);
        } catch (const std::range_error &) {
            continue; // a CreatedAt no date-time holds, as documented
        }
        if (!record)
            continue;
        (void)invoicing::lineItemsToCell(record->lineItems);
        QVariantList again;
        for (const QString &text : record->toRow())
            again.append(text);
        if (!invoicing::InvoiceRecord::fromRow(again))
            std::abort();
    }
    return 0;
}
