/*
 * Supplies the starting answers and fixed wording for setup: a currency for a region, the column
 * names a cashbook begins with, and date order and month texts. A region code is looked up in a
 * table that is hashed on first use, and the currency code found there is then matched against the
 * shell's own currency options, with the shell's default standing in when either step finds
 * nothing. Column names fall into two kinds, built in or category, and the other column helpers
 * rest on that one test. The lists are function-local statics returned by reference, so callers
 * share one copy.
 */
#include "onboarding/RegionDefaults.h"

#include <shell/RegionConfig.h>
#include <workspace/cashbook/ReceiptEntry.h>

#include <QHash>
#include <QLocale>

#include <optional>

namespace onboarding {

namespace {

// One table row. Both pointers refer to string literals, so a row owns nothing and can be copied
// freely.
struct RegionCurrency
{
    const char *region;
    const char *currency;
};

// Rows may share a currency but a region should appear once: regionMap() inserts them in order,
// and a later row with the same region would silently replace the earlier one. Codes are upper
// case and are matched exactly, so "au" does not find "AU".
const RegionCurrency kRegions[] = {
        {"AU", "AUD"}, {"KI", "AUD"}, {"NR", "AUD"}, {"TV", "AUD"}, {"MH", "USD"}, {"FM", "USD"},
        {"PW", "USD"}, {"US", "USD"}, {"SV", "USD"}, {"EC", "USD"}, {"TL", "USD"}, {"ZW", "USD"},
        {"DM", "XCD"}, {"GD", "XCD"}, {"KN", "XCD"}, {"LC", "XCD"}, {"VC", "XCD"}, {"IE", "EUR"},
        {"FR", "EUR"}, {"DE", "EUR"}, {"ES", "EUR"}, {"PT", "EUR"}, {"IT", "EUR"}, {"NL", "EUR"},
        {"BE", "EUR"}, {"LU", "EUR"}, {"AT", "EUR"}, {"FI", "EUR"}, {"GR", "EUR"}, {"MT", "EUR"},
        {"CY", "EUR"}, {"EE", "EUR"}, {"LV", "EUR"}, {"LT", "EUR"}, {"SK", "EUR"}, {"SI", "EUR"},
        {"HR", "EUR"}, {"AD", "EUR"}, {"MC", "EUR"}, {"SM", "EUR"}, {"VA", "EUR"}, {"ME", "EUR"},
        {"CH", "CHF"}, {"LI", "CHF"}, {"CM", "XAF"}, {"GA", "XAF"}, {"CG", "XAF"}, {"TD", "XAF"},
        {"CF", "XAF"}, {"GQ", "XAF"}, {"SN", "XOF"}, {"CI", "XOF"}, {"ML", "XOF"}, {"BF", "XOF"},
        {"NE", "XOF"}, {"TG", "XOF"}, {"BJ", "XOF"}, {"GW", "XOF"}, {"NZ", "NZD"}, {"FJ", "FJD"},
        {"PG", "PGK"}, {"WS", "WST"}, {"SB", "SBD"}, {"TO", "TOP"}, {"VU", "VUV"}, {"CA", "CAD"},
        {"MX", "MXN"}, {"BZ", "BZD"}, {"CR", "CRC"}, {"GT", "GTQ"}, {"HN", "HNL"}, {"NI", "NIO"},
        {"PA", "PAB"}, {"BS", "BSD"}, {"BB", "BBD"}, {"CU", "CUP"}, {"DO", "DOP"}, {"HT", "HTG"},
        {"JM", "JMD"}, {"TT", "TTD"}, {"AR", "ARS"}, {"BO", "BOB"}, {"BR", "BRL"}, {"CL", "CLP"},
        {"CO", "COP"}, {"GY", "GYD"}, {"PY", "PYG"}, {"PE", "PEN"}, {"SR", "SRD"}, {"UY", "UYU"},
        {"VE", "VES"}, {"GB", "GBP"}, {"DK", "DKK"}, {"SE", "SEK"}, {"NO", "NOK"}, {"IS", "ISK"},
        {"PL", "PLN"}, {"CZ", "CZK"}, {"HU", "HUF"}, {"RO", "RON"}, {"BG", "BGN"}, {"AL", "ALL"},
        {"MK", "MKD"}, {"RS", "RSD"}, {"BA", "BAM"}, {"MD", "MDL"}, {"UA", "UAH"}, {"BY", "BYN"},
        {"RU", "RUB"}, {"TR", "TRY"}, {"IL", "ILS"}, {"SA", "SAR"}, {"AE", "AED"}, {"QA", "QAR"},
        {"KW", "KWD"}, {"BH", "BHD"}, {"OM", "OMR"}, {"JO", "JOD"}, {"LB", "LBP"}, {"SY", "SYP"},
        {"IQ", "IQD"}, {"IR", "IRR"}, {"YE", "YER"}, {"AF", "AFN"}, {"GE", "GEL"}, {"AM", "AMD"},
        {"AZ", "AZN"}, {"KZ", "KZT"}, {"UZ", "UZS"}, {"TM", "TMT"}, {"TJ", "TJS"}, {"KG", "KGS"},
        {"IN", "INR"}, {"PK", "PKR"}, {"BD", "BDT"}, {"LK", "LKR"}, {"NP", "NPR"}, {"BT", "BTN"},
        {"MV", "MVR"}, {"CN", "CNY"}, {"JP", "JPY"}, {"KR", "KRW"}, {"KP", "KPW"}, {"TW", "TWD"},
        {"HK", "HKD"}, {"MO", "MOP"}, {"MN", "MNT"}, {"TH", "THB"}, {"VN", "VND"}, {"LA", "LAK"},
        {"KH", "KHR"}, {"MM", "MMK"}, {"MY", "MYR"}, {"SG", "SGD"}, {"ID", "IDR"}, {"PH", "PHP"},
        {"BN", "BND"}, {"ZA", "ZAR"}, {"EG", "EGP"}, {"NG", "NGN"}, {"KE", "KES"}, {"ET", "ETB"},
        {"GH", "GHS"}, {"MA", "MAD"}, {"DZ", "DZD"}, {"TN", "TND"}, {"LY", "LYD"}, {"TZ", "TZS"},
        {"UG", "UGX"}, {"RW", "RWF"}, {"ZM", "ZMW"}, {"BW", "BWP"}, {"NA", "NAD"}, {"MZ", "MZN"},
        {"AO", "AOA"}, {"CD", "CDF"}, {"SL", "SLE"}, {"LR", "LRD"}, {"GN", "GNF"}, {"GM", "GMD"},
        {"CV", "CVE"}, {"MR", "MRU"}, {"SD", "SDG"}, {"SS", "SSP"}, {"ER", "ERN"}, {"DJ", "DJF"},
        {"SO", "SOS"}, {"MW", "MWK"}, {"MG", "MGA"}, {"MU", "MUR"}, {"SC", "SCR"}, {"KM", "KMF"},
        {"BI", "BIF"}, {"LS", "LSL"}, {"SZ", "SZL"},
};

// Builds the hash from kRegions on the first call and hands out the same object afterwards.
// Initialisation of a local static runs once even if several threads arrive together.
const QHash<QString, QString> &regionMap()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const RegionCurrency &entry : kRegions)
            m.insert(QString::fromLatin1(entry.region), QString::fromLatin1(entry.currency));
        return m;
    }();
    return map;
}

// Linear search that returns a copy of the first option with this exact code, or nothing if the
// shell does not offer that currency.
std::optional<shell::CurrencyOption> byCode(const QString &code)
{
    for (const shell::CurrencyOption &option : shell::currencyOptions())
        if (option.code == code)
            return option;
    return std::nullopt;
}

} // namespace

shell::CurrencyOption currencyForCountry(const QString &regionCode)
{
    // Both the search and the end check must use the same hash, which holds because regionMap()
    // returns a reference to one static object.
    const auto it = regionMap().constFind(regionCode);
    if (it == regionMap().constEnd())
        return shell::defaultCurrency();
    // A region can be in the table while its currency is missing from the shell's options, so this
    // second fallback is needed as well as the one above.
    return byCode(*it).value_or(shell::defaultCurrency());
}

// Counts distinct regions, not currencies: AU and KI both map to AUD and count as two.
int countryCurrencyCount()
{
    return int(regionMap().size());
}

// Gives back just the symbol, not the code. The review page later turns a symbol into a full
// option again through CurrencyOption::forSymbol.
QString initialCurrencySymbol(const QString &localeRegionCode)
{
    return currencyForCountry(currentRegionCode(localeRegionCode)).symbol;
}

// These spellings are also the keys under which the example rows store their cells, so a renamed
// column must be renamed there too.
const QStringList &builtInColumnNames()
{
    static const QStringList names = {QStringLiteral("Merchant"), QStringLiteral("Items"),
                                      QStringLiteral("Income"), QStringLiteral("Quantity"),
                                      QStringLiteral("Notes")};
    return names;
}

// Anything that is not built in counts as a category. The comparison is case-sensitive, so "Notes"
// is built in but "notes" would be a category.
bool isCategoryColumn(const QString &column)
{
    return !builtInColumnNames().contains(column);
}

// Keeps the order of the input, which decides which category gets which example amount.
QStringList categoryColumns(const QStringList &columns)
{
    QStringList categories;
    for (const QString &column : columns)
        if (isCategoryColumn(column))
            categories.append(column);
    return categories;
}

// Ten categories sit between the leading Merchant and Items and the trailing Income, Quantity and
// Notes. ColumnListEditorState::addColumn relies on such a block when it places a new name after
// the last category.
const QStringList &defaultColumnNames()
{
    static const QStringList names = {
        QStringLiteral("Merchant"),  QStringLiteral("Items"),       QStringLiteral("Phone / Internet"),
        QStringLiteral("Fuel"),      QStringLiteral("Insurance"),   QStringLiteral("Equipment"),
        QStringLiteral("Electricity"), QStringLiteral("Rates"),     QStringLiteral("Accounting Fees"),
        QStringLiteral("Tools"),     QStringLiteral("PPE"),         QStringLiteral("Other"),
        QStringLiteral("Income"),    QStringLiteral("Quantity"),    QStringLiteral("Notes")};
    return names;
}

QString dateOrderLabel(shell::DateFormatPreference order)
{
    // There is no default branch, which lets a compiler warn when the enum gains a value; such a
    // value would get the empty string below.
    switch (order) {
    case shell::DateFormatPreference::dayMonthYear:
        return QStringLiteral("Day / Month / Year");
    case shell::DateFormatPreference::monthDayYear:
        return QStringLiteral("Month / Day / Year");
    case shell::DateFormatPreference::yearMonthDay:
        return QStringLiteral("Year / Month / Day");
    }
    return QString();
}

// Parses one ambiguous date under the given order and spells out the result. Day first reads
// 01/10/2005 as October 1, 2005, month first as January 10, 2005. A date the reader refuses gives
// an empty string.
QString dateOrderExample(shell::DateFormatPreference order)
{
    // Read by the cashbook's own strict cell reader, so the example says what the reader does.
    shell::RegionConfig neutral;
    neutral.dateFormatPreference = order;
    const std::optional<QDate> date =
        workspace::cashbookCells::parseDateCell(QStringLiteral("01/10/2005"), neutral);
    if (!date)
        return QString();
    // QDate months run from 1 to 12 and the list from 0, so October is 10 - 1 = index 9.
    return monthNames().at(date->month() - 1) + QLatin1Char(' ') + QString::number(date->day()) +
           QStringLiteral(", ") + QString::number(date->year());
}

QString dateOrderExampleLine(shell::DateFormatPreference order)
{
    return QStringLiteral("\"01/10/2005\" means ") + dateOrderExample(order);
}

// Index 0 is January. The order matters because callers index by month number minus one.
const QStringList &monthNames()
{
    static const QStringList names = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

// Same order as monthNames(). The example cashbook uses these texts as tab labels and also to tell
// which month is selected.
const QStringList &shortMonthNames()
{
    static const QStringList names = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return names;
}

} // namespace onboarding
