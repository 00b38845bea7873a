/*
 * Builds two fixed invoice lines and works out the tax on each for the switches and percentage
 * passed in.
 */
#include "invoicing/documents/SampleDocument.h"

namespace invoicing {

std::vector<InvoiceLineItem> sampleDocumentLines(bool taxEnabled, bool taxInclusive,
                                                 double ratePercent)
{
    std::vector<InvoiceLineItem> lines = {
        {QStringLiteral("20 round hay bales"), 20, QStringLiteral("bales"), 50.00, 0},
        {QStringLiteral("Delivery"), 1, QStringLiteral("load"), 127.27, 0},
    };
    for (InvoiceLineItem &line : lines) {
        // At 10 percent, 1000 gross carries 90.91 tax when prices include it and 100 when not;
        // nothing is rounded here.
        const double gross = line.quantity * line.unitPrice;
        if (!taxEnabled)
            line.taxAmount = 0;
        else if (taxInclusive)
            line.taxAmount = gross - gross / (ratePercent / 100 + 1);
        else
            line.taxAmount = gross * ratePercent / 100;
    }
    return lines;
}

} // namespace invoicing
