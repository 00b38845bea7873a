#pragma once

#include <QJsonObject>
#include <QtGlobal>

#include <optional>
#include <variant>

namespace workspace {

enum class SheetDimension { rows, columns };

// Structure changes of one row or column; index is 0-based.
struct InsertDimensionRequest
{
    qint64 sheetId;
    SheetDimension dimension;
    int index;
};

struct DeleteDimensionRequest
{
    qint64 sheetId;
    SheetDimension dimension;
    int index;
};

// Moves one row or column so that it ends at destination (0-based final position).
struct MoveDimensionRequest
{
    qint64 sheetId;
    SheetDimension dimension;
    int index;
    int destination;
};

// Adds `length` rows or columns at the end of the grid. Sheets refuses a write beyond the
// grid, so a tab is widened this way before a row wider than it is written.
struct AppendDimensionRequest
{
    qint64 sheetId;
    SheetDimension dimension;
    int length;
};

using DimensionRequest = std::variant<InsertDimensionRequest, DeleteDimensionRequest,
                                      MoveDimensionRequest, AppendDimensionRequest>;

// The one Sheets batch-update request of an operation.
QJsonObject dimensionRequestJson(const DimensionRequest &request);

// The columns a tab of `have` columns lacks to hold `needed`, as one request; none when it is
// wide enough already.
std::optional<DimensionRequest> widenColumnsTo(qint64 sheetId, int have, int needed);

} // namespace workspace
