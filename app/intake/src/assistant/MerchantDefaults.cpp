/*
 * Judges how far a merchant's remembered defaults can be relied on, and lists the suggestion
 * labels turned down at least twice.
 */
#include "intake/assistant/MerchantDefaults.h"

namespace intake {

bool MerchantDefaults::isConfident() const
{
    // learnFromSave starts a pattern at 1, so one repeat is needed before it counts as confident.
    if (consistencyCount < 2)
        return false;
    if (!defaultCategory.isEmpty())
        return true;
    return !defaultItems.isEmpty();
}

bool noItemMatchesDefaults(const QStringList &formItems, const MerchantDefaults &defaults)
{
    // With no default items there is nothing to differ from, so the answer is false.
    if (defaults.defaultItems.isEmpty())
        return false;
    for (const QString &item : formItems)
        if (defaults.defaultItems.contains(item))
            return false;
    return true;
}

} // namespace intake

namespace intake {

QSet<QString> turnedDownLabels(const MerchantDefaults &defaults)
{
    QSet<QString> labels;
    for (const SuggestionRejection &rejection : defaults.rejections)
        if (rejection.count >= 2)
            labels.insert(rejection.label.toLower());
    return labels;
}

} // namespace intake
