#include "workspace/A1.h"

namespace workspace {

QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

QString tabRange(const QString &tab, const QString &cellPart)
{
    QString quoted = tab;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QStringLiteral("'!") + cellPart;
}

} // namespace workspace
