/*
 * Reads the unit names from their spreadsheet tab, after making sure that the tab and its header
 * exist. The rows are reduced to trimmed, distinct, non-empty names, sorted without regard to
 * case.
 */
#include "workspace/UnitsService.h"

#include <QMap>

#include <algorithm>

namespace workspace {

bool compareUnitNames(const QString &a, const QString &b)
{
    return a.toLower() < b.toLower();
}

CellRow UnitsService::header()
{
    return textRow({QStringLiteral("Unit"), QStringLiteral("Use Count")});
}

QStringList UnitsService::unitNamesFromRows(const CellRows &rows)
{
    // Name -> use count; the counts order nothing here, but a name listed twice is one unit.
    QMap<QString, int> counts;
    for (const CellRow &row : rows) {
        const QString name = row.value(0).toText().trimmed();
        if (name.isEmpty())
            continue;
        bool ok = false;
        const int count = row.value(1).toText().trimmed().toInt(&ok);
        counts[name] += ok ? count : 0;
    }
    QStringList names = counts.keys();
    // Names that differ only in case stay separate units but compare as equal. The stable sort
    // keeps the map's order for them, so Bags comes before bags.
    std::stable_sort(names.begin(), names.end(), compareUnitNames);
    return names;
}

QCoro::Task<QStringList> UnitsService::readUnits(QString spreadsheetId)
{
    const TabIds tabs = co_await m_gateway.listTabs(spreadsheetId);
    const CellRow head = header();
    co_await m_gateway.ensureTabWithHeader(tabs, head, spreadsheetId, kTab);
    const CellRows rows = co_await m_gateway.readRange(kRange, spreadsheetId, kTab);
    co_return unitNamesFromRows(rows);
}

} // namespace workspace
