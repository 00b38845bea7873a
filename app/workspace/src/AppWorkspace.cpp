/*
 * Gives AppWorkspace a readable text and a hash, each built from the same five fields in the same
 * order.
 */
#include "workspace/AppWorkspace.h"

#include <shell/Records.h>

namespace workspace {

QString AppWorkspace::toString() const
{
    return shell::records::TextForm("AppWorkspace")
        .field("rootFolderId", rootFolderId)
        .field("spreadsheetId", spreadsheetId)
        .field("referenceListsSpreadsheetId", referenceListsSpreadsheetId)
        .field("subfolderIds", subfolderIds)
        .field("ocrCacheFolderId", ocrCacheFolderId)
        .str();
}

std::size_t AppWorkspace::hash() const
{
    // Equal workspaces must hash alike, so a field belongs here only if equality compares it too.
    return shell::records::HashBuilder("AppWorkspace")
        .add(rootFolderId)
        .add(spreadsheetId)
        .add(referenceListsSpreadsheetId)
        .add(subfolderIds)
        .add(ocrCacheFolderId)
        .value();
}

} // namespace workspace
