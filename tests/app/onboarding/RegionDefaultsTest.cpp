// The region tables: the currency table's shape, the region lookups with the withdrawn codes,
// the symbol lookup, the search, the date-order examples and the default columns.

#include <onboarding/RegionDefaults.h>
#include <shell/RegionOptions.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSet>

using namespace onboarding;
using shell::CurrencyOption;
using shell::currencyOptions;
using shell::searchCurrencies;

namespace {

// Pins the currency, region and date tables to exact values, so a changed entry or order fails
// here. The lookups fall back to the US dollar when nothing matches, and the searches return their
// hits in table order. `codesOf` reduces a search result to its codes, which makes that order easy
// to compare.
QStringList codesOf(const QList<CurrencyOption> &options)
{
    QStringList codes;
    for (const CurrencyOption &o : options)
        codes.append(o.code);
    return codes;
}

} // namespace

TEST(CurrencyTable, HoldsOneHundredAndFiftyDistinctCurrenciesInItsOwnOrder)
{
    const QList<CurrencyOption> &all = currencyOptions();
    ASSERT_EQ(all.size(), 150);
    // Sets drop duplicates, so 150 entries in each means that no code and no symbol occurs twice.
    // Symbols have to be unique because `forSymbol` finds a currency by its symbol alone.
    QSet<QString> codes, symbols;
    for (const CurrencyOption &o : all) {
        codes.insert(o.code);
        symbols.insert(o.symbol);
    }
    EXPECT_EQ(codes.size(), 150);
    EXPECT_EQ(symbols.size(), 150);
    EXPECT_EQ(all.front(), (CurrencyOption{"AFN", "Afghan Afghani", QStringLiteral("؋")}));
    EXPECT_EQ(all.back().code, "ZMW");
    // Not alphabetical: the list stands as it is, with the pounds and the dollar together.
    EXPECT_EQ(all.at(139).code, "AED");
    EXPECT_EQ(all.at(140), (CurrencyOption{"GBP", "British Pound", QStringLiteral("£")}));
    EXPECT_EQ(all.at(141), shell::defaultCurrency());
    // Entries at scattered positions catch an insertion or swap in the middle, which the size and
    // the two ends would not reveal.
    EXPECT_EQ(all.at(70).code, "KPW");
    EXPECT_EQ(all.at(23), (CurrencyOption{"BIF", "Burundian Franc", "FBu"}));
    EXPECT_EQ(all.at(88).name, "Moldovan Leu");
    EXPECT_EQ(all.at(108).name, "Romanian Leu");
    EXPECT_EQ(all.at(144), (CurrencyOption{"VUV", "Vanuatu Vatu", "VT"}));
    EXPECT_EQ(all.at(122).code, "SHP");
    EXPECT_EQ(shell::defaultCurrency(), (CurrencyOption{"USD", "US Dollar", "$"}));
    EXPECT_EQ(CurrencyOption::forSymbol(QStringLiteral("A$")).displayLabel(),
              "Australian Dollar (A$)");
    // Larger than the number of currencies because countries share them: AU, KI, NR and TV all map
    // to AUD.
    EXPECT_EQ(countryCurrencyCount(), 195);
}

TEST(CurrencyTable, RegionAndSymbolLookups)
{
    struct Case
    {
        const char *region;
        const char *code;
    };
    // Besides plain matches, this covers the fallback: empty, unknown and lower-case regions give
    // USD, so matching is case-sensitive. The withdrawn ZR and BU also give USD here, because this
    // lookup does not translate them.
    const Case cases[] = {
        {"AU", "AUD"}, {"KI", "AUD"}, {"NR", "AUD"}, {"TV", "AUD"}, {"GB", "GBP"}, {"US", "USD"},
        {"EC", "USD"}, {"ZW", "USD"}, {"", "USD"},   {"AQ", "USD"}, {"au", "USD"}, {"ZR", "USD"},
        {"BU", "USD"}, {"CD", "CDF"}, {"MM", "MMK"}, {"VA", "EUR"}, {"GW", "XOF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(currencyForCountry(QString::fromLatin1(c.region)).code, c.code) << c.region;
    // The starting currency replaces withdrawn codes first.
    EXPECT_EQ(initialCurrencySymbol(QStringLiteral("ZR")), "FC");
    // BU is first replaced by MM, whose currency is MMK, hence "Ks". `currencyForCountry` alone
    // would answer USD for BU.
    EXPECT_EQ(initialCurrencySymbol(QStringLiteral("BU")), "Ks");
    EXPECT_EQ(initialCurrencySymbol(QStringLiteral("TP")), "$");
    EXPECT_EQ(initialCurrencySymbol(QStringLiteral("AU")), "A$");
    EXPECT_EQ(initialCurrencySymbol(QString()), "$");
    EXPECT_EQ(CurrencyOption::forSymbol(QStringLiteral("A$")).code, "AUD");
    EXPECT_EQ(CurrencyOption::forSymbol(QStringLiteral("$")).code, "USD");
    // The symbol must match exactly. "AU$" is not taken for "A$" and falls back to the default.
    EXPECT_EQ(CurrencyOption::forSymbol(QStringLiteral("AU$")).code, "USD");
    EXPECT_EQ(CurrencyOption::forSymbol(QString()).code, "USD");
}

TEST(CurrencyTable, SearchMatchesNameCodeOrSymbolInTableOrder)
{
    // The query is matched anywhere in the text, ignoring case: "aud" is the code AUD and also
    // sits inside "Saudi".
    EXPECT_EQ(codesOf(searchCurrencies(QStringLiteral("aud"))), (QStringList{"AUD", "SAR"}));
    EXPECT_EQ(searchCurrencies(QStringLiteral(" Peso ")).size(), 8);
    EXPECT_EQ(codesOf(searchCurrencies(QStringLiteral("¥"))), (QStringList{"CNY", "JPY"}));
    // The hits mix symbols (DKK), codes (KRW, PKR) and names (Ukrainian for UAH). PKR before LKR
    // shows that they are not sorted by code.
    EXPECT_EQ(codesOf(searchCurrencies(QStringLiteral("kr"))),
              (QStringList{"DKK", "ISK", "KRW", "NOK", "PKR", "LKR", "SEK", "UAH"}));
    EXPECT_EQ(codesOf(searchCurrencies(QStringLiteral("usd"))), (QStringList{"USD"}));
    EXPECT_EQ(searchCurrencies(QString()).size(), 150);
    EXPECT_EQ(searchCurrencies(QStringLiteral("   ")).size(), 150);
    EXPECT_TRUE(searchCurrencies(QStringLiteral("zzzz")).isEmpty());
}

TEST(RegionDefaults, DateOrdersColumnsAndMonths)
{
    using shell::DateFormatPreference;
    // Both orders read the same text, "01/10/2005": day first gives 1 October, month first gives
    // 10 January.
    EXPECT_EQ(dateOrderExample(DateFormatPreference::dayMonthYear), "October 1, 2005");
    EXPECT_EQ(dateOrderExample(DateFormatPreference::monthDayYear), "January 10, 2005");
    // A year-last date reads day first under the year-first order.
    EXPECT_EQ(dateOrderExample(DateFormatPreference::yearMonthDay), "October 1, 2005");
    EXPECT_EQ(dateOrderExampleLine(DateFormatPreference::dayMonthYear),
              "\"01/10/2005\" means October 1, 2005");
    EXPECT_EQ(dateOrderLabel(DateFormatPreference::yearMonthDay), "Year / Month / Day");
    const QStringList categories = categoryColumns(defaultColumnNames());
    EXPECT_EQ(categories.size(), 10);
    EXPECT_EQ(categories.front(), "Phone / Internet");
    EXPECT_EQ(categories.back(), "Other");
    for (const QString &name : builtInColumnNames())
        EXPECT_FALSE(isCategoryColumn(name));
    // The lists are indexed from zero, so month number 7 is at index 6.
    EXPECT_EQ(monthNames().at(6), "July");
    EXPECT_EQ(shortMonthNames().at(11), "Dec");
}
