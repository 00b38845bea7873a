#pragma once

#include "workspace/CellValue.h"
#include "workspace/SpreadsheetGateway.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace workspace {

// The "Units" tab of the Reference Lists spreadsheet: unit names with how often each was used.
class UnitsService
{
public:
    static inline const QString kTab = QStringLiteral("Units");
    static inline const QString kRange = QStringLiteral("A2:B");

    explicit UnitsService(SpreadsheetGateway &gateway) : m_gateway(gateway) {}

    // Makes sure the tab has its header ("Unit", "Use Count"), then reads the unit names,
    // sorted by compareUnitNames. Failures reach the caller.
    QCoro::Task<QStringList> readUnits(QString spreadsheetId);

    // The unit names of the tab's rows below the header: trimmed, blank ones skipped, each
    // name once, sorted by compareUnitNames.
    static QStringList unitNamesFromRows(const CellRows &rows);
    static CellRow header();

private:
    SpreadsheetGateway &m_gateway;
};

// Orders unit names by their lower-case forms, compared by UTF-16 code units.
bool compareUnitNames(const QString &a, const QString &b);

} // namespace workspace
