/*
 * Guards a save against overwriting someone else's edit by comparing the row as opened with the
 * row as it is now.
 */
#include "workspace/RowCheck.h"

#include <shell/Errors.h>

namespace workspace {

void checkRowUnchanged(const QStringList &currentRow, const QString &label,
                       const QStringList &openedRow)
{
    // Length and order count too, so an extra empty cell is a change.
    if (currentRow == openedRow)
        return;
    throw shell::ChangeConflictError(
        label + QStringLiteral(" was changed elsewhere since it was opened. Close this without "
                               "saving, reload it, and try your change again."));
}

} // namespace workspace
