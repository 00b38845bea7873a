#pragma once

// The sample document the appearance and invoicing settings screens preview: two fixed lines
// for a sample customer, with the user's business, style and regional tax.

#include "invoicing/records/InvoiceRecord.h"

#include <QString>

#include <vector>

namespace invoicing {

// The sample's lines ("20 round hay bales", "Delivery") with their tax: none when tax is off,
// the tax inside the price when prices include it, on top of it otherwise.
std::vector<InvoiceLineItem> sampleDocumentLines(bool taxEnabled, bool taxInclusive,
                                                 double ratePercent);

// The sample's customer.
inline const QString kSampleClientName = QStringLiteral("Sample Customer");
inline const QString kSampleClientAddress = QStringLiteral("123 Example Street, Sampletown");
inline const QString kSampleClientEmail = QStringLiteral("customer@example.com");
// The business name a sample shows when none is set.
inline const QString kSampleBusinessName = QStringLiteral("Your Business");

} // namespace invoicing
