#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace googleapis {

// The properties of one tab as spreadsheets.get gives them; missing fields stay empty.
struct SheetProperties
{
    std::optional<qint64> sheetId;
    std::optional<QString> title;
    std::optional<int> index;
    std::optional<int> columnCount;
};

// The tabs of a spreadsheets.get answer, in the spreadsheet's order; a tab without properties
// is left out.
QList<SheetProperties> sheetPropertiesFromJson(const QJsonObject &spreadsheet);

// A range of values as the values calls carry them: rows of JSON values.
struct ValueRange
{
    QString range;
    QJsonArray values;

    static ValueRange fromJson(const QJsonObject &json);
};

} // namespace googleapis
