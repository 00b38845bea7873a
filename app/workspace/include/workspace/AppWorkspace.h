#pragma once

#include <QMap>
#include <QString>

#include <cstddef>

namespace workspace {

// The pieces of one workspace in the user's Drive. A plain value: the sub-folder map is handed
// out by value or by const reference only, so no reader can change a workspace through it.
struct AppWorkspace
{
    QString rootFolderId;
    QString spreadsheetId;               // the root spreadsheet (the cashbook)
    QString referenceListsSpreadsheetId; // "Reference Lists"
    QMap<QString, QString> subfolderIds; // Drive folder id by folder name, the eight folders
    QString ocrCacheFolderId;

    bool operator==(const AppWorkspace &) const = default;
    QString toString() const;
    std::size_t hash() const;
};

} // namespace workspace
