/*
 * Checks property changes against Drive's limits before they are sent, so that the user gets a
 * message naming the setting. One check measures each entry's bytes, the other counts the
 * properties the file would hold afterwards; both throw PropertyLimitError with the key concerned.
 */
#include "workspace/settings/PropertyLimits.h"

#include "workspace/settings/PropertyKeys.h"

#include <QHash>
#include <QSet>

namespace workspace {

namespace pk = propertykeys;

// A key without a label is returned as it is, so a message always has something to name.
QString propertyLabel(const QString &key)
{
    static const QHash<QString, QString> labels = {
        {pk::kBusinessName, QStringLiteral("Business name")},
        {pk::kCurrency, QStringLiteral("Currency symbol")},
        {pk::kTaxName, QStringLiteral("Tax name")},
        {pk::kBusinessNumberLabel, QStringLiteral("Business number label")},
        {pk::kCashbookExportFy, QStringLiteral("Financial year")},
        {pk::kCashbookTaxSummaryColumns, QStringLiteral("Tax summary columns")},
        {pk::kEmailFileTypes, QStringLiteral("File types")},
        {pk::kEmailKeywords, QStringLiteral("Keywords")},
    };
    return labels.value(key, key);
}

void checkPropertySizes(const AppProperties &changes)
{
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // A null value is a deletion and takes no space.
        if (!it.value())
            continue;
        // The limit covers key and value together, counted in UTF-8 bytes rather than characters:
        // "é" takes 2.
        const qsizetype keyBytes = it.key().toUtf8().size();
        const qsizetype bytes = keyBytes + it.value()->toUtf8().size();
        if (bytes <= PropertyLimits::kMaxEntryBytes)
            continue;
        // With a limit of 124, a 20-byte key and a 110-byte value, the message gives room 104,
        // size 110 and 6 to remove. The floor of 0 avoids a negative room when the key alone is
        // over the limit.
        const qsizetype room = std::max<qsizetype>(0, PropertyLimits::kMaxEntryBytes - keyBytes);
        throw PropertyLimitError(
            it.key(), QStringLiteral("%1 is too long to save: it can take up to %2 bytes and "
                                     "this one takes %3. Shorten it by %4 (letters outside "
                                     "plain English can take 2 to 4 bytes each).")
                          .arg(propertyLabel(it.key()))
                          .arg(room)
                          .arg(bytes - keyBytes)
                          .arg(bytes - PropertyLimits::kMaxEntryBytes));
    }
}

void checkPropertyCount(const std::optional<AppProperties> &existing, const AppProperties &changes)
{
    // Becomes the set of keys the file would hold after the update; null entries do not count.
    QSet<QString> keys;
    if (existing)
        for (auto it = existing->begin(); it != existing->end(); ++it)
            if (it.value())
                keys.insert(it.key());
    QString firstNew;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        // A deletion frees a place, a new key takes one and an overwrite changes nothing. The
        // total is tested after the loop, so removing one key and adding another passes on a full
        // file.
        if (!it.value()) {
            keys.remove(it.key());
        } else if (!keys.contains(it.key())) {
            keys.insert(it.key());
            if (firstNew.isEmpty())
                firstNew = it.key();
        }
    }
    if (keys.size() <= PropertyLimits::kMaxPropertiesPerFile)
        return;
    throw PropertyLimitError(
        firstNew, QStringLiteral("%1 cannot be saved: the file already holds the most settings "
                                 "Drive allows on one file (%2).")
                      .arg(propertyLabel(firstNew))
                      .arg(PropertyLimits::kMaxPropertiesPerFile));
}

} // namespace workspace
