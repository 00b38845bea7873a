#pragma once

// One saved receipt line of the cashbook: an expense (possibly split across categories) or an
// income. It lives as exactly one row of its financial-year tab; the app columns of that row
// are the store of record, the visible columns a readable copy.

#include "shell/Enums.h"
#include "shell/RegionConfig.h"
#include "workspace/CellValue.h"
#include "workspace/cashbook/CashbookLayout.h"
#include "workspace/cashbook/CategorySplit.h"
#include "workspace/cashbook/DeductionLine.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

namespace workspace {

struct ReceiptEntry
{
    QString rowId; // a random version-4 UUID made by the saver
    QDate date;
    QString merchant;
    double amount = 0;
    QString category; // empty for an income
    shell::ReceiptType type = shell::ReceiptType::expense;
    QStringList items;
    QList<DeductionLine> deductions;
    std::optional<QString> sourceFileId;
    std::optional<QString> processedFileId;
    std::optional<QString> notes;
    QDateTime createdAt;
    std::optional<QString> linkedReceiptGroupId;
    double taxAmount = 0;
    std::optional<QString> quantity;
    QList<CategorySplit> categorySplits;

    static const QString kUncategorised;

    // The cells of the entry's row, columnCount() long. What came from outside (merchant,
    // items, notes, quantity, ids, categories) is written as text, so the sheet never reads
    // it as a formula; the app's own dates and money amounts are entered for the sheet to
    // parse, and "no value" (absent notes or quantity) stays an empty cell.
    static CellRow toRow(const shell::RegionConfig &config, const ReceiptEntry &entry,
                         const CashbookLayout &layout);
    static std::optional<ReceiptEntry> fromRow(const CellRow &cells,
                                               const shell::RegionConfig &config,
                                               const CashbookLayout &layout);

    // Decodes one sheet row (cell texts; missing cells read as empty). None for a row without
    // a RowId or a readable date; every other unreadable cell falls back (0, empty, the date).
    static std::optional<ReceiptEntry> fromRowTexts(const QStringList &cells,
                                                    const shell::RegionConfig &config,
                                                    const CashbookLayout &layout);

    bool hasCategorySplits() const { return !categorySplits.isEmpty(); }
    // The money text booked to the category ("" when nothing is).
    QString amountForCategory(const QString &name) const;
    bool hasUnlistedCategory(const QStringList &known) const;
    bool isExpenseWithUnlistedCategory(const QStringList &known) const;
    // Unknown categories (of the splits, or of the entry) become "Uncategorised".
    ReceiptEntry withKnownCategories(const QStringList &known) const;

    // The sixteen fields in order; dates as ISO time stamps with milliseconds.
    nlohmann::ordered_json toJson() const;

    QString toString() const;
    bool operator==(const ReceiptEntry &other) const;
    std::size_t hash() const;
};

// The cell forms of the cashbook.
namespace cashbookCells {

// Day and month with two digits, the year with four, joined by "/" in the region's order.
QString formatDateCell(const QDate &date, const shell::RegionConfig &config);
// Every text formatDateCell writes, other separators, two-digit years and month-name forms;
// a numeric date must be the whole text.
std::optional<QDate> parseDateCell(const QString &text, const shell::RegionConfig &config);

// Compact JSON arrays; never fail.
QString encodeItemsCell(const QStringList &items);
QString encodeDeductionsCell(const QList<DeductionLine> &deductions);
QString encodeCategorySplitsCell(const QList<CategorySplit> &splits);
QStringList decodeItemsCell(const QString &text);
// One bad element empties the whole list.
QList<DeductionLine> decodeDeductionsCell(const QString &text);
QList<CategorySplit> decodeCategorySplitsCell(const QString &text);

// The CreatedAt cell: whole milliseconds since the epoch; read back also from an ISO 8601
// text. Unreadable or out-of-range values give none.
QString encodeCreatedAt(const QDateTime &time);
std::optional<QDateTime> decodeCreatedAt(const QString &text);

} // namespace cashbookCells

// "2.0 Widget, 1.0 Service": each (quantity, name) pair trimmed; pairs with an empty part are
// left out.
QString itemsSummary(const QList<QPair<QString, QString>> &pairs);

} // namespace workspace
