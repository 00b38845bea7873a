#pragma once

// The project's business and regional preferences: how dates are written, when the financial
// year starts, the currency symbol, the sales tax and the business number label. Stored as
// eight text properties on the project's Reference Lists spreadsheet (fromProperties reads
// them); nearly every screen and rule reads the record.

#include "shell/Enums.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

namespace shell {

// A file's property map as Drive gives it: key -> text, where a key may be present without a
// value.
using FilePropertyMap = QMap<QString, std::optional<QString>>;

struct RegionConfig
{
    QString businessName;
    DateFormatPreference dateFormatPreference = DateFormatPreference::dayMonthYear;
    int financialYearStartMonth = 1; // 1 = January … 12 = December
    QString currencySymbol = QStringLiteral("$");
    QString taxName; // empty: tax is not tracked
    bool taxInclusive = true;
    double defaultTaxRatePercent = 0;
    QString businessNumberLabel;

    // The stored keys (defined once, in RegionConfig.cpp: no copy per includer to set up at
    // start).
    static const QString kBusinessNameKey;
    static const QString kDateFormatKey;
    static const QString kFyStartMonthKey;
    static const QString kCurrencyKey;
    static const QString kTaxNameKey;
    static const QString kTaxInclusiveKey;
    static const QString kTaxRateKey;
    static const QString kBusinessNumberLabelKey;

    // None without properties, or when the date order or the start month is missing or does
    // not read; every other field falls back to its default.
    static std::optional<RegionConfig> fromProperties(const std::optional<FilePropertyMap> &props);

    // "RegionConfig(businessName: …, dateFormatPreference: DateFormatPreference.…, …)".
    QString toString() const;
    // The eight fields under their own names, in field order: the date order as its value
    // name, the month as an integer, the flag as a boolean, the rate as a number.
    nlohmann::ordered_json toJson() const;
    bool operator==(const RegionConfig &other) const;
    std::size_t hash() const;
};

// The tax names the tax settings offer, in their order: any other name is a custom one.
const QStringList &taxNamePresets();

} // namespace shell
