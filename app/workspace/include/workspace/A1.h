#pragma once

#include <QString>

namespace workspace {

// "'" + tab title + "'!" + cell part, with every "'" of the title doubled.
QString tabRange(const QString &tab, const QString &cellPart);

} // namespace workspace
