#pragma once

#include <QString>
#include <QStringList>

namespace workspace {

// Guards an edit against a row that changed in the sheet while its editor was open. Both rows
// are given in one normal form (each record type decodes the row now in the sheet and encodes
// it again, as it encoded the row it opened). Fails with shell::ChangeConflictError,
// "<label> was changed elsewhere since it was opened. …", when the rows differ in length or in
// any cell.
void checkRowUnchanged(const QStringList &currentRow, const QString &label,
                       const QStringList &openedRow);

} // namespace workspace
