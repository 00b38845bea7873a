/*
 * Reads text lists out of sheet rows and puts them in order or merges them. readSortedTextColumn
 * chains the first two steps, taking the first column and then sorting it.
 */
#include "workspace/cashbook/TextColumns.h"

#include "shell/TextForms.h"

#include <QSet>

#include <algorithm>

namespace workspace {

QStringList firstColumnTexts(const CellRows &rows)
{
    QStringList texts;
    texts.reserve(rows.size());
    for (const auto &row : rows) {
        QString text = cellText(row, 0);
        // Blank cells are dropped, but kept texts are not trimmed.
        if (!text.trimmed().isEmpty())
            texts.append(std::move(text));
    }
    return texts;
}

QStringList sortTextsNormalised(QStringList texts)
{
    // Stable, so texts that compare as equal keep their row order.
    std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        return shell::textforms::compareTextsNormalised(a, b) < 0;
    });
    return texts;
}

QStringList readSortedTextColumn(const CellRows &rows)
{
    return sortTextsNormalised(firstColumnTexts(rows));
}

// Ignores case, and the spelling met first wins: Shop merged with SHOP and Cafe gives Shop, Cafe.
// Duplicates already in `existing` stay.
QStringList mergeMerchantNames(const QStringList &existing, const QStringList &added)
{
    QStringList merged = existing;
    QSet<QString> seen;
    for (const QString &text : existing)
        seen.insert(text.toLower());
    for (const QString &text : added) {
        const QString key = text.toLower();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        merged.append(text);
    }
    return merged;
}

QStringList rowTexts(const CellRow &row)
{
    QStringList texts;
    texts.reserve(row.size());
    for (const auto &cell : row)
        texts.append(cell.toText());
    return texts;
}

} // namespace workspace
