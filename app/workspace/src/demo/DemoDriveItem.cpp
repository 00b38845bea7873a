/*
 * Tells folders and spreadsheets from other items purely by comparing the stored MIME type.
 */
#include "workspace/demo/DemoDriveItem.h"

#include "workspace/DriveItem.h"

namespace workspace {

bool DemoDriveItem::isFolder() const
{
    return mimeType == kFolderMimeType;
}

bool DemoDriveItem::isSpreadsheet() const
{
    return mimeType == kSpreadsheetMimeType;
}

} // namespace workspace
