#pragma once

// One-column reads of the reference lists (categories, merchants, …).

#include "workspace/CellValue.h"

#include <QStringList>

namespace workspace {

// The first cell's text of each row, untrimmed; rows whose text is blank are dropped.
QStringList firstColumnTexts(const CellRows &rows);
// Sorted by the case-folded comparison; the order of texts that compare equal is kept.
QStringList sortTextsNormalised(QStringList texts);
QStringList readSortedTextColumn(const CellRows &rows);

// The existing texts followed by each added text whose lower-case form is in neither the
// existing texts nor the ones added before it: the first form of a name wins.
QStringList mergeMerchantNames(const QStringList &existing, const QStringList &added);

// The text of a row's cell, the empty text beyond its end.
inline QString cellText(const CellRow &row, qsizetype index)
{
    return index >= 0 && index < row.size() ? row.at(index).toText() : QString();
}

// Every cell as its text.
QStringList rowTexts(const CellRow &row);

} // namespace workspace
