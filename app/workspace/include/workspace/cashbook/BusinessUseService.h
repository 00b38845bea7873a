#pragma once

// The "Business %" tab of the Reference Lists spreadsheet: per category the share of its
// expenses that is business use, in percent.

#include "workspace/SpreadsheetGateway.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace workspace {

// Category name -> percentage, in row order; a later row of the same name replaces the value.
using BusinessPercentages = QList<QPair<QString, double>>;

class BusinessUseService
{
public:
    explicit BusinessUseService(SpreadsheetGateway &sheets) : m_sheets(sheets) {}

    static const QString kTab;

    // A missing tab is added with the header "Category", "Business %"; an existing one is left
    // alone.
    QCoro::Task<void> ensureTab(QString referenceListsId);
    // Overwrites the percentage in the category's row (the first whose name equals it ignoring
    // letter case, untrimmed), or appends a row for it. No percentage leaves the cell empty.
    QCoro::Task<void> setPercentage(QString referenceListsId, QString category,
                                    std::optional<double> percentage);
    // Rows with a blank name, or a value that is empty or no plain decimal number, are
    // skipped; names are kept untrimmed.
    QCoro::Task<BusinessPercentages> readPercentages(QString referenceListsId);

    static BusinessPercentages percentagesFromRows(const CellRows &rows);

private:
    SpreadsheetGateway &m_sheets;
};

} // namespace workspace
