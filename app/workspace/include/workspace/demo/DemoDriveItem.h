#pragma once

#include "workspace/settings/CashbookExportOptions.h"
#include "workspace/settings/EmailFilterPreferences.h"

#include <shell/Enums.h>
#include <shell/RegionConfig.h>

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace workspace {

// One file or folder of the in-memory Drive. What the live Drive keeps as file properties and
// permissions is held here as typed fields, each standing for one property.
struct DemoDriveItem
{
    QString id;
    QString name;
    QString mimeType;
    QStringList parents;
    // What was last written as the file's content; none for folders and placeholders.
    std::optional<QByteArray> content;
    std::optional<QDateTime> modifiedTime;

    bool isWorkspaceRoot = false;  // "kqrpRoot" = "true"
    bool isReferenceLists = false; // "kqrpReferenceLists" = "true"
    bool isLogbook = false;        // "kqrpLogbook" = "true"
    std::optional<QString> cashbookExportYear; // "kqrpCashbookExportFy"
    // The role of the permission for anyone with the link; none while the file is not shared.
    std::optional<QString> anyoneRole;
    std::optional<shell::DistanceUnit> logbookUnit; // "kqrpLogbookUnit"
    // The business and regional settings, kept under the "kqrp" setting keys live.
    std::optional<shell::RegionConfig> regionConfig;
    std::optional<CashbookExportOptions> cashbookExportOptions; // the "kqcb" keys
    std::optional<EmailFilterPreferences> emailFilterPreferences; // the "kqef" keys
    // Properties no field above stands for (other subsystems' keys, the upload marker, and
    // settings stored in a form their record does not read), kept as written.
    QMap<QString, QString> otherProperties;

    bool isFolder() const;
    bool isSpreadsheet() const;
};

} // namespace workspace
