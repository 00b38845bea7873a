/*
 * Defines the warning text that asks spreadsheet users not to rename or reorder column titles
 * there.
 */
#include "workspace/SpreadsheetGateway.h"

namespace workspace {

const QString kHeaderProtectionText = QStringLiteral(
    "Column titles used by Brindlecourt — renaming or reordering these here can stop the app "
    "from saving correctly. Reorder columns from the app's Settings instead.");

} // namespace workspace
