/*
 * Reads tab properties and value ranges out of Sheets answers; missing members give empty
 * optionals, strings or arrays, not errors.
 */
#include "googleapis/SheetsModels.h"

#include <safejson/SafeJson.h>

namespace googleapis {

QList<SheetProperties> sheetPropertiesFromJson(const QJsonObject &spreadsheet)
{
    QList<SheetProperties> list;
    for (const QJsonValue &sheet : spreadsheet.value(QStringLiteral("sheets")).toArray()) {
        const QJsonValue props = sheet.toObject().value(QStringLiteral("properties"));
        if (!props.isObject())
            continue;
        const QJsonObject p = props.toObject();
        SheetProperties out;
        // Zero is a valid sheetId, so absence has to be shown by the empty optional and not by the
        // number.
        if (const auto id = safejson::integerOf(p.value(QStringLiteral("sheetId"))))
            out.sheetId = *id;
        if (p.value(QStringLiteral("title")).isString())
            out.title = p.value(QStringLiteral("title")).toString();
        // toInt gives 0 for a missing member, which would look like the first tab, hence the type
        // check before it.
        if (p.value(QStringLiteral("index")).isDouble())
            out.index = p.value(QStringLiteral("index")).toInt();
        // A tab without a grid, such as a chart sheet, has no gridProperties; the chained lookups
        // then give an undefined value and columnCount stays empty.
        const QJsonValue count =
            p.value(QStringLiteral("gridProperties")).toObject().value(QStringLiteral("columnCount"));
        if (count.isDouble())
            out.columnCount = count.toInt();
        list.append(out);
    }
    return list;
}

// The service leaves "values" out for a range without data, which becomes an empty array here.
ValueRange ValueRange::fromJson(const QJsonObject &json)
{
    return ValueRange{json.value(QStringLiteral("range")).toString(),
                      json.value(QStringLiteral("values")).toArray()};
}

} // namespace googleapis
