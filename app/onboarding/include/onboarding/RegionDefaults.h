#pragma once

// The constant tables a new project starts from, shared by the set-up wizard and the settings
// pages: the currencies the pickers offer (in their fixed order), the region -> currency map,
// the built-in and default cashbook columns, the three date orders with their example line and
// the month names.

#include <shell/Enums.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace onboarding {

struct CurrencyOption
{
    QString code;   // ISO 4217, upper case ("AUD")
    QString name;   // shown in the pickers ("Australian Dollar")
    QString symbol; // what the project stores ("A$"); no two entries share one

    // "Australian Dollar (A$)".
    QString displayLabel() const;
    // The first entry with exactly this symbol; the US Dollar when none has it.
    static const CurrencyOption &forSymbol(const QString &symbol);

    bool operator==(const CurrencyOption &) const = default;
};

// The 150 currencies in picker order. It is mostly, not strictly, alphabetical by name (several
// entries stand elsewhere, the British Pound and the US Dollar among them); pickers keep it.
const QList<CurrencyOption> &currencyOptions();
// USD, "US Dollar", "$": the answer of every lookup that finds nothing.
const CurrencyOption &usDollar();

// True when the query (already trimmed and case-folded) occurs anywhere in the entry's name,
// code or symbol, each case-folded.
bool currencyMatchesQuery(const CurrencyOption &option, const QString &foldedQuery);
// What the currency field offers for its text: the whole table for a blank text, else the
// matching entries in table order.
QList<CurrencyOption> searchCurrencies(const QString &text);

// The region (ISO 3166-1 alpha-2, upper case, exact match) -> its currency; the US Dollar for a
// region without an entry.
const CurrencyOption &currencyForCountry(const QString &regionCode);
// The number of regions the map knows.
int countryCurrencyCount();
// Withdrawn region codes turned into their successors (BU -> MM, DD -> DE, FX -> FR, TP -> TL,
// YD -> YE, ZR -> CD); any other text unchanged.
QString currentRegionCode(const QString &regionCode);
// The system locale's region code ("AU"), empty when the locale names none.
QString systemRegionCode();
// The currency symbol a new set-up starts with for that locale region.
QString initialCurrencySymbol(const QString &localeRegionCode);

// "Merchant", "Items", "Income", "Quantity", "Notes": every cashbook has them; any other column
// is a category.
const QStringList &builtInColumnNames();
bool isCategoryColumn(const QString &column);
// The columns without the built-in ones, in order.
QStringList categoryColumns(const QStringList &columns);
// The visible columns of a new set-up, the ten default categories between the built-in ones.
const QStringList &defaultColumnNames();

// "Day / Month / Year", "Month / Day / Year", "Year / Month / Day".
QString dateOrderLabel(shell::DateFormatPreference order);
// How "01/10/2005" reads under the order, written out: "October 1, 2005" ("January 10, 2005"
// under month-day-year; a year-first order reads a year-last date day first).
QString dateOrderExample(shell::DateFormatPreference order);
// "\"01/10/2005\" means October 1, 2005".
QString dateOrderExampleLine(shell::DateFormatPreference order);

// "January" … "December" and "Jan" … "Dec".
const QStringList &monthNames();
const QStringList &shortMonthNames();

} // namespace onboarding
