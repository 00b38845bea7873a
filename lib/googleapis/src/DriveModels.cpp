/*
 * Converts Drive's JSON answers into model structs and tolerates what is missing or wrongly typed:
 * such a member leaves an empty optional instead of raising an error. The list converters run the
 * single-item converters over each array entry. Callers therefore have to test an optional before
 * using it.
 */
#include "googleapis/DriveModels.h"

#include <QJsonArray>

namespace googleapis {

namespace {

// Tells absent from empty: "" gives a set optional holding an empty string, while a missing
// member, null or a number gives nullopt.
std::optional<QString> optionalText(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

DriveFile DriveFile::fromJson(const QJsonObject &json)
{
    DriveFile file;
    file.id = optionalText(json, "id");
    file.name = optionalText(json, "name");
    file.mimeType = optionalText(json, "mimeType");
    if (const auto time = optionalText(json, "modifiedTime")) {
        QDateTime parsed = QDateTime::fromString(*time, Qt::ISODateWithMs);
        // A time that does not parse leaves modifiedTime empty, just like a missing one.
        if (parsed.isValid())
            file.modifiedTime = parsed;
    }
    const QJsonValue parents = json.value(QStringLiteral("parents"));
    // An empty array gives a set but empty list; a missing one leaves parents unset. Entries that
    // are not strings are dropped, so ["a", 1] gives one parent.
    if (parents.isArray()) {
        QStringList list;
        for (const QJsonValue &parent : parents.toArray())
            if (parent.isString())
                list.append(parent.toString());
        file.parents = list;
    }
    const QJsonValue props = json.value(QStringLiteral("appProperties"));
    if (props.isObject()) {
        QMap<QString, std::optional<QString>> map;
        const QJsonObject object = props.toObject();
        // A key whose value is not a string is kept with no value: {"a":"1","b":null} gives a =
        // "1" and b = nullopt.
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), it.value().isString() ? std::optional<QString>(it.value().toString())
                                                       : std::nullopt);
        file.appProperties = map;
    }
    return file;
}

DriveFileList DriveFileList::fromJson(const QJsonObject &json)
{
    DriveFileList list;
    // An entry that is not an object is not skipped; it becomes a DriveFile with no field set.
    for (const QJsonValue &file : json.value(QStringLiteral("files")).toArray())
        list.files.append(DriveFile::fromJson(file.toObject()));
    list.nextPageToken = optionalText(json, "nextPageToken");
    // An empty token is treated as none, so a paging loop can test the optional alone.
    if (list.nextPageToken && list.nextPageToken->isEmpty())
        list.nextPageToken.reset();
    return list;
}

DrivePermission DrivePermission::fromJson(const QJsonObject &json)
{
    return DrivePermission{optionalText(json, "id"), optionalText(json, "type"),
                           optionalText(json, "role")};
}

QList<DrivePermission> permissionsFromJson(const QJsonObject &json)
{
    QList<DrivePermission> list;
    for (const QJsonValue &permission : json.value(QStringLiteral("permissions")).toArray())
        list.append(DrivePermission::fromJson(permission.toObject()));
    return list;
}

} // namespace googleapis
