#pragma once

#include <QString>

namespace workspace {

// Column letters of a 1-based column number: 1 = "A", 26 = "Z", 27 = "AA".
QString columnLetters(int column);

// "'" + tab title + "'!" + cell part, with every "'" of the title doubled.
QString tabRange(const QString &tab, const QString &cellPart);

} // namespace workspace
