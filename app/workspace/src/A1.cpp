/*
 * Builds a range on a named tab; "Bob's" with "A2:A" gives "'Bob''s'!A2:A".
 */
#include "workspace/A1.h"

namespace workspace {

QString tabRange(const QString &tab, const QString &cellPart)
{
    QString quoted = tab;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QStringLiteral("'!") + cellPart;
}

} // namespace workspace
