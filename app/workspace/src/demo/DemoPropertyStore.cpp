/*
 * Serves Drive properties as key and text pairs, although the items hold the known ones in typed
 * fields. propertiesOf flattens an item into one map, and assignProperties sorts such a map back
 * into the fields. An update is the round trip through both, with the changes merged in between.
 * Searches compare against the flattened map, so a property is found the same way whether it sits
 * in a typed field or in otherProperties.
 */
#include "workspace/demo/DemoPropertyStore.h"

#include "workspace/settings/DriveSettings.h"
#include "workspace/settings/PropertyKeys.h"

#include <shell/EnumText.h>

#include <algorithm>

namespace workspace {

namespace pk = propertykeys;

namespace {

const QStringList &regionKeys()
{
    static const QStringList keys = {pk::kBusinessName, pk::kDateFormat,  pk::kFyStartMonth,
                                     pk::kCurrency,     pk::kTaxName,     pk::kTaxInclusive,
                                     pk::kTaxRate,      pk::kBusinessNumberLabel};
    return keys;
}

const QStringList &cashbookKeys()
{
    static const QStringList keys = {pk::kCashbookShape, pk::kCashbookHyperlink,
                                     pk::kCashbookIncludeTax, pk::kCashbookTaxSummaryColumns};
    return keys;
}

const QStringList &emailKeys()
{
    static const QStringList keys = {pk::kEmailFileTypes, pk::kEmailKeywords};
    return keys;
}

// Entries without a value are skipped, because the target map holds plain strings and cannot
// express an absent one.
void insertAll(QMap<QString, QString> &into, const AppProperties &from)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        if (it.value())
            into.insert(it.key(), *it.value());
}

// The entries of those keys, or none when the map holds none of them.
std::optional<AppProperties> subset(const QMap<QString, QString> &properties,
                                    const QStringList &keys)
{
    AppProperties out;
    for (const QString &key : keys)
        if (properties.contains(key))
            out.insert(key, properties.value(key));
    // An empty group becomes nullopt, so fromProperties is told that the group is absent.
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

void dropKeys(QMap<QString, QString> &properties, const QStringList &keys)
{
    for (const QString &key : keys)
        properties.remove(key);
}

} // namespace

DemoPropertyStore::DemoPropertyStore(std::shared_ptr<DemoDriveStore> store)
    : m_store(std::move(store))
{
}

QMap<QString, QString> DemoPropertyStore::propertiesOf(const DemoDriveItem &item)
{
    // The typed fields are inserted after these, so they win if both hold the same key.
    QMap<QString, QString> properties = item.otherProperties;
    // A flag is either present as kTrue or missing; false is never written out.
    if (item.isWorkspaceRoot)
        properties.insert(pk::kRoot, pk::kTrue);
    if (item.isReferenceLists)
        properties.insert(pk::kReferenceLists, pk::kTrue);
    if (item.isLogbook)
        properties.insert(pk::kLogbook, pk::kTrue);
    if (item.cashbookExportYear)
        properties.insert(pk::kCashbookExportFy, *item.cashbookExportYear);
    if (item.logbookUnit)
        properties.insert(pk::kLogbookUnit, shell::enumName(*item.logbookUnit));
    if (item.regionConfig)
        insertAll(properties, DriveSettings::regionConfigProperties(*item.regionConfig));
    if (item.cashbookExportOptions)
        insertAll(properties, item.cashbookExportOptions->toProperties());
    if (item.emailFilterPreferences)
        insertAll(properties, item.emailFilterPreferences->toProperties());
    return properties;
}

void DemoPropertyStore::assignProperties(DemoDriveItem &item,
                                         const QMap<QString, QString> &properties)
{
    // Each recognised key is taken out of this copy, and what is left at the end becomes
    // otherProperties.
    QMap<QString, QString> rest = properties;
    // take removes the key whatever its text, so a value other than kTrue gives false and does not
    // reach otherProperties.
    item.isWorkspaceRoot = rest.take(pk::kRoot) == pk::kTrue;
    item.isReferenceLists = rest.take(pk::kReferenceLists) == pk::kTrue;
    item.isLogbook = rest.take(pk::kLogbook) == pk::kTrue;
    // Cleared first, so that a key missing from the map also empties the field.
    item.cashbookExportYear.reset();
    if (rest.contains(pk::kCashbookExportFy))
        item.cashbookExportYear = rest.take(pk::kCashbookExportFy);
    item.logbookUnit.reset();
    if (rest.contains(pk::kLogbookUnit))
        item.logbookUnit = shell::distanceUnitFromText(rest.take(pk::kLogbookUnit));

    // A group whose stored texts its record cannot read stays as plain properties, as the live
    // Drive would keep them.
    item.regionConfig = shell::RegionConfig::fromProperties(subset(rest, regionKeys()));
    // The keys leave rest only once the record has accepted them. propertiesOf writes the record
    // out again, so keeping them here too would store the same values twice.
    if (item.regionConfig)
        dropKeys(rest, regionKeys());
    item.cashbookExportOptions = CashbookExportOptions::fromProperties(subset(rest, cashbookKeys()));
    if (item.cashbookExportOptions)
        dropKeys(rest, cashbookKeys());
    item.emailFilterPreferences = EmailFilterPreferences::fromProperties(subset(rest, emailKeys()));
    if (item.emailFilterPreferences)
        dropKeys(rest, emailKeys());
    // Replaced, not merged: a key that the caller removed from the map must not survive here.
    item.otherProperties = rest;
}

// A missing id, an unknown id and an item without properties all give nullopt, so the caller never
// receives an empty map.
QCoro::Task<std::optional<AppProperties>> DemoPropertyStore::read(std::optional<QString> fileId)
{
    if (!fileId)
        co_return std::nullopt;
    const DemoDriveItem *item = m_store->item(*fileId);
    if (!item)
        co_return std::nullopt;
    const QMap<QString, QString> properties = propertiesOf(*item);
    if (properties.isEmpty())
        co_return std::nullopt;
    AppProperties out;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        out.insert(it.key(), it.value());
    co_return out;
}

QCoro::Task<void> DemoPropertyStore::update(QString fileId, AppProperties changes)
{
    // An unknown id gets a placeholder entry, so the changes have somewhere to go. The reference
    // stays usable below because nothing suspends before the end.
    DemoDriveItem &item = m_store->ensureFileEntry(fileId);
    QMap<QString, QString> properties = propertiesOf(item);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // A change with a value sets its key, one without removes it, and keys not named are kept.
        // If a logbook item gets kLogbook without a value, the key leaves the map and
        // assignProperties then sets isLogbook to false.
        if (it.value())
            properties.insert(it.key(), *it.value());
        else
            properties.remove(it.key());
    }
    // All fields are rebuilt from the merged map. A change to the currency alone therefore has the
    // region record read again from its new currency and its other, unchanged texts.
    assignProperties(item, properties);
    co_return;
}

namespace {

bool carries(const DemoDriveItem &item, const QString &key, const QString &value,
             const QStringList &folderIds)
{
    if (!item.isSpreadsheet())
        return false;
    // An empty folder list means no restriction. Otherwise one direct parent from the list is
    // enough; folders further up are not considered.
    if (!folderIds.isEmpty()) {
        const bool inScope =
            std::any_of(folderIds.cbegin(), folderIds.cend(),
                        [&](const QString &f) { return item.parents.contains(f); });
        if (!inScope)
            return false;
    }
    const QMap<QString, QString> properties = DemoPropertyStore::propertiesOf(item);
    const auto it = properties.constFind(key);
    return it != properties.cend() && it.value() == value;
}

} // namespace

QCoro::Task<std::optional<QString>> DemoPropertyStore::findSpreadsheet(QString key, QString value,
                                                                       QStringList folderIds)
{
    // With several matches the spreadsheet inserted first wins.
    const DemoDriveItem *found = m_store->findFirst(
        [&](const DemoDriveItem &item) { return carries(item, key, value, folderIds); });
    if (!found)
        co_return std::nullopt;
    QString id = found->id;
    co_return id;
}

// Ids come in insertion order, and no match gives an empty list, where findSpreadsheet gives
// nullopt.
QCoro::Task<QStringList> DemoPropertyStore::findSpreadsheets(QString key, QString value,
                                                             QStringList folderIds)
{
    QStringList ids;
    for (const DemoDriveItem *item : m_store->items())
        if (carries(*item, key, value, folderIds))
            ids.append(item->id);
    co_return ids;
}

} // namespace workspace
