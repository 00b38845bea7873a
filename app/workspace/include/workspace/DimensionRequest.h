#pragma once

#include <QJsonObject>
#include <QtGlobal>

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

using DimensionRequest =
    std::variant<InsertDimensionRequest, DeleteDimensionRequest, MoveDimensionRequest>;

// The one Sheets batch-update request of an operation.
QJsonObject dimensionRequestJson(const DimensionRequest &request);

} // namespace workspace
