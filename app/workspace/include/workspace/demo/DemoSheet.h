#pragma once

#include "workspace/CellValue.h"
#include "workspace/GridLimits.h"

namespace workspace {

// One tab of an in-memory spreadsheet: its sheet id, unique within the store, and its cells as
// rows (rows[0] is row 1; a row's cells[0] is column A). Rows may differ in length; a cell
// beyond a row's end is empty, and a row needed only as filler is an empty row. The grid is
// sized as a live tab's: writes beyond it are refused as Sheets refuses them (a grid narrower
// than the rows it holds counts as wide enough for them).
struct DemoSheet
{
    qint64 sheetId = 0;
    CellRows rows;
    int rowCount = kDefaultTabRows;
    int columnCount = kDefaultTabColumns;

    int gridRows() const;
    int gridColumns() const;
};

} // namespace workspace
