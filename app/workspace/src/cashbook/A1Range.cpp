/*
 * Turns range text such as A2:B into 1-based column and row bounds, splitting at the colon and
 * then into leading capitals and trailing digits, and leaves a bound unset when it is absent or
 * malformed.
 */
#include "workspace/cashbook/A1Range.h"

#include <QStringList>

#include <limits>

namespace workspace {

std::optional<int> columnNumber(const QString &letters)
{
    if (letters.isEmpty())
        return std::nullopt;
    long long value = 0;
    for (QChar c : letters) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return std::nullopt;
        // Base 26 without a zero digit: AB gives 1 * 26 + 2 = 28. Checking after each letter keeps
        // long text from overflowing.
        value = value * 26 + (c.unicode() - 64);
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return int(value);
}

A1Cell parseA1Cell(const QString &piece)
{
    qsizetype split = 0;
    while (split < piece.size() && piece.at(split) >= QLatin1Char('A') &&
           piece.at(split) <= QLatin1Char('Z'))
        ++split;
    const QString letters = piece.left(split);
    const QString digits = piece.mid(split);
    long long row = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        row = row * 10 + (c.unicode() - '0');
        if (row > std::numeric_limits<int>::max())
            return {};
    }
    A1Cell cell;
    if (!letters.isEmpty())
        cell.column = columnNumber(letters);
    if (!digits.isEmpty())
        cell.row = int(row);
    return cell;
}

A1Range parseA1Range(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char(':'));
    const A1Cell start = parseA1Cell(pieces.at(0));
    // A lone cell is its own end: B3 gives columns 2 to 2, rows 3 to 3.
    const A1Cell end = pieces.size() > 1 ? parseA1Cell(pieces.at(1)) : start;
    return A1Range{start.column, end.column, start.row, end.row};
}

} // namespace workspace
