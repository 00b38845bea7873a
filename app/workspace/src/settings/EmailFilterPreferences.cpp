/*
 * Converts the email filter's file types and keywords to and from file properties. Types are kept
 * as one comma-joined text and lose their repeats in both directions, with the first position
 * kept.
 */
#include "workspace/settings/EmailFilterPreferences.h"

#include "workspace/settings/PropertyKeys.h"

namespace workspace {

namespace pk = propertykeys;

std::optional<EmailFilterPreferences> EmailFilterPreferences::fromProperties(
    const std::optional<AppProperties> &properties)
{
    if (!properties)
        return std::nullopt;
    const auto types = properties->constFind(pk::kEmailFileTypes);
    const auto keywords = properties->constFind(pk::kEmailKeywords);
    const bool hasTypes = types != properties->constEnd() && types.value().has_value();
    const bool hasKeywords = keywords != properties->constEnd() && keywords.value().has_value();
    // Either property alone is enough for a result, and the missing one keeps its default.
    if (!hasTypes && !hasKeywords)
        return std::nullopt;
    EmailFilterPreferences preferences;
    // Splitting an empty text would give one empty type, so a stored empty text is read as an
    // empty list instead.
    if (hasTypes && !types.value()->isEmpty())
        for (const QString &type : types.value()->split(QLatin1Char(',')))
            if (!preferences.fileTypes.contains(type))
                preferences.fileTypes.append(type);
    if (hasKeywords)
        preferences.keywords = *keywords.value();
    return preferences;
}

AppProperties EmailFilterPreferences::toProperties() const
{
    QStringList types;
    for (const QString &type : fileTypes)
        if (!types.contains(type))
            types.append(type);
    AppProperties properties;
    properties.insert(pk::kEmailFileTypes, types.join(QLatin1Char(',')));
    properties.insert(pk::kEmailKeywords, keywords);
    return properties;
}

} // namespace workspace
