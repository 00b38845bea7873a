#pragma once

// The resolved shape of one year tab: optional title rows, the header row, then data rows.
// Every row reads: "Date", the visible columns, the optional tax column, the optional separator
// "For App Use — do not edit", then the twelve app columns that hold the store of record:
//
//   index 0            date
//   1 .. n             the visible columns
//   n + 1              tax column (when there is one; t = 1)
//   n + t + 1          separator (when there is one; s = 1)
//   n + t + s + 1 ..   RowId, Merchant, Amount, Category, Type, Items, Deductions, SourceFileId,
//                      ProcessedFileId, CreatedAt, LinkedReceiptGroupId, CategorySplits

#include "workspace/cashbook/CashbookColumnEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

namespace workspace {

// Positions of the app columns after the RowId column (RowId itself is 0).
enum class AppColumn {
    rowId,
    merchant,
    amount,
    category,
    type,
    items,
    deductions,
    sourceFileId,
    processedFileId,
    createdAt,
    linkedReceiptGroupId,
    categorySplits
};

struct CashbookLayout
{
    QList<CashbookColumnEntry> columns;
    int headerRow = 1; // 1-based sheet row
    bool hasSeparator = true;
    std::optional<QString> taxColumnName;

    static constexpr int kAppColumnCount = 12;
    static const QStringList &appColumnNames();

    int visibleColumnCount() const { return int(columns.size()); }
    int taxColumnCount() const { return taxColumnName ? 1 : 0; }
    int separatorCount() const { return hasSeparator ? 1 : 0; }

    int columnCount() const;
    // 1-based.
    int separatorColumnNumber() const;
    int rowIdColumnNumber() const;
    // 0-based cell indexes within a row.
    int rowIdIndex() const { return rowIdColumnNumber() - 1; }
    int appCellIndex(AppColumn column) const { return rowIdIndex() + int(column); }
    // Only meaningful when the layout has a tax column.
    int taxCellIndex() const { return visibleColumnCount() + 1; }
    // The data rows below the header over every column, open-ended downwards ("A2:Y").
    QString dataRange() const;

    QStringList buildHeaderRow() const;

    // The layout that a header row describes, or none when the row is not a recognised header:
    // its first text must be "Date", it must hold "RowId" and an "Income" column. Texts are
    // compared exactly. The tax column is recognised only under the given tax name.
    static std::optional<CashbookLayout> parseHeaderRow(const QStringList &cells, int rowNumber,
                                                        const std::optional<QString> &taxName);

    // Trimmed and case-folded equal to one of the built-in or app column names.
    static bool isReservedColumnName(const QString &name);

    QString toString() const;
    bool operator==(const CashbookLayout &other) const;
    std::size_t hash() const;
};

} // namespace workspace
