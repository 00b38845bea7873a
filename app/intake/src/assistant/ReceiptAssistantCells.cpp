/*
 * Converts the assistant's records to and from sheet rows, with phrase rules and rejections packed
 * as JSON arrays in one cell each. Reading is tolerant: a bad count cell reads as 0 and a
 * malformed JSON cell as an empty list. The parse and row functions share fixed column positions
 * with the headers, so a column can't be moved in one of them alone. The row match helpers
 * recognise a record by its first cell, ignoring case.
 */
#include "intake/assistant/ReceiptAssistantCells.h"

#include <workspace/cashbook/TextColumns.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace intake {

using workspace::CellRow;
using workspace::CellValue;
using workspace::cellText;

namespace {

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A number cell that the sheet gives back as a number reads as its value; typed text as text.
int countOf(const CellRow &row, qsizetype index)
{
    if (index < row.size() && row.at(index).kind() == CellValue::Kind::Number) {
        const double value = row.at(index).toNumber();
        // Fractions, infinities, NaN and values beyond int fail this test and count as 0; for
        // those out of range the cast would be undefined. So 3.0 gives 3 and 3.5 gives 0.
        if (value == std::trunc(value) && std::abs(value) <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
        return 0;
    }
    return wholeNumber(cellText(row, index)).value_or(0);
}

QString textOf(const nlohmann::json &object, const char *key)
{
    const auto found = object.find(key);
    // get would throw on a value of another type, so a number or null here reads as an empty text.
    if (found == object.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

// Missing: 0. Present and not a number: none (the whole cell then reads as empty).
std::optional<int> countIn(const nlohmann::json &object)
{
    const auto found = object.find("count");
    if (found == object.end())
        return 0;
    if (!found->is_number())
        return std::nullopt;
    // Fractions are cut toward zero, unlike in countOf: 2.9 becomes 2.
    const double value = std::trunc(found->get<double>());
    if (!std::isfinite(value))
        return std::nullopt;
    // Clamped before the cast, since converting a double outside int's range is undefined:
    // 3000000000 becomes 2147483647.
    const double bound = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, -bound, bound));
}

// The cell's entries when it is an array of objects; none otherwise.
std::optional<nlohmann::json> arrayOfObjects(const QString &cell)
{
    const QString trimmed = cell.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::string bytes = trimmed.toStdString();
    // The last argument turns parse exceptions off; broken JSON then comes back as a discarded
    // value, which the next test catches.
    nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return std::nullopt;
    // One entry of another kind rejects the whole cell, since the parsers look up named fields in
    // each entry.
    for (const auto &entry : parsed)
        if (!entry.is_object())
            return std::nullopt;
    return parsed;
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString dumped(const nlohmann::ordered_json &array)
{
    // Texts come from QString and are valid UTF-8; replace anything else rather than throw.
    return QString::fromStdString(array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

CellRow headerOf(std::initializer_list<const char *> titles)
{
    CellRow row;
    for (const char *title : titles)
        row.append(CellValue::text(QString::fromUtf8(title)));
    return row;
}

} // namespace

namespace assistantTabs {

CellRow itemCategoryHeader()
{
    return headerOf({"Item", "Category", "Count"});
}

CellRow merchantHeader()
{
    return headerOf({"Merchant", "Default Category", "Default Items", "Consistency Count",
                     "Field Phrase Rules", "Gemini Rejection Rules"});
}

} // namespace assistantTabs

std::optional<ItemCategoryDefault> parseItemCategoryRow(const CellRow &row)
{
    // A row without an item name holds no record, whatever its other cells say.
    const QString item = cellText(row, 0).trimmed();
    if (item.isEmpty())
        return std::nullopt;
    return ItemCategoryDefault{item, cellText(row, 1), countOf(row, 2)};
}

CellRow itemCategoryRow(const ItemCategoryDefault &record)
{
    return {CellValue::text(record.item), CellValue::text(record.category),
            CellValue::number(record.count)};
}

MerchantDefaults parseMerchantRow(const CellRow &row, const QString &merchant)
{
    MerchantDefaults record;
    // The name comes from the caller and not from cell 0, so the record carries the caller's
    // spelling.
    record.merchant = merchant;
    record.defaultCategory = cellText(row, 1);
    // Blank parts are skipped, so an empty cell gives no items and "milk, ,bread" gives two.
    for (const QString &part : cellText(row, 2).split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (!item.isEmpty())
            record.defaultItems.append(item);
    }
    record.consistencyCount = countOf(row, 3);
    record.fieldPhraseRules = parseFieldPhraseRules(cellText(row, 4));
    record.rejections = parseSuggestionRejections(cellText(row, 5));
    return record;
}

CellRow merchantRow(const MerchantDefaults &record)
{
    return {CellValue::text(record.merchant),
            CellValue::text(record.defaultCategory),
            CellValue::text(record.defaultItems.join(QStringLiteral(", "))),
            CellValue::number(record.consistencyCount),
            CellValue::text(encodeFieldPhraseRules(record.fieldPhraseRules)),
            CellValue::text(encodeSuggestionRejections(record.rejections))};
}

QList<FieldPhraseRule> parseFieldPhraseRules(const QString &cell)
{
    const std::optional<nlohmann::json> entries = arrayOfObjects(cell);
    if (!entries)
        return {};
    QList<FieldPhraseRule> rules;
    for (const auto &entry : *entries) {
        const std::optional<int> count = countIn(entry);
        if (!count)
            return {};
        rules.append({textOf(entry, "field"), textOf(entry, "phrase"), textOf(entry, "value"),
                      *count});
    }
    return rules;
}

QList<SuggestionRejection> parseSuggestionRejections(const QString &cell)
{
    const std::optional<nlohmann::json> entries = arrayOfObjects(cell);
    if (!entries)
        return {};
    QList<SuggestionRejection> rejections;
    for (const auto &entry : *entries) {
        const std::optional<int> count = countIn(entry);
        if (!count)
            return {};
        rejections.append({textOf(entry, "label"), *count});
    }
    return rejections;
}

QString encodeFieldPhraseRules(const QList<FieldPhraseRule> &rules)
{
    // ordered_json keeps keys in the order of insertion, where plain json would sort them, so the
    // cell text reads field, phrase, value, count.
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const FieldPhraseRule &rule : rules) {
        nlohmann::ordered_json object;
        object["field"] = utf8(rule.field);
        object["phrase"] = utf8(rule.phrase);
        object["value"] = utf8(rule.value);
        object["count"] = rule.count;
        array.push_back(std::move(object));
    }
    return dumped(array);
}

QString encodeSuggestionRejections(const QList<SuggestionRejection> &rejections)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const SuggestionRejection &rejection : rejections) {
        nlohmann::ordered_json object;
        object["label"] = utf8(rejection.label);
        object["count"] = rejection.count;
        array.push_back(std::move(object));
    }
    return dumped(array);
}

bool rowFirstCellEqualsText(const CellRow &row, const QString &text)
{
    // An empty row has no first cell to ask. Below, the cell is trimmed but the text is not, so a
    // text with outer spaces matches nothing: pass a trimmed name or use
    // rowFirstCellEqualsTrimmedText.
    if (row.isEmpty())
        return false;
    return trimmedCellText(row.first()).toLower() == text.toLower();
}

bool rowFirstCellEqualsTrimmedText(const CellRow &row, const QString &text)
{
    return rowFirstCellEqualsText(row, text.trimmed());
}

QString trimmedCellText(const CellValue &cell)
{
    return cell.toText().trimmed();
}

} // namespace intake
