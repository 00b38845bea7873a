#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace googleapis {

// The fields of a Drive file the program reads; a field Drive left out stays empty.
struct DriveFile
{
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> mimeType;
    std::optional<QDateTime> modifiedTime;
    std::optional<QStringList> parents;
    // appProperties; a key whose value Drive gives as null maps to an empty optional.
    std::optional<QMap<QString, std::optional<QString>>> appProperties;

    static DriveFile fromJson(const QJsonObject &json);
};

struct DriveFileList
{
    QList<DriveFile> files;
    std::optional<QString> nextPageToken;

    static DriveFileList fromJson(const QJsonObject &json);
};

struct DrivePermission
{
    std::optional<QString> id;
    std::optional<QString> type;
    std::optional<QString> role;

    static DrivePermission fromJson(const QJsonObject &json);
};

QList<DrivePermission> permissionsFromJson(const QJsonObject &json);

} // namespace googleapis
