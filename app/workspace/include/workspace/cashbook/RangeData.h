#pragma once

// Waiting until freshly written cells can be read back: the spreadsheet service may answer a
// read before a write it has confirmed shows in it.

#include "workspace/SpreadsheetGateway.h"
#include "workspace/cashbook/CashbookTimings.h"

#include <QCoro/QCoroTask>

namespace workspace {

// Reads "A1:<widest expected row><number of rows>" of the tab up to `rangeDataReads` times,
// `rangeDataPollInterval` apart, until every expected non-empty cell reads back non-blank.
// Returns normally also when the data never arrives; a failing read reaches the caller.
QCoro::Task<void> waitForRangeData(SpreadsheetGateway &sheets, QString spreadsheetId, QString tab,
                                   CellRows expected, CashbookTimings timings = {});

// Whether an expected cell with text is absent or blank in what was read.
bool rangeDataMissing(const CellRows &expected, const CellRows &read);

} // namespace workspace
