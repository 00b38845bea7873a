#pragma once

#include "workspace/SpreadsheetGateway.h"

#include <shell/caches/ReferenceLists.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace workspace {

// Whether a category name is one of the cashbook's reserved column names (compared trimmed,
// ignoring case); such names never appear in the category list.
using ReservedNameTest = std::function<bool(const QString &name)>;

// Reads the three reference lists of a Reference Lists spreadsheet: "A2:A" of "MerchantList"
// (non-blank names, sorted ignoring case), "A2:A" of "Categories" (non-blank names without
// reserved ones, in their order) and the units of "Units" (UnitsService), in one batch read;
// when the batch fails each list is read by itself. Failures of those reads reach the caller.
QCoro::Task<shell::ReferenceLists> readReferenceListsFromSpreadsheet(SpreadsheetGateway &gateway,
                                                                     QString spreadsheetId,
                                                                     ReservedNameTest isReserved);

} // namespace workspace
