/*
 * Turns one cashbook row into a receipt entry and back, and gives the entry its category, JSON,
 * text, equality and hash operations. Reading goes through entryOfCells, which both row readers
 * call with their own way of getting a cell's text; writing goes through toRow. The list cells
 * hold compact JSON: the encoders build it by hand, and the decoders try CompactJsonReader first
 * and fall back to a full JSON parse. Both directions take positions from a CashbookLayout, so a
 * row must be read with the layout it was written with.
 */
#include "workspace/cashbook/ReceiptEntry.h"

#include "shell/ReceiptDateText.h"
#include "shell/Records.h"
#include "shell/TextForms.h"

#include <safejson/SafeJson.h>

#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace workspace {

// Stands in for a category name that the caller's list lacks, in withKnownCategories. That list is
// not checked for this name, so a replaced entry still counts as unlisted if the list leaves it
// out.
const QString ReceiptEntry::kUncategorised = QStringLiteral("Uncategorised");

namespace {

using shell::textforms::moneyText;

// The widest span of milliseconds a date-time can hold either side of the epoch.
constexpr qint64 kCreatedAtLimitMs = 8'640'000'000'000'000;

// nlohmann strings hold UTF-8, so text passes through here on its way into a JSON value.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A cell anyone with the sheet can edit: malformed or absurdly nested text reads as unreadable.
std::optional<nlohmann::json> parseJson(const QString &text)
{
    return safejson::parse(text);
}

// How a list element that is not a text reads as one: numbers in their own form, true/false,
// null, and nested lists and objects as "[a, b]" and "{k: v}".
QString elementText(const nlohmann::json &value)
{
    // Works by recursion, so a list inside a list is flattened to one text. The cell
    // ["a",[1,true],{"k":null}] gives the items a, [1, true] and {k: null}; strings inside the
    // nested values lose their quotes.
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case nlohmann::json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    // The parser stores non-negative integers as unsigned, and those above the signed 64-bit
    // maximum would not survive a read as qint64.
    case nlohmann::json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case nlohmann::json::value_t::number_float:
        return shell::textforms::realText(value.get<double>());
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case nlohmann::json::value_t::array: {
        QStringList parts;
        for (const auto &item : value)
            parts.append(elementText(item));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case nlohmann::json::value_t::object: {
        QStringList parts;
        // nlohmann::json keeps object keys sorted, so {"b":1,"a":2} comes out as {a: 2, b: 1}
        // whatever order the cell had.
        for (auto it = value.begin(); it != value.end(); ++it)
            parts.append(QString::fromStdString(it.key()) + QStringLiteral(": ") +
                         elementText(it.value()));
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
        return QStringLiteral("null");
    }
}

// Reads the compact forms the encoder below writes ([] of plain strings, [] of objects of a
// name and an amount), which is what nearly every cell holds, without building a JSON tree.
// Anything else (white space, escapes, other keys or value types) gives none and goes through
// the full JSON reader, so what a cell reads as never depends on which way it was read.
class CompactJsonReader
{
public:
    // Holds a view, not a copy: the text given here must outlive the reader. The list readers
    // below keep to this by making the reader a local over their own parameter.
    explicit CompactJsonReader(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_at == m_text.size(); }
    bool take(QChar c)
    {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Takes the whole word or nothing: on a mismatch the position stays where it was.
    bool take(QLatin1String word)
    {
        if (!m_text.mid(m_at).startsWith(word))
            return false;
        m_at += word.size();
        return true;
    }
    // Gives the text between two quotes and leaves the position after the closing one. A
    // backslash, a control character or a missing closing quote gives none. The position may
    // already have moved by then, so a caller must give up on this reader after a failure, as the
    // list readers do.
    std::optional<QString> plainString()
    {
        if (!take(QLatin1Char('"')))
            return std::nullopt;
        const qsizetype start = m_at;
        for (; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text[m_at];
            if (c == QLatin1Char('"')) {
                QString out = m_text.mid(start, m_at - start).toString();
                ++m_at;
                return out;
            }
            if (c == QLatin1Char('\\') || c.unicode() < 0x20)
                return std::nullopt;
        }
        return std::nullopt;
    }
    // A JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    std::optional<double> number()
    {
        // Numbers are collected as plain chars because std::from_chars does not read UTF-16. At
        // most 63 characters fit; a longer number gives none and is left to the full reader.
        char buffer[64];
        std::size_t n = 0;
        const auto digitAt = [this](qsizetype i) {
            return i < m_text.size() && m_text[i] >= QLatin1Char('0') && m_text[i] <= QLatin1Char('9');
        };
        const auto copy = [&](qsizetype i) {
            if (n + 1 >= sizeof buffer)
                return false;
            buffer[n++] = char(m_text[i].unicode());
            return true;
        };
        // Scans with its own index and moves m_at on success alone, so a failed number leaves the
        // reader where it stood.
        qsizetype i = m_at;
        if (i < m_text.size() && m_text[i] == QLatin1Char('-') && !copy(i++))
            return std::nullopt;
        if (!digitAt(i))
            return std::nullopt;
        // A leading zero ends the integer part, as JSON demands. For 007 the scan stops after the
        // first 0, and the caller then fails on the next 0 where it expects a closing brace.
        if (m_text[i] == QLatin1Char('0')) {
            if (!copy(i++))
                return std::nullopt;
        } else {
            while (digitAt(i))
                if (!copy(i++))
                    return std::nullopt;
        }
        if (i < m_text.size() && m_text[i] == QLatin1Char('.')) {
            if (!copy(i++) || !digitAt(i))
                return std::nullopt;
            while (digitAt(i))
                if (!copy(i++))
                    return std::nullopt;
        }
        if (i < m_text.size() && (m_text[i] == QLatin1Char('e') || m_text[i] == QLatin1Char('E'))) {
            if (!copy(i++))
                return std::nullopt;
            if (i < m_text.size() && (m_text[i] == QLatin1Char('+') || m_text[i] == QLatin1Char('-')))
                if (!copy(i++))
                    return std::nullopt;
            if (!digitAt(i))
                return std::nullopt;
            while (digitAt(i))
                if (!copy(i++))
                    return std::nullopt;
        }
        double value = 0;
        // from_chars ignores the locale, so the decimal point is a dot on every system. A value
        // beyond the range of a double, such as 1e999, reports an error and gives none.
        const auto result = std::from_chars(buffer, buffer + n, value);
        if (result.ec != std::errc() || result.ptr != buffer + n || !std::isfinite(value))
            return std::nullopt;
        m_at = i;
        return value;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

// Reads a list of plain strings, or gives none if the cell strays from the compact form in the
// slightest. None means "ask the full reader", not "empty list"; an empty list comes back as a
// value.
std::optional<QStringList> compactTextList(const QString &text)
{
    CompactJsonReader in(text);
    if (!in.take(QLatin1Char('[')))
        return std::nullopt;
    QStringList out;
    // The empty list needs its own branch because the loop below expects at least one item.
    if (in.take(QLatin1Char(']')))
        return in.atEnd() ? std::optional<QStringList>(out) : std::nullopt;
    do {
        auto item = in.plainString();
        if (!item)
            return std::nullopt;
        // A comma commits the loop to another string, so ["a",] fails on the closing bracket
        // instead of reading as one item.
        out.append(std::move(*item));
    } while (in.take(QLatin1Char(',')));
    // Text left after the closing bracket also rejects the cell, so a valid beginning is not
    // mistaken for the whole.
    if (!in.take(QLatin1Char(']')) || !in.atEnd())
        return std::nullopt;
    return out;
}

// Reads a list of two-field objects in the exact order the encoder writes them: the name key
// first, then the amount. With nameKey "label", [{"label":"Fee","amount":2.5}] gives one record of
// Fee and 2.5. The same object with amount first, or with a space after a colon, gives none and
// goes to the full reader.
template <typename Record>
std::optional<QList<Record>> compactRecordList(const QString &text, QLatin1String nameKey)
{
    CompactJsonReader in(text);
    if (!in.take(QLatin1Char('[')))
        return std::nullopt;
    QList<Record> out;
    if (in.take(QLatin1Char(']')))
        return in.atEnd() ? std::optional<QList<Record>>(out) : std::nullopt;
    do {
        if (!in.take(QLatin1String("{\"")) || !in.take(nameKey) || !in.take(QLatin1String("\":")))
            return std::nullopt;
        auto name = in.plainString();
        if (!name || !in.take(QLatin1String(",\"amount\":")))
            return std::nullopt;
        const auto amount = in.number();
        if (!amount || !in.take(QLatin1Char('}')))
            return std::nullopt;
        // Built as an aggregate, so a Record type must declare its text first and its amount
        // second; any further fields would get their defaults.
        out.append(Record{std::move(*name), *amount});
    } while (in.take(QLatin1Char(',')));
    if (!in.take(QLatin1Char(']')) || !in.atEnd())
        return std::nullopt;
    return out;
}

// Decodes a deductions or splits cell, whichever Record is asked for. An empty cell, unreadable
// JSON and JSON that is not a list all give an empty list, so a caller cannot tell them apart.
template <typename Record> QList<Record> decodeRecordList(const QString &text, QLatin1String nameKey)
{
    if (text.isEmpty())
        return {};
    if (auto quick = compactRecordList<Record>(text, nameKey))
        return std::move(*quick);
    const auto value = parseJson(text);
    if (!value || !value->is_array())
        return {};
    QList<Record> records;
    records.reserve(qsizetype(value->size()));
    for (const auto &element : *value) {
        auto record = Record::fromJson(element);
        // All or nothing: one element that Record::fromJson refuses empties the whole list, so no
        // partial set of amounts is returned. Item lists differ here, since decodeItemsCell turns
        // whatever element it meets into text.
        if (!record)
            return {};
        records.append(std::move(*record));
    }
    return records;
}

// Compact JSON written by hand: the list cells are encoded for every row of a year, and a
// generic JSON tree costs several times as much.
void appendJsonString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    // One scan decides whether the text can be appended in a single step. Only control characters,
    // quotes and backslashes need escaping in JSON; other characters, accented letters and emoji
    // among them, are written as they are.
    const bool plain = std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c == QLatin1Char('"') || c == QLatin1Char('\\');
    });
    if (plain) {
        out += text;
        out += QLatin1Char('"');
        return;
    }
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\b':
            out += QLatin1String("\\b");
            break;
        case '\f':
            out += QLatin1String("\\f");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

// Writes null for a value that is not finite, which the compact reader refuses as a number, so
// such a cell is later read by the full reader.
void appendJsonNumber(QString &out, double value)
{
    // JSON has no NaN or infinity.
    out += std::isfinite(value) ? shell::textforms::realText(value) : QStringLiteral("null");
}

// Writes the form that compactRecordList reads: no spaces, name key first, then "amount". The two
// must change together; if they drift apart, cells still decode through the full reader but lose
// the quick path. nameKey is written without escaping, so it must be a plain word. The member
// pointer lets one body serve both record types, whose text fields have different names.
template <typename Record>
QString encodeRecordList(const QList<Record> &records, QLatin1String nameKey,
                         const QString Record::*name)
{
    if (records.isEmpty())
        return QStringLiteral("[]");
    QString out;
    // 48 characters a record is just a first guess at the size; the text grows beyond it when
    // names are long.
    out.reserve(2 + records.size() * 48);
    out += QLatin1Char('[');
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QLatin1String("{\"") + nameKey + QLatin1String("\":");
        appendJsonString(out, records.at(i).*name);
        out += QLatin1String(",\"amount\":");
        appendJsonNumber(out, records.at(i).amount);
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}

// Keeps missing and empty apart: no value becomes null, while an empty text stays an empty string.
nlohmann::ordered_json optionalJson(const std::optional<QString> &text)
{
    return text ? nlohmann::ordered_json(utf8(*text)) : nlohmann::ordered_json(nullptr);
}

// Midnight in local time, for the places that need a date-time where the entry has a bare date.
QDateTime startOfDay(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

namespace cashbookCells {

QString formatDateCell(const QDate &date, const shell::RegionConfig &config)
{
    return shell::formatDateCellText(date, config.dateFormatPreference);
}

std::optional<QDate> parseDateCell(const QString &text, const shell::RegionConfig &config)
{
    return shell::parseReceiptDateText(text, config.dateFormatPreference, true);
}

QString encodeItemsCell(const QStringList &items)
{
    // Room for the two brackets, and for each item its two quotes and a comma. For the items a and
    // bc that is 2 + 4 + 5 = 11, one more than the 10 characters of ["a","bc"], as the last item
    // has no comma. Escapes can push the text past the reserve, which costs a reallocation and
    // nothing else.
    qsizetype length = 2;
    for (const QString &item : items)
        length += item.size() + 3;
    QString out;
    out.reserve(length);
    out += QLatin1Char('[');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        appendJsonString(out, items.at(i));
    }
    out += QLatin1Char(']');
    return out;
}

QString encodeDeductionsCell(const QList<DeductionLine> &deductions)
{
    return encodeRecordList(deductions, QLatin1String("label"), &DeductionLine::label);
}

QString encodeCategorySplitsCell(const QList<CategorySplit> &splits)
{
    return encodeRecordList(splits, QLatin1String("category"), &CategorySplit::category);
}

// An empty cell, malformed JSON and JSON that is not a list all read as no items. Inside a list no
// element is dropped: numbers, nulls and nested values become text through elementText.
QStringList decodeItemsCell(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (auto quick = compactTextList(text))
        return std::move(*quick);
    const auto value = parseJson(text);
    if (!value || !value->is_array())
        return {};
    QStringList items;
    items.reserve(qsizetype(value->size()));
    for (const auto &element : *value)
        items.append(elementText(element));
    return items;
}

QList<DeductionLine> decodeDeductionsCell(const QString &text)
{
    return decodeRecordList<DeductionLine>(text, QLatin1String("label"));
}

QList<CategorySplit> decodeCategorySplitsCell(const QString &text)
{
    return decodeRecordList<CategorySplit>(text, QLatin1String("category"));
}

QString encodeCreatedAt(const QDateTime &time)
{
    // Whole milliseconds, so the instant reads back exactly.
    return QString::number(shell::textforms::msecsSinceEpoch(time));
}

// Accepts the milliseconds that encodeCreatedAt writes, and otherwise an ISO date-time. The
// integer is tried first, and one that is out of range gives none at once rather than being tried
// as ISO. On none, entryOfCells falls back to the start of the receipt's own day.
std::optional<QDateTime> decodeCreatedAt(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (const auto ms = shell::textforms::parseInteger(text)) {
        // A hand-edited or garbled number beyond what a date-time can hold is unreadable like
        // any other bad value; it never ends the read of the year.
        if (*ms < -kCreatedAtLimitMs || *ms > kCreatedAtLimitMs)
            return std::nullopt;
        return shell::textforms::localFromMSecsSinceEpoch(*ms);
    }
    QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

} // namespace cashbookCells

namespace {

// The row's cells are read through `cell` (index -> text, empty beyond the row), and only the
// cells an entry is made of are read.
template <typename CellText>
std::optional<ReceiptEntry> entryOfCells(const CellText &cell, const shell::RegionConfig &config,
                                         const CashbookLayout &layout)
{
    // The app's cells come after the date, the visible columns and the optional tax and separator
    // cells, so their positions shift with the layout and have to be asked for.
    const auto app = [&](AppColumn column) { return cell(layout.appCellIndex(column)); };
    const auto optionalText = [](const QString &text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };

    ReceiptEntry entry;
    // A row counts as an entry if it has a row id that is not blank and a readable date; other bad
    // cells fall back to a default. The id is stored as it stands in the cell, since trimming is
    // done just for the test.
    entry.rowId = app(AppColumn::rowId);
    if (entry.rowId.trimmed().isEmpty())
        return std::nullopt;
    const auto date = cashbookCells::parseDateCell(cell(0), config);
    if (!date)
        return std::nullopt;
    entry.date = *date;
    if (auto createdAt = cashbookCells::decodeCreatedAt(app(AppColumn::createdAt)))
        entry.createdAt = std::move(*createdAt);
    else
        entry.createdAt = startOfDay(*date);

    // Where the layout lists two notes or two quantity columns, the first one wins, although toRow
    // fills both. Without such a column the field holds an empty text rather than no value, so an
    // entry that had no notes comes back with empty notes.
    bool notesSeen = false;
    bool quantitySeen = false;
    entry.notes = QString();
    entry.quantity = QString();
    // Of the configurable columns only notes and quantity are read back. The merchant, category
    // and income columns are output: a change typed there is not picked up, because those values
    // come from the app's own cells below. The offset of 1 skips the date cell.
    for (qsizetype i = 0; i < layout.columns.size(); ++i) {
        const auto variant = layout.columns.at(i).variant();
        if (variant == CashbookColumnEntry::Variant::notes && !notesSeen) {
            entry.notes = cell(i + 1);
            notesSeen = true;
        } else if (variant == CashbookColumnEntry::Variant::quantity && !quantitySeen) {
            entry.quantity = cell(i + 1);
            quantitySeen = true;
        }
    }
    if (layout.taxColumnName)
        entry.taxAmount = shell::textforms::parseDecimal(cell(layout.taxCellIndex())).value_or(0);

    entry.merchant = app(AppColumn::merchant);
    // An amount that does not parse reads as 0 and the row is kept; the tax amount above is
    // treated the same way.
    entry.amount = shell::textforms::parseDecimal(app(AppColumn::amount)).value_or(0);
    entry.category = app(AppColumn::category);
    // Anything but the exact word income, an empty cell included, reads as an expense.
    entry.type = app(AppColumn::type) == QLatin1String("income") ? shell::ReceiptType::income
                                                                 : shell::ReceiptType::expense;
    entry.items = cashbookCells::decodeItemsCell(app(AppColumn::items));
    entry.deductions = cashbookCells::decodeDeductionsCell(app(AppColumn::deductions));
    entry.categorySplits = cashbookCells::decodeCategorySplitsCell(app(AppColumn::categorySplits));
    entry.sourceFileId = optionalText(app(AppColumn::sourceFileId));
    entry.processedFileId = optionalText(app(AppColumn::processedFileId));
    entry.linkedReceiptGroupId = optionalText(app(AppColumn::linkedReceiptGroupId));
    return entry;
}

} // namespace

// Reads a row that is already plain text. Positions beyond the end of the row read as empty, so a
// row cut short after its last filled cell still gives an entry if its date and row id are there.
std::optional<ReceiptEntry> ReceiptEntry::fromRowTexts(const QStringList &cells,
                                                       const shell::RegionConfig &config,
                                                       const CashbookLayout &layout)
{
    const auto cell = [&cells](qsizetype index) {
        return index >= 0 && index < cells.size() ? cells.at(index) : QString();
    };
    return entryOfCells(cell, config, layout);
}

// Lays the entry out in this order: date, configurable columns, optional tax, optional separator,
// then the app's own cells. With three configurable columns, tax and a separator, the date is cell
// 0, the columns are 1 to 3, tax is 4, the separator 5 and the row id 6.
CellRow ReceiptEntry::toRow(const shell::RegionConfig &config, const ReceiptEntry &entry,
                            const CashbookLayout &layout)
{
    using Variant = CashbookColumnEntry::Variant;
    const bool income = entry.type == shell::ReceiptType::income;
    const auto optionalCell = [](const std::optional<QString> &text) {
        return text ? CellValue::text(*text) : CellValue::noValue();
    };
    // A missing id is written as empty text, where missing notes or quantity are written as no
    // value. Reading turns an empty id cell back into no value.
    const auto idCell = [](const std::optional<QString> &text) {
        return CellValue::text(text.value_or(QString()));
    };

    CellRow row;
    row.reserve(layout.columnCount());
    row.append(CellValue::entered(cashbookCells::formatDateCell(entry.date, config)));
    // Each column has to append exactly one cell, blank ones included. A skipped append would move
    // the later cells to the left, and they would be read back under the wrong columns.
    for (const auto &column : layout.columns) {
        switch (column.variant()) {
        case Variant::merchant:
            row.append(CellValue::text(column.merchantKind() == shell::MerchantColumnKind::items
                                           ? entry.items.join(QStringLiteral(", "))
                                           : entry.merchant));
            break;
        case Variant::category: {
            // An income leaves the category columns blank even if its category has a column; its
            // amount goes to the income column instead.
            const QString amount = income ? QString() : entry.amountForCategory(column.categoryName());
            row.append(amount.isEmpty() ? CellValue::text(QString()) : CellValue::entered(amount));
            break;
        }
        case Variant::income:
            row.append(income ? CellValue::entered(moneyText(entry.amount))
                              : CellValue::text(QString()));
            break;
        case Variant::quantity:
            row.append(optionalCell(entry.quantity));
            break;
        case Variant::notes:
            row.append(optionalCell(entry.notes));
            break;
        }
    }
    if (layout.taxColumnName)
        row.append(CellValue::entered(moneyText(entry.taxAmount)));
    if (layout.hasSeparator)
        row.append(CellValue::text(QString()));

    // The order from here on must match the positions layout.appCellIndex gives, because
    // entryOfCells finds these cells by position and not by a header.
    row.append(CellValue::text(entry.rowId));
    row.append(CellValue::text(entry.merchant));
    row.append(CellValue::entered(moneyText(entry.amount)));
    row.append(CellValue::text(entry.category));
    // The type names as shared constants: one fewer text to make for every row.
    static const QString expenseName = shell::enumName(shell::ReceiptType::expense);
    static const QString incomeName = shell::enumName(shell::ReceiptType::income);
    // Must be the word income for an income, since that is what entryOfCells compares with;
    // another spelling would read back as an expense.
    row.append(CellValue::text(income ? incomeName : expenseName));
    row.append(CellValue::text(cashbookCells::encodeItemsCell(entry.items)));
    row.append(CellValue::text(cashbookCells::encodeDeductionsCell(entry.deductions)));
    row.append(idCell(entry.sourceFileId));
    row.append(idCell(entry.processedFileId));
    // Kept as text: a number this long could come back in the sheet's scientific display.
    row.append(CellValue::text(cashbookCells::encodeCreatedAt(entry.createdAt)));
    row.append(idCell(entry.linkedReceiptGroupId));
    row.append(CellValue::text(cashbookCells::encodeCategorySplitsCell(entry.categorySplits)));
    return row;
}

// The same reading as fromRowTexts, for a row of cell values, which are turned into text one at a
// time as entryOfCells asks for them.
std::optional<ReceiptEntry> ReceiptEntry::fromRow(const CellRow &cells,
                                                  const shell::RegionConfig &config,
                                                  const CashbookLayout &layout)
{
    const auto cell = [&cells](qsizetype index) {
        return index >= 0 && index < cells.size() ? cells.at(index).toText() : QString();
    };
    return entryOfCells(cell, config, layout);
}

// Gives the text for one category column, or an empty text if the entry has nothing there. Splits
// take the place of the entry's own category and amount: with Food 4, Travel 6 and Food 2.5, the
// Food column shows 6.5.
QString ReceiptEntry::amountForCategory(const QString &name) const
{
    if (hasCategorySplits()) {
        double sum = 0;
        for (const auto &split : categorySplits)
            if (split.category == name)
                sum += split.amount;
        // Splits that add up to zero leave the cell blank, as does a category without a split. An
        // entry without splits does show a zero amount under its own category.
        return sum == 0 ? QString() : moneyText(sum);
    }
    return category == name ? moneyText(amount) : QString();
}

// With splits, one unlisted split is enough, and the entry's own category is not looked at. Names
// are compared exactly, including case.
bool ReceiptEntry::hasUnlistedCategory(const QStringList &known) const
{
    if (hasCategorySplits()) {
        for (const auto &split : categorySplits)
            if (!known.contains(split.category))
                return true;
        return false;
    }
    return !known.contains(category);
}

bool ReceiptEntry::isExpenseWithUnlistedCategory(const QStringList &known) const
{
    return type == shell::ReceiptType::expense && hasUnlistedCategory(known);
}

// Works on a copy and leaves this entry unchanged. Two unlisted splits stay two splits under the
// same replacement name, and amountForCategory adds them up. When there are splits, the entry's
// own category is kept even if it is unlisted.
ReceiptEntry ReceiptEntry::withKnownCategories(const QStringList &known) const
{
    ReceiptEntry copy = *this;
    if (hasCategorySplits()) {
        for (auto &split : copy.categorySplits)
            if (!known.contains(split.category))
                split.category = kUncategorised;
        return copy;
    }
    if (!known.contains(category))
        copy.category = kUncategorised;
    return copy;
}

nlohmann::ordered_json ReceiptEntry::toJson() const
{
    // ordered_json keeps keys in the order they are set, so moving a line here changes the written
    // text.
    nlohmann::ordered_json object;
    object["rowId"] = utf8(rowId);
    // The date is written as a full timestamp at the start of the day, not as a bare date.
    object["date"] = utf8(shell::textforms::isoTimestamp(startOfDay(date)));
    object["merchant"] = utf8(merchant);
    object["amount"] = amount;
    object["category"] = utf8(category);
    object["type"] = utf8(shell::enumName(type));
    nlohmann::ordered_json itemList = nlohmann::ordered_json::array();
    for (const auto &item : items)
        itemList.push_back(utf8(item));
    object["items"] = std::move(itemList);
    nlohmann::ordered_json deductionList = nlohmann::ordered_json::array();
    for (const auto &line : deductions)
        deductionList.push_back(line.toJson());
    object["deductions"] = std::move(deductionList);
    object["sourceFileId"] = optionalJson(sourceFileId);
    object["processedFileId"] = optionalJson(processedFileId);
    object["notes"] = optionalJson(notes);
    object["createdAt"] = utf8(shell::textforms::isoTimestamp(createdAt));
    object["linkedReceiptGroupId"] = optionalJson(linkedReceiptGroupId);
    object["taxAmount"] = taxAmount;
    object["quantity"] = optionalJson(quantity);
    nlohmann::ordered_json splitList = nlohmann::ordered_json::array();
    for (const auto &split : categorySplits)
        splitList.push_back(split.toJson());
    object["categorySplits"] = std::move(splitList);
    return object;
}

QString ReceiptEntry::toString() const
{
    return shell::records::TextForm("ReceiptEntry")
        .field("rowId", rowId)
        .field("date", startOfDay(date))
        .field("merchant", merchant)
        .field("amount", amount)
        .field("category", category)
        .field("type", type)
        .field("items", items)
        .field("deductions", deductions)
        .field("sourceFileId", sourceFileId)
        .field("processedFileId", processedFileId)
        .field("notes", notes)
        .field("createdAt", createdAt)
        .field("linkedReceiptGroupId", linkedReceiptGroupId)
        .field("taxAmount", taxAmount)
        .field("quantity", quantity)
        .field("categorySplits", categorySplits)
        .str();
}

// Compares the same sixteen fields that hash() adds. A new field belongs in both: if hash() took
// in one that is ignored here, equal entries could hash differently and be lost in a hashed
// container.
bool ReceiptEntry::operator==(const ReceiptEntry &o) const
{
    using shell::records::fieldsEqual;
    return fieldsEqual(rowId, o.rowId, date, o.date, merchant, o.merchant, amount, o.amount) &&
           fieldsEqual(category, o.category, type, o.type, items, o.items, deductions,
                       o.deductions) &&
           fieldsEqual(sourceFileId, o.sourceFileId, processedFileId, o.processedFileId, notes,
                       o.notes) &&
           fieldsEqual(createdAt, o.createdAt, linkedReceiptGroupId, o.linkedReceiptGroupId) &&
           fieldsEqual(taxAmount, o.taxAmount, quantity, o.quantity, categorySplits,
                       o.categorySplits);
}

std::size_t ReceiptEntry::hash() const
{
    // Adds the date as its start of day. Equal dates give equal starts, so this agrees with
    // operator==, which compares the dates themselves.
    return shell::records::HashBuilder("ReceiptEntry")
        .add(rowId)
        .add(startOfDay(date))
        .add(merchant)
        .add(amount)
        .add(category)
        .add(type)
        .add(items)
        .add(deductions)
        .add(sourceFileId)
        .add(processedFileId)
        .add(notes)
        .add(createdAt)
        .add(linkedReceiptGroupId)
        .add(taxAmount)
        .add(quantity)
        .add(categorySplits)
        .value();
}

// Joins quantity and name pairs into one line, leaving out a pair with either half blank. The
// pairs ("2 ", "milk") and ("", "bread") give "2 milk".
QString itemsSummary(const QList<QPair<QString, QString>> &pairs)
{
    QStringList pieces;
    for (const auto &[quantityText, name] : pairs) {
        const QString q = quantityText.trimmed();
        const QString n = name.trimmed();
        if (q.isEmpty() || n.isEmpty())
            continue;
        pieces.append(q + QLatin1Char(' ') + n);
    }
    return pieces.join(QStringLiteral(", "));
}

} // namespace workspace
