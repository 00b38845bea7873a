/*
 * Turns one request to insert, delete, append or move rows or columns into the JSON that the
 * Sheets batch update expects. The variant's held type picks the branch, a small body is filled,
 * and wrap puts it under the request's name. widenColumnsTo builds such a request instead of
 * translating one.
 */
#include "workspace/DimensionRequest.h"

namespace workspace {

namespace {

QString dimensionName(SheetDimension dimension)
{
    return dimension == SheetDimension::rows ? QStringLiteral("ROWS") : QStringLiteral("COLUMNS");
}

QJsonObject oneIndexRange(qint64 sheetId, SheetDimension dimension, int index)
{
    QJsonObject range;
    range.insert(QStringLiteral("sheetId"), sheetId);
    range.insert(QStringLiteral("dimension"), dimensionName(dimension));
    range.insert(QStringLiteral("startIndex"), index);
    // The end is exclusive, so index 4 is sent as 4 to 5 and covers one row or column.
    range.insert(QStringLiteral("endIndex"), index + 1);
    return range;
}

QJsonObject wrap(const QString &kind, const QJsonObject &body)
{
    QJsonObject request;
    request.insert(kind, body);
    return request;
}

} // namespace

QJsonObject dimensionRequestJson(const DimensionRequest &request)
{
    if (const auto *insert = std::get_if<InsertDimensionRequest>(&request)) {
        QJsonObject body;
        body.insert(QStringLiteral("range"),
                    oneIndexRange(insert->sheetId, insert->dimension, insert->index));
        // The new row or column takes its format from the one before it; Sheets refuses this at
        // index 0, so index must be 1 or more.
        body.insert(QStringLiteral("inheritFromBefore"), true);
        return wrap(QStringLiteral("insertDimension"), body);
    }
    if (const auto *remove = std::get_if<DeleteDimensionRequest>(&request)) {
        QJsonObject body;
        body.insert(QStringLiteral("range"),
                    oneIndexRange(remove->sheetId, remove->dimension, remove->index));
        return wrap(QStringLiteral("deleteDimension"), body);
    }
    if (const auto *append = std::get_if<AppendDimensionRequest>(&request)) {
        QJsonObject body;
        body.insert(QStringLiteral("sheetId"), append->sheetId);
        body.insert(QStringLiteral("dimension"), dimensionName(append->dimension));
        body.insert(QStringLiteral("length"), append->length);
        return wrap(QStringLiteral("appendDimension"), body);
    }
    // std::get throws for a kind that has no branch above.
    const auto &move = std::get<MoveDimensionRequest>(request);
    QJsonObject body;
    body.insert(QStringLiteral("source"), oneIndexRange(move.sheetId, move.dimension, move.index));
    // The service counts the destination before the source is taken out, so a move downwards
    // names the place one further on to end at destination.
    body.insert(QStringLiteral("destinationIndex"),
                move.index < move.destination ? move.destination + 1 : move.destination);
    // From 2 to 5 sends 6, and from 5 to 2 sends 2.
    return wrap(QStringLiteral("moveDimension"), body);
}

std::optional<DimensionRequest> widenColumnsTo(qint64 sheetId, int have, int needed)
{
    if (have >= needed)
        return std::nullopt;
    // Having 26 and needing 28 appends 2.
    return AppendDimensionRequest{sheetId, SheetDimension::columns, needed - have};
}

} // namespace workspace
