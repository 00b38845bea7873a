/*
 * Converts an invoice between its record form and the text cells of one sheet row, with the line
 * items as JSON inside a single cell. toRow and fromRow agree on cell positions alone, so they
 * must change together. Reading is lenient: only a blank id rejects a row, and other unreadable
 * cells get a fallback. Where that fallback is the current time, the original text is kept, and
 * storedRow puts it back so that rowForChangeCheck yields the same row on every read.
 */
#include "invoicing/records/InvoiceRecord.h"

#include <shell/TextForms.h>

#include <shell/Errors.h>

#include <safejson/SafeJson.h>

#include <charconv>
#include <cmath>

namespace invoicing {

namespace {

using json = nlohmann::ordered_json;

// A row can be shorter than the full set of columns; cells past its end read as empty.
QString cell(const QVariantList &cells, int index)
{
    return index < cells.size() ? cellText(cells.at(index)) : QString();
}

std::optional<QString> optionalText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The time of day is dropped, so a date-time that is written and read again comes back as the
// start of its day.
QString dateText(const QDateTime &dateTime)
{
    return dateTime.date().toString(Qt::ISODate);
}

// An ISO-8601 date or date-time as a local date-time.
std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        parsed = date.startOfDay();
    }
    // A text with its own offset can change its date here: 23:30 UTC, read two hours ahead of UTC,
    // falls on the next day, and dateText would write that day.
    return parsed.toLocalTime();
}

double parseReal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Milliseconds since the epoch; none when the text is not an optionally signed integer or lies
// beyond what a date-time can hold. A hand-edited or garbled value is unreadable like any other
// bad cell: it must never end the read of the whole tab.
std::optional<QDateTime> parseCreatedAt(const QString &text)
{
    const std::optional<qint64> ms = shell::textforms::parseInteger(text);
    constexpr qint64 kLimit = 8'640'000'000'000'000LL;
    if (!ms || *ms > kLimit || *ms < -kLimit)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms).toLocalTime();
}

// A null member counts as a missing one. lineItemsToCell writes null for a number that is not
// finite, so such a value comes back as 0.
const json *member(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// A missing text is empty, but one of the wrong type throws; lineItemsFromCell catches that for
// the whole cell.
QString textMember(const json &object, const char *key)
{
    const json *v = member(object, key);
    if (!v)
        return {};
    if (!v->is_string())
        throw std::invalid_argument(std::string("line item ") + key + " is not text");
    return QString::fromStdString(v->get<std::string>());
}

double numberMember(const json &object, const char *key)
{
    const json *v = member(object, key);
    if (!v)
        return 0.0;
    if (!v->is_number())
        throw std::invalid_argument(std::string("line item ") + key + " is not a number");
    return v->get<double>();
}

} // namespace

QString storedName(InvoiceKind kind)
{
    return kind == InvoiceKind::quote ? QStringLiteral("quote") : QStringLiteral("invoice");
}

QString storedName(InvoiceStatus status)
{
    switch (status) {
    case InvoiceStatus::sent:
        return QStringLiteral("sent");
    case InvoiceStatus::paid:
        return QStringLiteral("paid");
    case InvoiceStatus::voided:
        return QStringLiteral("voided");
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler can
    // warn when a new status is left out of the switch.
    return QStringLiteral("sent");
}

// Only the exact lower-case "quote" makes a quote; an empty or unknown text is read as an invoice.
InvoiceKind invoiceKindFromStored(const QString &text)
{
    return text == QLatin1String("quote") ? InvoiceKind::quote : InvoiceKind::invoice;
}

// Compares against storedName, so both directions share one spelling. A new status has to join
// this list as well as the switch there, or it would be read back as sent.
InvoiceStatus invoiceStatusFromStored(const QString &text)
{
    for (InvoiceStatus s : {InvoiceStatus::sent, InvoiceStatus::paid, InvoiceStatus::voided})
        if (text == storedName(s))
            return s;
    return InvoiceStatus::sent;
}

json InvoiceLineItem::toJson() const
{
    json object = json::object();
    object["description"] = description.toStdString();
    object["quantity"] = quantity;
    object["unit"] = unit.toStdString();
    object["unitPrice"] = unitPrice;
    object["taxAmount"] = taxAmount;
    return object;
}

// Absent members give empty text or 0; a member of the wrong type throws out of here.
InvoiceLineItem InvoiceLineItem::fromJson(const json &object)
{
    InvoiceLineItem item;
    item.description = textMember(object, "description");
    item.quantity = numberMember(object, "quantity");
    item.unit = textMember(object, "unit");
    item.unitPrice = numberMember(object, "unitPrice");
    item.taxAmount = numberMember(object, "taxAmount");
    return item;
}

// Elements that are not objects are skipped, but one member of the wrong type empties the whole
// list: a good line followed by {"quantity":"2"} yields no lines at all, not just the good one.
std::vector<InvoiceLineItem> lineItemsFromCell(const QString &text)
{
    if (text.isEmpty())
        return {};
    const std::optional<json> parsed = safejson::parse(text);
    if (!parsed || !parsed->is_array())
        return {};
    std::vector<InvoiceLineItem> items;
    try {
        for (const json &element : *parsed) {
            if (!element.is_object())
                continue;
            items.push_back(InvoiceLineItem::fromJson(element));
        }
    } catch (const std::exception &) {
        return {};
    }
    return items;
}

// The keys must stay those that InvoiceLineItem::fromJson looks up. An empty list is written as
// "[]".
QString lineItemsToCell(const std::vector<InvoiceLineItem> &items)
{
    // Written by hand so the reals keep their plain form: a JSON library switches to exponents
    // from 1e15 on, where the sheet's own real text stays in digits up to 1e21. JSON has no NaN
    // or infinity.
    const auto real = [](double value) {
        return std::isfinite(value) ? shell::textforms::realText(value).toStdString()
                                    : std::string("null");
    };
    // Lets the library do the quoting and escaping, so a quote mark or line break in a description
    // cannot break the array.
    const auto text = [](const QString &value) { return json(value.toStdString()).dump(); };
    std::string out = "[";
    for (const InvoiceLineItem &item : items) {
        // More than the opening bracket means an item is already there, so the comma goes only
        // between items.
        if (out.size() > 1)
            out += ',';
        out += "{\"description\":" + text(item.description);
        out += ",\"quantity\":" + real(item.quantity);
        out += ",\"unit\":" + text(item.unit);
        out += ",\"unitPrice\":" + real(item.unitPrice);
        out += ",\"taxAmount\":" + real(item.taxAmount) + '}';
    }
    out += ']';
    return QString::fromStdString(out);
}

QString composeAddress(const QString &line1, const QString &line2, const QString &city,
                       const QString &state, const QString &postcode)
{
    QStringList cityParts;
    for (const QString &part : {city, state, postcode})
        if (!part.trimmed().isEmpty())
            cityParts << part;
    const QString cityLine = cityParts.join(QLatin1Char(' '));
    QStringList lines;
    for (const QString &line : {line1, line2, cityLine})
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines.join(QLatin1Char('\n'));
}

QString InvoiceRecord::clientAddress() const
{
    return composeAddress(clientAddressLine1, clientAddressLine2, clientCity, clientState,
                          clientPostcode);
}

// The order is the column order of the sheet. fromRow, the column list in invoiceRowCells,
// kIssueDateCell and kCreatedAtCell all count on these positions, so a cell inserted in the middle
// would shift them. The address in cell 5 is composed from the same parts that cells 22 to 26 hold
// one by one.
QStringList InvoiceRecord::toRow() const
{
    return {
        id,
        storedName(kind),
        number,
        storedName(status),
        clientName,
        clientAddress(),
        clientEmail,
        clientBusinessNumber,
        dateText(issueDate),
        dueDate ? dateText(*dueDate) : QString(),
        shell::textforms::moneyText(subtotal),
        shell::textforms::moneyText(discountAmount),
        shell::textforms::moneyText(taxAmount),
        shell::textforms::moneyText(total),
        notes,
        lineItemsToCell(lineItems),
        templateId,
        processedFileId.value_or(QString()),
        QString::number(createdAt.toMSecsSinceEpoch()),
        paymentDate ? dateText(*paymentDate) : QString(),
        linkedRowId.value_or(QString()),
        receiptFileId.value_or(QString()),
        clientAddressLine1,
        clientAddressLine2,
        clientCity,
        clientState,
        clientPostcode,
    };
}

// For an unreadable issue date or creation time the record holds the moment of reading, which
// differs from one read to the next. Putting the cell's own text back keeps an untouched row equal
// to itself in the change check.
QStringList InvoiceRecord::storedRow() const
{
    QStringList row = toRow();
    if (unreadIssueDateCell)
        row[kIssueDateCell] = *unreadIssueDateCell;
    if (unreadCreatedAtCell)
        row[kCreatedAtCell] = *unreadCreatedAtCell;
    return row;
}

std::optional<InvoiceRecord> InvoiceRecord::fromRow(const QVariantList &cells)
{
    if (cell(cells, 0).trimmed().isEmpty())
        return std::nullopt;
    // Taken once, so that an issue date and a creation time that both need the fallback get the
    // same moment.
    const QDateTime now = QDateTime::currentDateTime();
    InvoiceRecord r;
    r.id = cell(cells, 0);
    r.kind = invoiceKindFromStored(cell(cells, 1));
    r.number = cell(cells, 2);
    r.status = invoiceStatusFromStored(cell(cells, 3));
    r.clientName = cell(cells, 4);
    r.clientEmail = cell(cells, 6);
    r.clientBusinessNumber = cell(cells, 7);
    // The five parts must be loaded before the test below, because clientAddress() composes them
    // for the comparison with cell 5.
    r.clientAddressLine1 = cell(cells, 22);
    r.clientAddressLine2 = cell(cells, 23);
    r.clientCity = cell(cells, 24);
    r.clientState = cell(cells, 25);
    r.clientPostcode = cell(cells, 26);
    // Without a line 1 the composed address stands in for it (rows from before the address
    // parts had columns), unless the parts make up that address already: a newer row with a
    // city but no street would otherwise get its city again as line 1, and a row written back
    // would no longer be the row read.
    if (r.clientAddressLine1.isEmpty() && cell(cells, 5) != r.clientAddress())
        r.clientAddressLine1 = cell(cells, 5);
    if (const auto issued = parseIsoDateTime(cell(cells, 8))) {
        r.issueDate = *issued;
    } else {
        r.issueDate = now;
        r.unreadIssueDateCell = cell(cells, 8);
    }
    r.dueDate = parseIsoDateTime(cell(cells, 9));
    r.subtotal = parseReal(cell(cells, 10));
    r.discountAmount = parseReal(cell(cells, 11));
    r.taxAmount = parseReal(cell(cells, 12));
    r.total = parseReal(cell(cells, 13));
    r.notes = cell(cells, 14);
    // A cell that cannot be read gives no lines; the stored subtotal, tax and total above are kept
    // as they are, not recomputed from the lines.
    r.lineItems = lineItemsFromCell(cell(cells, 15));
    r.templateId = cell(cells, 16);
    r.processedFileId = optionalText(cell(cells, 17));
    if (const auto created = parseCreatedAt(cell(cells, 18))) {
        r.createdAt = *created;
    } else {
        r.createdAt = now;
        r.unreadCreatedAtCell = cell(cells, 18);
    }
    r.paymentDate = parseIsoDateTime(cell(cells, 19));
    r.linkedRowId = optionalText(cell(cells, 20));
    r.receiptFileId = optionalText(cell(cells, 21));
    return r;
}

// An empty field in the changes means "keep", so this can set or replace a due date, payment date
// or file id but cannot clear one. The kept texts of unreadable cells are copied along with the
// rest.
InvoiceRecord InvoiceRecord::copyWith(const Changes &c) const
{
    InvoiceRecord r = *this;
    if (c.kind)
        r.kind = *c.kind;
    if (c.number)
        r.number = *c.number;
    if (c.status)
        r.status = *c.status;
    if (c.dueDate)
        r.dueDate = c.dueDate;
    if (c.processedFileId)
        r.processedFileId = c.processedFileId;
    if (c.paymentDate)
        r.paymentDate = c.paymentDate;
    if (c.linkedRowId)
        r.linkedRowId = c.linkedRowId;
    if (c.receiptFileId)
        r.receiptFileId = c.receiptFileId;
    return r;
}

// Compared as text, so an id that the sheet returns as the number 42 still matches "42". Nothing
// is trimmed: spaces around the id count.
bool isRowOfInvoice(const QVariantList &cells, const QString &id)
{
    return !cells.isEmpty() && cellText(cells.first()) == id;
}

// Passing the cells through a record brings them to the form of storedRow, so an amount that
// arrives as a number and the same amount as text do not look like a change. A row without an id
// gives an empty list.
QStringList rowForChangeCheck(const QVariantList &cells)
{
    const std::optional<InvoiceRecord> record = InvoiceRecord::fromRow(cells);
    return record ? record->storedRow() : QStringList();
}

QString cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // 1250.0 becomes "1250". Below 1e15 a whole double fits a qint64 exactly, so the cast
        // loses nothing.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return shell::textforms::realText(d);
    }
    default:
        return value.toString();
    }
}

} // namespace invoicing
