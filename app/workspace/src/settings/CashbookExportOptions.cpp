/*
 * Converts cashbook export options to and from the text properties stored on a file. The shape is
 * the one property a stored set must have: fromProperties gives nothing without it, while the
 * other values fall back when absent. toProperties writes all four keys, so saving replaces each
 * earlier value.
 */
#include "workspace/settings/CashbookExportOptions.h"

#include "workspace/settings/PropertyKeys.h"

#include <shell/EnumText.h>

#include <QStringList>

#include <algorithm>

namespace workspace {

namespace pk = propertykeys;

namespace {
// A missing key and a key stored with a null value both come back as nullopt, so callers need not
// tell them apart.
std::optional<QString> textOf(const AppProperties &properties, const QString &key)
{
    const auto it = properties.constFind(key);
    if (it == properties.constEnd())
        return std::nullopt;
    return it.value();
}
} // namespace

bool CashbookExportOptions::operator==(const CashbookExportOptions &other) const
{
    // The columns are compared in sequence, so the same columns in another order make the options
    // unequal.
    return shape == other.shape && hyperlink == other.hyperlink && includeTax == other.includeTax
        && std::ranges::equal(taxSummaryColumns, other.taxSummaryColumns);
}

QList<shell::TaxSummaryColumn> CashbookExportOptions::allTaxSummaryColumns()
{
    QList<shell::TaxSummaryColumn> all;
    for (const shell::TaxSummaryColumn column : shell::enumValues<shell::TaxSummaryColumn>())
        all.append(column);
    return all;
}

std::optional<CashbookExportOptions> CashbookExportOptions::fromProperties(
    const std::optional<AppProperties> &properties)
{
    if (!properties)
        return std::nullopt;
    const std::optional<QString> shapeText = textOf(*properties, pk::kCashbookShape);
    if (!shapeText)
        return std::nullopt;
    // A shape name that matches no enum value counts as no stored options at all, rather than as a
    // default shape.
    const auto shape = shell::enumFromName<shell::MerchantItemsShape>(*shapeText);
    if (!shape)
        return std::nullopt;

    CashbookExportOptions options;
    options.shape = *shape;
    // Cleared so that the result holds only the stored columns, whatever a freshly built object
    // starts with.
    options.taxSummaryColumns.clear();
    const QString columns = textOf(*properties, pk::kCashbookTaxSummaryColumns).value_or(QString());
    for (const QString &piece : columns.split(QLatin1Char(','))) {
        const auto column = shell::enumFromName<shell::TaxSummaryColumn>(piece);
        // Unknown names and repeats are dropped and the first position is kept: pieces A, B, A
        // give A, B.
        if (column && !options.taxSummaryColumns.contains(*column))
            options.taxSummaryColumns.append(*column);
    }
    // Only the stored false text turns the flag off. A missing property is nullopt, which differs
    // from it and so reads as true.
    options.hyperlink = textOf(*properties, pk::kCashbookHyperlink) != pk::kFalse;
    options.includeTax = textOf(*properties, pk::kCashbookIncludeTax) != pk::kFalse;
    return options;
}

AppProperties CashbookExportOptions::toProperties() const
{
    QStringList columns;
    for (const shell::TaxSummaryColumn column : taxSummaryColumns)
        columns.append(shell::enumName(column));
    AppProperties properties;
    properties.insert(pk::kCashbookShape, shell::enumName(shape));
    properties.insert(pk::kCashbookHyperlink, hyperlink ? pk::kTrue : pk::kFalse);
    properties.insert(pk::kCashbookIncludeTax, includeTax ? pk::kTrue : pk::kFalse);
    // Joined with a bare comma because fromProperties splits on it without trimming; a space after
    // the comma would become part of the next name.
    properties.insert(pk::kCashbookTaxSummaryColumns, columns.join(QLatin1Char(',')));
    return properties;
}

QString CashbookExportOptions::toString() const
{
    QStringList columns;
    for (const shell::TaxSummaryColumn column : taxSummaryColumns)
        columns.append(shell::enumText(column));
    return QStringLiteral("CashbookExportOptions(shape: %1, hyperlink: %2, includeTax: %3, "
                          "taxSummaryColumns: {%4})")
        .arg(shell::enumText(shape), hyperlink ? pk::kTrue : pk::kFalse,
             includeTax ? pk::kTrue : pk::kFalse, columns.join(QStringLiteral(", ")));
}

} // namespace workspace
