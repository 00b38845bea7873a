#pragma once

// The constant tables a new project starts from: the region -> currency map (over the shared
// currency table of shell/RegionOptions.h), the built-in and default cashbook columns, the three
// date orders with their example line and the month names.

#include <shell/Enums.h>
#include <shell/RegionOptions.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace onboarding {

// The region (ISO 3166-1 alpha-2, upper case, exact match) -> its currency; the US Dollar for a
// region without an entry.
shell::CurrencyOption currencyForCountry(const QString &regionCode);
// The number of regions the map knows.
int countryCurrencyCount();
// The region helpers live in the shell (the logbook uses them too).
using shell::currentRegionCode;
using shell::systemRegionCode;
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
