#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace workspace {

// Defined once (DriveItem.cpp), so the many includers have no copy each to set up at start.
extern const QString kFolderMimeType;
extern const QString kSpreadsheetMimeType;
extern const QString kXlsxMimeType;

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
