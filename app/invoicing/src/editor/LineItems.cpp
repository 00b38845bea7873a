/*
 * Keeps the editor's line rows as typed text and turns them into numbers only when a tax or a
 * total is worked out. Edits store the text and call changed(); edits of quantity, unit price, tax
 * rate or price mode also recompute the tax of rows whose tax was not set by hand. Computed taxes
 * pass through editTax like typed ones, and the row's settingTax flag tells the two apart. For
 * totals, collectLineItems reads the rows and the free computeTotals sums them and allocates the
 * discount.
 */
#include "invoicing/editor/LineItems.h"

#include "invoicing/documents/DocumentTemplates.h"

#include <shell/TextForms.h>

#include <algorithm>
#include <cmath>

namespace invoicing {

// Half-typed or unreadable text counts as 0, so the totals can be computed at any moment while the
// user types.
double readNumber(const QString &text)
{
    const std::optional<double> value = shell::textforms::parseDecimal(text);
    return value && std::isfinite(*value) ? *value : 0.0;
}

bool taxIsOn(const std::optional<shell::RegionConfig> &region)
{
    return region && !region->taxName.isEmpty();
}

// With prices including tax, a line of 1 x 110 with tax 10 adds 100 to the subtotal and 10 to the
// tax; otherwise it adds 110 and 10. With taxOn false the lines' own taxes are ignored and the
// full amount counts in both modes.
InvoiceTotals computeTotals(const std::vector<InvoiceLineItem> &items, double typedDiscount,
                            bool pricesIncludeTax, bool taxOn)
{
    double subtotal = 0;
    double taxSum = 0;
    for (const InvoiceLineItem &item : items) {
        const double lineTax = taxOn ? item.taxAmount : 0.0;
        const double amount = item.quantity * item.unitPrice;
        subtotal += pricesIncludeTax ? amount - lineTax : amount;
        taxSum += lineTax;
    }
    const DiscountAllocation allocated = allocateDiscount(typedDiscount, subtotal, taxSum);
    return {allocated.discount, subtotal, allocated.tax, allocated.total};
}

// 7 gives "INV-0007" and 12345 stays "INV-12345". The sign is set aside before padding, so that
// the zeros go behind it: -7 gives "INV--0007".
QString documentNumber(InvoiceKind kind, qint64 counter)
{
    const QString prefix =
        kind == InvoiceKind::quote ? QStringLiteral("Q-") : QStringLiteral("INV-");
    QString digits = QString::number(std::abs(counter));
    if (digits.size() < 4)
        digits = digits.rightJustified(4, QLatin1Char('0'));
    return prefix + (counter < 0 ? QStringLiteral("-") : QString()) + digits;
}

// Only reads the counter, so repeated calls with the same settings give the same number.
QString nextDocumentNumber(InvoiceKind kind, const std::optional<InvoiceSettings> &settings)
{
    const InvoiceSettings s = settings.value_or(InvoiceSettings{});
    return documentNumber(kind,
                          kind == InvoiceKind::quote ? s.nextQuoteNumber : s.nextInvoiceNumber);
}

// Rows are held by pointer, so the returned reference stays valid when the list grows.
LineItemRow &InvoiceEditor::addLineItem()
{
    rows.push_back(std::make_unique<LineItemRow>());
    LineItemRow &row = *rows.back();
    autoFillLineTax(row);
    changed();
    return row;
}

// Does not call changed(); the caller redraws once after loading its rows, as fillEdit does.
LineItemRow &InvoiceEditor::loadLineItem(const InvoiceLineItem &item)
{
    auto row = std::make_unique<LineItemRow>();
    row->description = item.description;
    row->quantity = shell::textforms::realText(item.quantity);
    row->unit = item.unit;
    row->unitPrice = shell::textforms::realText(item.unitPrice);
    row->tax = shell::textforms::fixedText(item.taxAmount, 2);
    // Keeps the saved tax: without the flag, the next change of rate, quantity or price would
    // overwrite it.
    row->taxOverridden = true;
    rows.push_back(std::move(row));
    return *rows.back();
}

bool InvoiceEditor::removeLineItem(const LineItemRow *row)
{
    if (!canRemoveRows())
        return false;
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [row](const auto &held) { return held.get() == row; });
    if (it == rows.end())
        return false;
    // Taken out of the list first, released right after.
    std::unique_ptr<LineItemRow> taken = std::move(*it);
    rows.erase(it);
    changed();
    // The row outlives the redraw in changed(), so screen code that still refers to it does not
    // reach freed memory.
    taken.reset();
    return true;
}

void InvoiceEditor::editDescription(LineItemRow &row, const QString &text)
{
    row.description = text;
    changed();
}

void InvoiceEditor::editQuantity(LineItemRow &row, const QString &text)
{
    row.quantity = text;
    changed();
    autoFillLineTax(row);
}

void InvoiceEditor::editUnit(LineItemRow &row, const QString &text)
{
    row.unit = text;
    changed();
}

void InvoiceEditor::editUnitPrice(LineItemRow &row, const QString &text)
{
    row.unitPrice = text;
    changed();
    autoFillLineTax(row);
}

// A tax typed by the user marks the row as overridden, and autoFillLineTax leaves it alone from
// then on.
void InvoiceEditor::editTax(LineItemRow &row, const QString &text)
{
    row.tax = text;
    if (!row.settingTax)
        row.taxOverridden = true;
    changed();
}

void InvoiceEditor::setTaxRate(const QString &text)
{
    taxRate = text;
    refreshAutoTax();
    changed();
}

void InvoiceEditor::setPricesIncludeTax(bool on)
{
    pricesIncludeTax = on;
    refreshAutoTax();
    changed();
}

void InvoiceEditor::autoFillLineTax(LineItemRow &row)
{
    if (row.taxOverridden || !taxIsOn(region))
        return;
    const double rate = readNumber(taxRate);
    const double amount = lineAmount(row);
    // At a rate of 10, an inclusive amount of 110 gives 110 - 110 / 1.1 = 10, and an exclusive
    // amount of 100 gives 100 * 10 / 100 = 10.
    const double tax = pricesIncludeTax ? amount - amount / (rate / 100 + 1) : amount * rate / 100;
    // Must be set before showTax, whose echo arrives in editTax: otherwise the computed tax would
    // count as typed and never be recomputed.
    row.settingTax = true;
    const QString text = shell::textforms::fixedText(tax, 2);
    if (row.showTax)
        row.showTax(text); // the screen's field echoes the write back through editTax
    // Stores the text also for a row that has no showTax callback.
    editTax(row, text);
    row.settingTax = false;
}

void InvoiceEditor::refreshAutoTax()
{
    for (const auto &row : rows)
        autoFillLineTax(*row);
}

// A row without a description is left out even when it has amounts, so it counts neither in the
// saved lines nor in the totals.
std::vector<InvoiceLineItem> InvoiceEditor::collectLineItems() const
{
    std::vector<InvoiceLineItem> items;
    for (const auto &row : rows) {
        const QString description = row->description.trimmed();
        if (description.isEmpty())
            continue;
        items.push_back({description, readNumber(row->quantity), row->unit.trimmed(),
                         readNumber(row->unitPrice), readNumber(row->tax)});
    }
    return items;
}

InvoiceTotals InvoiceEditor::computeTotals() const
{
    if (!region)
        return {};
    // The qualified name is needed because the member function hides the free one.
    return invoicing::computeTotals(collectLineItems(), readNumber(discount), pricesIncludeTax,
                                    taxIsOn(region));
}

double InvoiceEditor::lineAmount(const LineItemRow &row)
{
    return readNumber(row.quantity) * readNumber(row.unitPrice);
}

void InvoiceEditor::changed()
{
    if (redraw)
        redraw();
}

} // namespace invoicing
