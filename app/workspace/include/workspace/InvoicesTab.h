#pragma once

#include <QStringList>

namespace workspace {

// The Invoices tab of the cashbook spreadsheet: one header row of 27 cells (A to AA). The
// workspace set-up writes it; invoicing reads and writes the rows below it.
inline constexpr int kInvoiceRowCells = 27;
const QStringList &invoicesHeader();

} // namespace workspace
