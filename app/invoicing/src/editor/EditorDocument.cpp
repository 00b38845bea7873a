// The document half of InvoiceEditor: first fills, kind switch, client suggestions and units.

#include "invoicing/editor/LineItems.h"

#include <shell/TextForms.h>

#include <cmath>

namespace invoicing {

namespace {

using shell::textforms::fixedText;

// 10 -> "10", 12.5 -> "12.50", 0 -> "".
QString rateText(double percent)
{
    // Zero is kept out of the whole-number branch below, which would otherwise show it as "0".
    if (percent == 0)
        return {};
    if (percent == std::floor(percent))
        return fixedText(percent, 0);
    return fixedText(percent, 2);
}

// A whole number without decimals, otherwise its shortest decimal form.
QString quantityText(double quantity)
{
    // 3 is written as "3", while 2.5 goes on to realText. Whole numbers from 1e15 up also take the
    // realText path.
    if (std::isfinite(quantity) && quantity == std::floor(quantity) && std::fabs(quantity) < 1e15)
        return fixedText(quantity, 0);
    QString text = shell::textforms::realText(quantity);
    return text;
}

// A document without a discount opens with an empty field instead of "0.00"; 5 is shown as "5.00".
QString nonZeroMoney(double amount)
{
    return amount == 0 ? QString() : fixedText(amount, 2);
}

} // namespace

// kind and issueDate must be set before this call, because the number and the due date are worked
// out from them. Missing settings count as default-constructed ones. Without a region, the tax
// rate and the price mode keep the values they had.
void InvoiceEditor::fillNew(const std::optional<InvoiceSettings> &settings)
{
    const InvoiceSettings s = settings.value_or(InvoiceSettings{});
    number = nextDocumentNumber(kind, settings);
    notes = s.defaultNotes;
    if (region) {
        taxRate = rateText(region->defaultTaxRatePercent);
        pricesIncludeTax = region->taxInclusive;
    }
    layout = templateFromId(s.templateId);
    dueDate = issueDate.addDays(s.defaultPaymentTermDays);
    filled = true;
    // Comes after the rate and the price mode are set, since autoFillLineTax reads both for rows
    // that are already there.
    refreshAutoTax();
}

// Rebuilds the typed texts from a saved record. The tax rate and the price mode are worked back
// from the line amounts, so this needs the record's subtotal and line taxes to belong together.
void InvoiceEditor::fillEdit(const InvoiceRecord &record)
{
    clientName = record.clientName;
    clientAddressLine1 = record.clientAddressLine1;
    clientAddressLine2 = record.clientAddressLine2;
    clientCity = record.clientCity;
    clientState = record.clientState;
    clientPostcode = record.clientPostcode;
    clientEmail = record.clientEmail;
    clientBusinessNumber = record.clientBusinessNumber;
    number = record.number;
    notes = record.notes;
    discount = nonZeroMoney(record.discountAmount);

    // Example: one line of 1 x 110 with tax 10 and a stored subtotal of 100. Gross is 110 and
    // gross less tax is 100, which matches the subtotal, so prices include tax; net is then 100
    // and the rate "10.00". With a stored subtotal of 110 the same line counts as tax-exclusive.
    double gross = 0;
    double lineTax = 0;
    for (const InvoiceLineItem &item : record.lineItems) {
        gross += item.quantity * item.unitPrice;
        lineTax += item.taxAmount;
    }
    // The stored subtotal is net of the lines' tax only when the prices included it. Amounts
    // are stored with two decimals, so compare within half a cent.
    pricesIncludeTax = lineTax != 0 && std::fabs(record.subtotal - (gross - lineTax)) < 0.005 &&
                       std::fabs(record.subtotal - gross) >= 0.005;
    // The rate is that of the lines before the discount scaled the document's tax.
    const double net = pricesIncludeTax ? gross - lineTax : gross;
    // A document without lines, or with only zero amounts, has net 0; the empty rate avoids
    // dividing by it.
    taxRate = net == 0 ? QString() : fixedText(lineTax / net * 100, 2);

    kind = record.kind;
    layout = templateFromId(record.templateId);
    issueDate = record.issueDate;
    dueDate = record.dueDate;

    // loadLineItem only appends, so rows of an earlier fill would stay in front without this.
    // References to the old rows end here.
    rows.clear();
    for (const InvoiceLineItem &item : record.lineItems) {
        LineItemRow &row = loadLineItem(item);
        // Replaces the plain real forms that loadLineItem wrote with the editor's own: a price of
        // 12.5 becomes "12.50".
        row.quantity = quantityText(item.quantity);
        row.unitPrice = fixedText(item.unitPrice, 2);
    }
    // A document saved without lines opens without rows: "Add line item" gives the first one.
    filled = true;
    changed();
}

// The number is replaced on each call, including one typed by hand, because quotes and invoices
// count separately. Rows, client and dates stay.
void InvoiceEditor::switchKind(InvoiceKind to, const std::optional<InvoiceSettings> &settings)
{
    kind = to;
    number = nextDocumentNumber(to, settings);
    changed();
}

QStringList InvoiceEditor::clientOptions(const QString &typed, const QList<ClientRecord> &clients)
{
    const QString needle = typed.trimmed().toLower();
    QStringList names;
    // contains() is true for an empty needle, so a blank field would otherwise suggest every
    // client.
    if (needle.isEmpty())
        return names;
    for (const ClientRecord &client : clients)
        if (client.name.toLower().contains(needle))
            names.append(client.name);
    return names;
}

// The match is exact and case-sensitive, and the first client of that name wins. When none
// matches, only the name changes and the address fields keep their contents.
void InvoiceEditor::selectClient(const QString &name, const QList<ClientRecord> &clients)
{
    clientName = name;
    for (const ClientRecord &client : clients) {
        if (client.name != name)
            continue;
        clientAddressLine1 = client.addressLine1;
        clientAddressLine2 = client.addressLine2;
        clientCity = client.city;
        clientState = client.state;
        clientPostcode = client.postcode;
        clientEmail = client.email;
        clientBusinessNumber = client.businessNumber;
        break;
    }
    changed();
}

// A unit that is not in unitNames is shown as the custom choice even when customUnit is off, which
// is how a loaded document's unusual unit appears.
QString InvoiceEditor::shownUnitChoice(const LineItemRow &row, const QStringList &unitNames)
{
    if (row.customUnit)
        return kCustomUnitChoice;
    const QString unit = row.unit.trimmed();
    if (unit.isEmpty())
        return {};
    return unitNames.contains(unit) ? unit : kCustomUnitChoice;
}

// The flag is needed because the custom choice starts with an empty unit: judged by the text
// alone, shownUnitChoice would return no choice at all.
void InvoiceEditor::chooseUnit(LineItemRow &row, const QString &choice)
{
    if (choice == kCustomUnitChoice) {
        row.customUnit = true;
        row.unit.clear();
    } else {
        row.customUnit = false;
        row.unit = choice;
    }
    changed();
}

// Blank parts leave neither an empty line nor a double space: "1 High St", "", "Perth", "", "6000"
// gives "1 High St" and, below it, "Perth 6000".
QString InvoiceEditor::composeClientAddress() const
{
    QStringList lines;
    for (const QString &line : {clientAddressLine1.trimmed(), clientAddressLine2.trimmed()})
        if (!line.isEmpty())
            lines.append(line);
    QStringList place;
    for (const QString &part :
         {clientCity.trimmed(), clientState.trimmed(), clientPostcode.trimmed()})
        if (!part.isEmpty())
            place.append(part);
    if (!place.isEmpty())
        lines.append(place.join(QLatin1Char(' ')));
    return lines.join(QLatin1Char('\n'));
}

} // namespace invoicing
