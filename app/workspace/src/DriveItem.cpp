/*
 * The MIME types by which Drive tells folders, its own spreadsheets and Excel workbooks apart from
 * other files.
 */
#include "workspace/DriveItem.h"

namespace workspace {

const QString kFolderMimeType = QStringLiteral("application/vnd.google-apps.folder");
const QString kSpreadsheetMimeType = QStringLiteral("application/vnd.google-apps.spreadsheet");
const QString kXlsxMimeType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

} // namespace workspace
