#pragma once

// Crafted JSON texts for the readers of outside data: a Sheets cell holds at most 50,000
// characters, and nesting is all a hostile editor needs to break a recursive reader.
#include <QString>

namespace testsupport {

inline constexpr int kLargestCell = 50'000;

// levels "[" then levels "]": 25,000 levels fill the largest cell.
inline QString nestedArrays(int levels)
{
    return QString(levels, QLatin1Char('[')) + QString(levels, QLatin1Char(']'));
}

// "[e,e,…]" with as many copies of the element as fit in maxSize characters (at least one).
inline QString wideArray(const QString &element, int maxSize = kLargestCell)
{
    QString text = QStringLiteral("[") + element;
    while (text.size() + 1 + element.size() + 1 <= maxSize)
        text += QLatin1Char(',') + element;
    return text + QLatin1Char(']');
}

} // namespace testsupport
