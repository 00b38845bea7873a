/*
 * Reads the units tab of a reference-lists spreadsheet and returns the unit names in alphabetical
 * order. readUnits makes sure the tab and its header exist, reads from row 2 down, then passes the
 * rows through unitsFromRows and sortedNames, which drops the counts.
 */
#include "workspace/reference/UnitsService.h"

#include "workspace/cashbook/TextColumns.h"

#include <shell/TextForms.h>

#include <algorithm>

namespace workspace {

// Ignores case, so "Box" and "box" count as equal and the stable sort keeps them in sheet order.
bool compareUnitNames(const QString &a, const QString &b)
{
    return a.toLower() < b.toLower();
}

// The column order must match unitsFromRows, which reads the name from cell 0 and the count from
// cell 1.
CellRow UnitsService::header()
{
    CellRow row;
    row.append(CellValue::text(QStringLiteral("Unit")));
    row.append(CellValue::text(QStringLiteral("Use Count")));
    return row;
}

QCoro::Task<QStringList> UnitsService::readUnits(QString referenceListsId)
{
    TabIds tabs = co_await m_sheets.listTabs(referenceListsId);
    co_await m_sheets.ensureTabWithHeader(std::move(tabs), header(), referenceListsId, kTab);
    const CellRows rows =
        co_await m_sheets.readRange(QStringLiteral("A2:B"), std::move(referenceListsId), kTab);
    co_return sortedNames(unitsFromRows(rows));
}

UnitUseCounts UnitsService::unitsFromRows(const CellRows &rows)
{
    UnitUseCounts units;
    for (const CellRow &row : rows) {
        const QString name = cellText(row, 0).trimmed();
        if (name.isEmpty())
            continue;
        // A count that does not parse becomes 0, so the unit is still listed.
        const auto count = shell::textforms::parseInteger(cellText(row, 1).trimmed());
        units.append(qMakePair(name, count ? static_cast<int>(*count) : 0));
    }
    return units;
}

QStringList UnitsService::sortedNames(const UnitUseCounts &units)
{
    QStringList names;
    for (const auto &unit : units)
        names.append(unit.first);
    std::stable_sort(names.begin(), names.end(), compareUnitNames);
    return names;
}

} // namespace workspace
