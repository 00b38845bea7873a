/*
 * Turns the price choices of a receipt row into numbers: a field yields nothing until an option is
 * selected, parses typed text for a custom price, and counts as zero in the row total when
 * unreadable.
 */
#include "review/form/ReceiptFormRows.h"

#include "review/form/ReceiptFormRules.h"

namespace review {

std::optional<double> ReceiptPriceField::value() const
{
    if (!selectedOption)
        return std::nullopt;
    if (isCustom())
        return parseMoneyText(customPriceText->text().trimmed());
    return parseMoneyText(*selectedOption);
}

CategoryPriceRow::CategoryPriceRow(Kind kind, QObject *parent) : QObject(parent), m_kind(kind)
{
    priceFields.append(new ReceiptPriceField(this));
}

double CategoryPriceRow::total() const
{
    double sum = 0;
    for (const ReceiptPriceField *field : priceFields)
        sum += field->value().value_or(0.0);
    return sum;
}

} // namespace review
