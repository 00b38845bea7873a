#pragma once

// The "Categories" list of the Reference Lists spreadsheet: one name per row below the header
// "Category Name". Its order is the visible column order of new year tabs; the built-in
// columns "Merchant", "Items", "Income", "Quantity" and "Notes" stand in it where they go.

#include "workspace/SpreadsheetGateway.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

namespace workspace {

class CategoryService
{
public:
    explicit CategoryService(SpreadsheetGateway &sheets) : m_sheets(sheets) {}

    static const QString kTab;

    // The names in sheet order.
    QCoro::Task<QStringList> readCategories(QString referenceListsId);
    // The expense categories alone: the list without the built-in column names.
    QCoro::Task<QStringList> readCategoryList(QString referenceListsId);
    // The list with any missing built-in names added ("Merchant", "Items" in front; "Income",
    // "Quantity", "Notes" behind) and written back; unchanged, with no write, when none is
    // missing.
    QCoro::Task<QStringList> ensureBuiltInColumns(QString referenceListsId);
    // The texts of the tab's own rows below the header, blank rows kept as empty texts: entry i
    // sits in sheet row i + 2 (grid row i + 1).
    QCoro::Task<QStringList> readRows(QString referenceListsId);
    // After ensureBuiltInColumns: the 1-based position among the tab's own rows of the first
    // name equal to the trimmed name ignoring letter case, none when there is none. Blank rows
    // count, so the position is also the entry's 0-based grid row.
    QCoro::Task<std::optional<int>> rowOf(QString referenceListsId, QString name);
    // Appends the trimmed name as a new row; false (nothing written) for an empty name or one
    // that an expense category already has ignoring letter case.
    QCoro::Task<bool> addCategory(QString referenceListsId, QString name);

private:
    SpreadsheetGateway &m_sheets;
};

} // namespace workspace
