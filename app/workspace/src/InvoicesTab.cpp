/*
 * Fixes the names and the order of the invoices tab's columns.
 */
#include "workspace/InvoicesTab.h"

namespace workspace {

const QStringList &invoicesHeader()
{
    // A name's place is its column: InvoiceId is A and ClientPostcode, the 27th, is AA, one past
    // the 26 columns of a new tab. Moving a name would put existing rows under the wrong headings,
    // so a new name goes at the end.
    static const QStringList header = {
        QStringLiteral("InvoiceId"),          QStringLiteral("Kind"),
        QStringLiteral("Number"),             QStringLiteral("Status"),
        QStringLiteral("ClientName"),         QStringLiteral("ClientAddress"),
        QStringLiteral("ClientEmail"),        QStringLiteral("ClientBusinessNumber"),
        QStringLiteral("IssueDate"),          QStringLiteral("DueDate"),
        QStringLiteral("Subtotal"),           QStringLiteral("DiscountAmount"),
        QStringLiteral("TaxAmount"),          QStringLiteral("Total"),
        QStringLiteral("Notes"),              QStringLiteral("LineItems"),
        QStringLiteral("TemplateId"),         QStringLiteral("ProcessedFileId"),
        QStringLiteral("CreatedAt"),          QStringLiteral("PaymentDate"),
        QStringLiteral("LinkedRowId"),        QStringLiteral("ReceiptFileId"),
        QStringLiteral("ClientAddressLine1"), QStringLiteral("ClientAddressLine2"),
        QStringLiteral("ClientCity"),         QStringLiteral("ClientState"),
        QStringLiteral("ClientPostcode"),
    };
    return header;
}

} // namespace workspace
