#pragma once

// The "Categories" list of the Reference Lists spreadsheet: one name per row below the header
// "Category Name". Its order is the visible column order of new year tabs; the built-in
// columns "Merchant", "Items", "Income", "Quantity" and "Notes" stand in it where they go.

#include "workspace/SpreadsheetGateway.h"

#include <QCoro/QCoroTask>
#include <QStringList>

namespace workspace {

class CategoryService
{
public:
    explicit CategoryService(SpreadsheetGateway &sheets) : m_sheets(sheets) {}

    static inline const QString kTab = QStringLiteral("Categories");

    // The names in sheet order.
    QCoro::Task<QStringList> readCategories(QString referenceListsId);
    // The expense categories alone: the list without the built-in column names.
    QCoro::Task<QStringList> readCategoryList(QString referenceListsId);
    // The list with any missing built-in names added ("Merchant", "Items" in front; "Income",
    // "Quantity", "Notes" behind) and written back; unchanged, with no write, when none is
    // missing.
    QCoro::Task<QStringList> ensureBuiltInColumns(QString referenceListsId);

private:
    SpreadsheetGateway &m_sheets;
};

} // namespace workspace
