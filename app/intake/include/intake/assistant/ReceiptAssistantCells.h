#pragma once

// The two learning tabs of the Reference Lists spreadsheet as rows of cells: their names and
// headers, reading a row into its record and writing a record as its row. No spreadsheet calls
// here; the services sit on top.
//
// "Item Category Defaults" (from row 2, "A2:C"): item, category, count (1 to 5).
// "Merchant Defaults" (from row 2, "A2:F"): merchant, default category, default items joined
// with ", ", consistency count, then two JSON cells: the field phrase rules
// [{"field","phrase","value","count"}] and the suggestion rejections [{"label","count"}].

#include "intake/assistant/MerchantDefaults.h"

#include <workspace/CellValue.h>

#include <QList>
#include <QString>

#include <optional>

namespace intake {

// One row of "Item Category Defaults".
struct ItemCategoryDefault
{
    QString item;
    QString category;
    int count = 0;

    friend bool operator==(const ItemCategoryDefault &, const ItemCategoryDefault &) = default;
};

namespace assistantTabs {

inline const QString kItemCategoryTab = QStringLiteral("Item Category Defaults");
inline const QString kMerchantTab = QStringLiteral("Merchant Defaults");
inline const QString kItemCategoryRange = QStringLiteral("A2:C");
inline const QString kMerchantRange = QStringLiteral("A2:F");
inline constexpr int kMerchantColumns = 6;
inline constexpr int kMaxItemCount = 5;
// Phrase rules of one field a merchant keeps at most.
inline constexpr int kMaxRulesPerField = 40;

workspace::CellRow itemCategoryHeader();
workspace::CellRow merchantHeader();

} // namespace assistantTabs

// None when the item cell is blank; a missing category reads as empty text, a count that is
// not a whole number as 0.
std::optional<ItemCategoryDefault> parseItemCategoryRow(const workspace::CellRow &row);
// Item and category as text (kept literally, "=1+1" too), the count as a number.
workspace::CellRow itemCategoryRow(const ItemCategoryDefault &record);

// A "Merchant Defaults" row read for the merchant asked for (the record keeps that name).
// Missing trailing cells read as empty; a JSON cell that does not read reads as an empty list.
MerchantDefaults parseMerchantRow(const workspace::CellRow &row, const QString &merchant);
// Always the six cells, so that rewriting a row leaves nothing of an older, longer one.
workspace::CellRow merchantRow(const MerchantDefaults &record);

// The JSON cells. Blank text, text that is not an array of objects, or an entry whose count is
// present but not a number: an empty list. Missing keys read as empty text or 0; counts are cut
// to whole numbers.
QList<FieldPhraseRule> parseFieldPhraseRules(const QString &cell);
QList<SuggestionRejection> parseSuggestionRejections(const QString &cell);
// Compact JSON, keys in the order above.
QString encodeFieldPhraseRules(const QList<FieldPhraseRule> &rules);
QString encodeSuggestionRejections(const QList<SuggestionRejection> &rejections);

// Row routines shared with the settings screens.
// False for an empty row; else whether the first cell, trimmed and lower-cased, equals the text
// lower-cased.
bool rowFirstCellEqualsText(const workspace::CellRow &row, const QString &text);
// The same with the text trimmed too.
bool rowFirstCellEqualsTrimmedText(const workspace::CellRow &row, const QString &text);
QString trimmedCellText(const workspace::CellValue &cell);

} // namespace intake
