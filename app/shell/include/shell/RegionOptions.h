#pragma once

// The choices the regional settings offer, shared by Settings and the set-up wizard: the
// currency table with its lookups and search, the tax-name choice, and the small number texts
// those pages show.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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

// The 150 currencies in the order the pickers list them (not strictly alphabetical).
const QList<CurrencyOption> &currencyOptions();
// US Dollar ($): the fallback of every lookup.
CurrencyOption defaultCurrency();
// The rows offered for a typed query: the query trimmed and lower-cased; empty gives the whole
// table; otherwise the rows whose name, code or symbol (lower-cased) contains it, table order.
QList<CurrencyOption> searchCurrencies(const QString &query);

// A whole number without decimals ("7"), anything else with two ("12.50"); NaN is not whole.
QString formatNumberCompact(double value);
// "1 category", "0 categories", "3 categories".
QString categoryCountText(int count);

// The tax-name dropdown, in its order: "None", the five presets, "Custom...".
inline const QString kTaxChoiceNone = QStringLiteral("None");
inline const QString kTaxChoiceCustom = QStringLiteral("Custom...");
QStringList taxNameChoices();
// The choice a stored name opens with: "None" for an empty name, the name itself when it is one
// of the presets exactly, else "Custom...".
QString taxChoiceFor(const QString &storedName);

// A percentage typed into a field: the trimmed text read as a decimal number, with one "%" at
// its end allowed ("75%" is 75). Empty text is no percentage (nullopt with `valid` true); any
// other text is invalid.
struct PercentText
{
    bool valid = true;
    std::optional<double> value;
};
PercentText parsePercentText(const QString &text);

// Withdrawn region codes turned into their successors (BU -> MM, DD -> DE, FX -> FR, TP -> TL,
// YD -> YE, ZR -> CD); any other text unchanged.
QString currentRegionCode(const QString &regionCode);
// The system locale's region code ("AU"), empty when the locale names none.
QString systemRegionCode();

} // namespace shell
