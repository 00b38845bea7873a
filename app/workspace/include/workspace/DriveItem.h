#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace workspace {

inline const QString kFolderMimeType = QStringLiteral("application/vnd.google-apps.folder");
inline const QString kSpreadsheetMimeType =
    QStringLiteral("application/vnd.google-apps.spreadsheet");
inline const QString kXlsxMimeType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

// One file or folder of a listing.
struct DriveItem
{
    QString id;
    QString name;
    QString mimeType;
    std::optional<QDateTime> modifiedTime;

    bool operator==(const DriveItem &) const = default;
};

// A file found by a lookup, with its parents and file properties.
struct DriveFileInfo
{
    QString id;
    QString name;
    QStringList parents;
    QMap<QString, QString> appProperties;

    bool operator==(const DriveFileInfo &) const = default;
};

enum class DriveListOrder { name, modifiedTime };

// File properties as Drive keeps them; a key given with no value is removed when written.
using AppProperties = QMap<QString, std::optional<QString>>;

// Folder name -> folder id, in a fixed order.
using FolderIds = QList<QPair<QString, QString>>;

} // namespace workspace
