/*
 * Covers how a RegionConfig is built from a map of file properties and how it is compared, hashed
 * and written out as text and JSON. Each parsing test begins with baseProperties and overrides
 * entries. The date format and the financial year's first month are required, and without a
 * readable value for both fromProperties gives no config; the others fall back to defaults when
 * they are absent.
 */
#include <shell/RegionConfig.h>

#include <gtest/gtest.h>

using shell::DateFormatPreference;
using shell::FilePropertyMap;
using shell::RegionConfig;

namespace {

FilePropertyMap baseProperties()
{
    FilePropertyMap props;
    props.insert(QStringLiteral("kqrpDateFormat"), QStringLiteral("monthDayYear"));
    props.insert(QStringLiteral("kqrpFyStartMonth"), QStringLiteral("4"));
    return props;
}

TEST(RegionConfigTest, RequiredPropertiesAloneGiveDefaults)
{
    const auto config = RegionConfig::fromProperties(baseProperties());
    ASSERT_TRUE(config);
    EXPECT_EQ(config->dateFormatPreference, DateFormatPreference::monthDayYear);
    EXPECT_EQ(config->financialYearStartMonth, 4);
    EXPECT_EQ(config->businessName, QString());
    EXPECT_EQ(config->currencySymbol, QStringLiteral("$"));
    EXPECT_EQ(config->taxName, QString());
    EXPECT_TRUE(config->taxInclusive);
    EXPECT_EQ(config->defaultTaxRatePercent, 0.0);
    EXPECT_EQ(config->businessNumberLabel, QString());
}

TEST(RegionConfigTest, GarbledOrMissingRequiredPropertiesGiveNone)
{
    // No property map at all gives no config, just like a bad one.
    EXPECT_FALSE(RegionConfig::fromProperties(std::nullopt));
    // A nullopt value is a key that is present but has no value. The names are case-sensitive, so
    // MonthDayYear is refused although monthDayYear is the stored form.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"kqrpDateFormat", QStringLiteral("MonthDayYear")},
        {"kqrpDateFormat", QStringLiteral("dd/MM/yyyy")},
        {"kqrpDateFormat", std::nullopt},
        {"kqrpFyStartMonth", QStringLiteral("July")},
        {"kqrpFyStartMonth", std::nullopt},
    };
    for (const auto &[key, value] : cases) {
        auto props = baseProperties();
        // insert replaces the good value under the same key, so each case spoils one entry.
        props.insert(QString::fromLatin1(key), value);
        EXPECT_FALSE(RegionConfig::fromProperties(props)) << key;
    }
    auto props = baseProperties();
    // A key that is missing altogether, which is a different state from one with no value.
    props.remove(QStringLiteral("kqrpFyStartMonth"));
    EXPECT_FALSE(RegionConfig::fromProperties(props));
}

TEST(RegionConfigTest, OptionalPropertiesReadAsStored)
{
    auto props = baseProperties();
    // 13 comes back as it is: parsing needs a number, not a calendar month.
    props.insert(QStringLiteral("kqrpFyStartMonth"), QStringLiteral("13"));
    // An empty currency is kept; the dollar sign applies when the key is absent.
    props.insert(QStringLiteral("kqrpCurrency"), QString());
    props.insert(QStringLiteral("kqrpTaxRate"), QStringLiteral("12.5"));
    // With a capital F this isn't read as false, so the result is true.
    props.insert(QStringLiteral("kqrpTaxInclusive"), QStringLiteral("False"));
    props.insert(QStringLiteral("kqrpTaxName"), QStringLiteral("VAT"));
    auto config = RegionConfig::fromProperties(props);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->financialYearStartMonth, 13);
    EXPECT_EQ(config->currencySymbol, QString());
    EXPECT_EQ(config->defaultTaxRatePercent, 12.5);
    EXPECT_TRUE(config->taxInclusive);
    EXPECT_EQ(config->taxName, QStringLiteral("VAT"));

    // An unreadable tax rate gives 0.0 and the config still loads, unlike an unreadable month.
    props.insert(QStringLiteral("kqrpTaxRate"), QStringLiteral("ten"));
    props.insert(QStringLiteral("kqrpTaxInclusive"), QStringLiteral("false"));
    config = RegionConfig::fromProperties(props);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->defaultTaxRatePercent, 0.0);
    EXPECT_FALSE(config->taxInclusive);
}

TEST(RegionConfigTest, EqualityHashAndTextForm)
{
    RegionConfig a;
    a.businessName = QStringLiteral("Acme");
    a.financialYearStartMonth = 7;
    a.taxName = QStringLiteral("GST");
    a.defaultTaxRatePercent = 10.0;
    RegionConfig b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    b.defaultTaxRatePercent = 10.5;
    EXPECT_NE(a, b);
    EXPECT_EQ(a.toString(),
              QStringLiteral("RegionConfig(businessName: Acme, dateFormatPreference: "
                             "DateFormatPreference.dayMonthYear, financialYearStartMonth: 7, "
                             "currencySymbol: $, taxName: GST, taxInclusive: true, "
                             "defaultTaxRatePercent: 10.0, businessNumberLabel: )"));
}

TEST(RegionConfigTest, JsonFormHasTheEightFieldsInOrderWithTheirTypes)
{
    RegionConfig config;
    config.businessName = QStringLiteral("Acme \"Ltd\"");
    config.dateFormatPreference = DateFormatPreference::yearMonthDay;
    config.financialYearStartMonth = 7;
    config.taxName = QStringLiteral("GST");
    config.taxInclusive = false;
    config.defaultTaxRatePercent = 12.5;
    config.businessNumberLabel = QStringLiteral("ABN");
    // The dump is compared as one string, so key order counts, as do the types: 7 is a bare number
    // and false a bare word.
    EXPECT_EQ(config.toJson().dump(),
              R"({"businessName":"Acme \"Ltd\"","dateFormatPreference":"yearMonthDay",)"
              R"("financialYearStartMonth":7,"currencySymbol":"$","taxName":"GST",)"
              R"("taxInclusive":false,"defaultTaxRatePercent":12.5,"businessNumberLabel":"ABN"})");
}

} // namespace
