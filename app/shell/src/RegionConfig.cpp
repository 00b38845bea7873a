/*
 * Reads region settings out of a file's text properties into a typed RegionConfig, and gives that
 * value its text, JSON, equality and hash forms. Reading is strict for the date format and the
 * financial year's start month: if either is missing or unreadable there is no config at all. The
 * remaining settings are optional, and their absence still yields a config. The text and JSON
 * forms, the comparison and the hash each list the fields by hand, so a new field has to be added
 * in every one of them.
 */
#include "shell/RegionConfig.h"

#include "shell/EnumText.h"
#include "shell/Records.h"
#include "shell/TextForms.h"

#include <climits>

namespace shell {

// Stored properties are found by these exact texts. Changing one makes values already saved under
// the old text read as absent; for the date format or start month that loses the whole config.
const QString RegionConfig::kBusinessNameKey = QStringLiteral("kqrpBizName");
const QString RegionConfig::kDateFormatKey = QStringLiteral("kqrpDateFormat");
const QString RegionConfig::kFyStartMonthKey = QStringLiteral("kqrpFyStartMonth");
const QString RegionConfig::kCurrencyKey = QStringLiteral("kqrpCurrency");
const QString RegionConfig::kTaxNameKey = QStringLiteral("kqrpTaxName");
const QString RegionConfig::kTaxInclusiveKey = QStringLiteral("kqrpTaxInclusive");
const QString RegionConfig::kTaxRateKey = QStringLiteral("kqrpTaxRate");
const QString RegionConfig::kBusinessNumberLabelKey = QStringLiteral("kqrpBizNumLabel");

namespace {

// The stored text under a key; none when the key is absent or holds no value.
std::optional<QString> storedText(const FilePropertyMap &props, const QString &key)
{
    const auto it = props.constFind(key);
    if (it == props.cend())
        return std::nullopt;
    return it.value();
}

} // namespace

std::optional<RegionConfig> RegionConfig::fromProperties(
    const std::optional<FilePropertyMap> &props)
{
    if (!props)
        return std::nullopt;
    const auto dateFormat = storedText(*props, kDateFormatKey);
    const auto startMonth = storedText(*props, kFyStartMonthKey);
    if (!dateFormat || !startMonth)
        return std::nullopt;

    // Exact names only: "MonthDayYear" or "dd/MM/yyyy" are a garbled setting, not a choice.
    const auto order = enumFromName<DateFormatPreference>(*dateFormat);
    if (!order)
        return std::nullopt;
    // The month is deliberately not clamped here; the naming rules decide what 13 means.
    const auto month = textforms::parseInteger(*startMonth);
    if (!month || *month < INT_MIN || *month > INT_MAX)
        return std::nullopt;

    RegionConfig config;
    config.dateFormatPreference = *order;
    config.financialYearStartMonth = int(*month);
    config.businessName = storedText(*props, kBusinessNameKey).value_or(QString());
    // The fallback applies only when nothing is stored; a stored empty text stays empty.
    config.currencySymbol = storedText(*props, kCurrencyKey).value_or(QStringLiteral("$"));
    config.taxName = storedText(*props, kTaxNameKey).value_or(QString());
    // Comparing the optional itself makes inclusive the default: an absent key differs from
    // "false" and gives true. Only the exact text "false" turns it off, so "False" also gives
    // true.
    config.taxInclusive = storedText(*props, kTaxInclusiveKey) != QStringLiteral("false");
    // An absent rate leaves the field's own initial value, while a text that parseDecimal refuses,
    // such as "12.5%", becomes 0.0.
    if (const auto rate = storedText(*props, kTaxRateKey))
        config.defaultTaxRatePercent = textforms::parseDecimal(*rate).value_or(0.0);
    config.businessNumberLabel =
        storedText(*props, kBusinessNumberLabelKey).value_or(QString());
    return config;
}

QString RegionConfig::toString() const
{
    return records::TextForm("RegionConfig")
        .field("businessName", businessName)
        .field("dateFormatPreference", dateFormatPreference)
        .field("financialYearStartMonth", financialYearStartMonth)
        .field("currencySymbol", currencySymbol)
        .field("taxName", taxName)
        .field("taxInclusive", taxInclusive)
        .field("defaultTaxRatePercent", defaultTaxRatePercent)
        .field("businessNumberLabel", businessNumberLabel)
        .str();
}

nlohmann::ordered_json RegionConfig::toJson() const
{
    const auto utf8 = [](const QString &text) { return text.toStdString(); };
    // The ordered variant keeps keys in the order they are assigned, so moving a line here changes
    // the written JSON.
    nlohmann::ordered_json object;
    object["businessName"] = utf8(businessName);
    object["dateFormatPreference"] = utf8(enumName(dateFormatPreference));
    object["financialYearStartMonth"] = financialYearStartMonth;
    object["currencySymbol"] = utf8(currencySymbol);
    object["taxName"] = utf8(taxName);
    object["taxInclusive"] = taxInclusive;
    object["defaultTaxRatePercent"] = defaultTaxRatePercent;
    object["businessNumberLabel"] = utf8(businessNumberLabel);
    return object;
}

// Built on the first call and shared afterwards. The order is the one taxNameChoices shows, and
// respelling an entry turns names already stored under the old spelling into the custom choice.
const QStringList &taxNamePresets()
{
    static const QStringList presets{QStringLiteral("GST"), QStringLiteral("VAT"),
                                     QStringLiteral("Sales Tax"), QStringLiteral("HST"),
                                     QStringLiteral("Consumption Tax")};
    return presets;
}

bool RegionConfig::operator==(const RegionConfig &o) const
{
    return records::fieldsEqual(businessName, o.businessName) &&
           dateFormatPreference == o.dateFormatPreference &&
           financialYearStartMonth == o.financialYearStartMonth &&
           records::fieldsEqual(currencySymbol, o.currencySymbol, taxName, o.taxName) &&
           taxInclusive == o.taxInclusive &&
           records::realEquals(defaultTaxRatePercent, o.defaultTaxRatePercent) &&
           businessNumberLabel == o.businessNumberLabel;
}

// Takes the same eight fields as operator==. Hashing something that the comparison ignores could
// give equal configs different hashes.
std::size_t RegionConfig::hash() const
{
    return records::HashBuilder("RegionConfig")
        .add(businessName)
        .add(dateFormatPreference)
        .add(financialYearStartMonth)
        .add(currencySymbol)
        .add(taxName)
        .add(taxInclusive)
        .add(defaultTaxRatePercent)
        .add(businessNumberLabel)
        .value();
}

} // namespace shell
