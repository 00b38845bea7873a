#pragma once

// The currencies the pickers offer, shared by Settings and the set-up wizard: the table in its
// fixed order, the lookup of a stored symbol and the search of the currency field.

#include <QList>
#include <QString>

namespace shell {

// One currency of the table. Only the symbol is stored (RegionConfig::currencySymbol); every
// symbol of the table is distinct, so a stored symbol leads back to its row.
struct CurrencyOption
{
    QString code;   // ISO 4217, upper case
    QString name;   // English name
    QString symbol; // the mark shown with amounts

    // "<name> (<symbol>)".
    QString displayLabel() const;
    // The first row, in table order, whose symbol equals the text exactly; US Dollar when none.
    static CurrencyOption forSymbol(const QString &symbol);

    bool operator==(const CurrencyOption &) const = default;
};

// The 150 currencies in the order the pickers list them. The order is mostly, not strictly,
// alphabetical by name; it stays as it is.
const QList<CurrencyOption> &currencyOptions();
// US Dollar ($): the fallback of every lookup.
CurrencyOption defaultCurrency();
// The rows offered for a typed query: the query trimmed and case-folded; empty gives the whole
// table; otherwise the rows whose name, code or symbol (case-folded) contains it, table order.
QList<CurrencyOption> searchCurrencies(const QString &query);

} // namespace shell
