#pragma once

// The "Units" tab of the Reference Lists spreadsheet: unit names with their use counts.

#include "workspace/SpreadsheetGateway.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QStringList>

namespace workspace {

// Unit name -> use count, in row order.
using UnitUseCounts = QList<QPair<QString, int>>;

// Lower-case forms compared by code units.
bool compareUnitNames(const QString &a, const QString &b);

class UnitsService
{
public:
    explicit UnitsService(SpreadsheetGateway &sheets) : m_sheets(sheets) {}

    static inline const QString kTab = QStringLiteral("Units");
    static CellRow header();

    // Makes sure the tab has its header, then the unit names sorted by compareUnitNames.
    QCoro::Task<QStringList> readUnits(QString referenceListsId);

    // Names trimmed, blank names skipped, a missing or unreadable count is 0.
    static UnitUseCounts unitsFromRows(const CellRows &rows);
    static QStringList sortedNames(const UnitUseCounts &units);

private:
    SpreadsheetGateway &m_sheets;
};

} // namespace workspace
