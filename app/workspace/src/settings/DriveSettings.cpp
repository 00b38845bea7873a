/*
 * Reads and writes the workspace's settings as properties on Drive files, and finds the
 * spreadsheets that carry a given marker property. Every write passes through writeProperties,
 * which checks the size and count limits before the store is called. Region and cashbook settings
 * may still sit on an older file: their readers try the current file first, then the older one,
 * and copy what they find forward. Searches that are not given a folder use the folders of the
 * optional scope.
 */
#include "workspace/settings/DriveSettings.h"

#include "workspace/settings/PropertyKeys.h"
#include "workspace/settings/PropertyLimits.h"

#include <shell/EnumText.h>
#include <shell/TextForms.h>

#include <algorithm>

namespace workspace {

namespace pk = propertykeys;

namespace {
// Builds a change set of one key. Passing nullopt as the value makes it a deletion once the store
// applies it.
AppProperties single(const QString &key, std::optional<QString> value)
{
    AppProperties properties;
    properties.insert(key, std::move(value));
    return properties;
}
} // namespace

DriveSettings::DriveSettings(std::shared_ptr<FilePropertyStore> store,
                             std::shared_ptr<DriveGateway> drive,
                             std::optional<WorkspaceScope> scope)
    : m_store(std::move(store)), m_drive(std::move(drive)), m_scope(std::move(scope))
{
}

// Puts the root folder first unless the list already holds it: root R with folders A, B gives R,
// A, B, while A, R stays as it is. Without a scope the list is empty, which DrivePropertyStore
// takes as no folder limit.
QStringList DriveSettings::searchFolders() const
{
    if (!m_scope)
        return {};
    QStringList folders = m_scope->folderIds;
    if (!m_scope->rootFolderId.isEmpty() && !folders.contains(m_scope->rootFolderId))
        folders.prepend(m_scope->rootFolderId);
    return folders;
}

QCoro::Task<std::optional<AppProperties>> DriveSettings::getAppProperties(
    std::optional<QString> fileId)
{
    co_return co_await m_store->read(std::move(fileId));
}

// Takes its arguments by value because the coroutine suspends and must own them until the update
// has run. The limit checks throw before the update, so a change set that breaks one is refused
// whole, with nothing written.
QCoro::Task<void> DriveSettings::writeProperties(QString fileId, AppProperties changes)
{
    // The size check comes first because it needs no request to Drive.
    checkPropertySizes(changes);
    // A change set made of deletions alone cannot push a file over the count limit, so it skips
    // the extra read.
    const bool adds = std::any_of(changes.begin(), changes.end(),
                                  [](const std::optional<QString> &v) { return v.has_value(); });
    if (adds) {
        // Only the file knows how many properties it holds already; one read tells, so that a
        // full file is reported in words rather than as Drive's refusal.
        const std::optional<AppProperties> existing = co_await m_store->read(fileId);
        checkPropertyCount(existing, changes);
    }
    // The file id and changes may be moved only here, since the read and the count check above
    // still use them.
    co_await m_store->update(std::move(fileId), std::move(changes));
}

// A given folder replaces the scope's folders rather than adding to them.
QCoro::Task<std::optional<QString>> DriveSettings::findReferenceListsSpreadsheet(
    std::optional<QString> folderId)
{
    QStringList folders;
    if (folderId)
        folders.append(*folderId);
    else
        folders = searchFolders();
    co_return co_await m_store->findSpreadsheet(pk::kReferenceLists, pk::kTrue, folders);
}

QCoro::Task<void> DriveSettings::markReferenceListsSpreadsheet(QString fileId)
{
    co_await writeProperties(std::move(fileId), single(pk::kReferenceLists, pk::kTrue));
}

// Writes every key even when its value is empty, so that a save overwrites what an earlier one
// left. Enum, number and flag values are stored as text.
AppProperties DriveSettings::regionConfigProperties(const shell::RegionConfig &config)
{
    AppProperties properties;
    properties.insert(pk::kBusinessName, config.businessName);
    properties.insert(pk::kDateFormat, shell::enumName(config.dateFormatPreference));
    properties.insert(pk::kFyStartMonth, QString::number(config.financialYearStartMonth));
    properties.insert(pk::kCurrency, config.currencySymbol);
    properties.insert(pk::kTaxName, config.taxName);
    properties.insert(pk::kTaxInclusive, config.taxInclusive ? pk::kTrue : pk::kFalse);
    properties.insert(pk::kTaxRate, shell::textforms::realText(config.defaultTaxRatePercent));
    properties.insert(pk::kBusinessNumberLabel, config.businessNumberLabel);
    return properties;
}

QCoro::Task<void> DriveSettings::writeRegionConfig(QString fileId, shell::RegionConfig config)
{
    co_await writeProperties(std::move(fileId), regionConfigProperties(config));
}

// Looks on the reference-lists spreadsheet first and returns its settings if it has any. Otherwise
// it reads the older location and, when settings turn up there and a primary file is known, copies
// them over, so that the next call ends at the first step.
QCoro::Task<std::optional<shell::RegionConfig>> DriveSettings::readRegionConfig(
    std::optional<QString> legacyFileId, std::optional<QString> primaryFileId)
{
    // Recorded now because primary may be filled by the search below, while the choice of the
    // older file depends on what the caller passed.
    const bool primaryGiven = primaryFileId.has_value();
    std::optional<QString> primary = std::move(primaryFileId);
    if (!primary)
        primary = co_await findReferenceListsSpreadsheet();
    const auto own = shell::RegionConfig::fromProperties(co_await m_store->read(primary));
    if (own)
        co_return own;

    std::optional<QString> legacy = std::move(legacyFileId);
    // When the caller gave no primary id, the ledger found here takes the place of legacyFileId,
    // and finding no ledger leaves nothing to read. When a primary id was given, legacyFileId is
    // used as passed and no ledger search is made.
    if (!primaryGiven) {
        // The ledger of this workspace, not whichever project's ledger Drive lists first.
        std::optional<DriveFileInfo> ledger;
        if (m_scope && !m_scope->rootFolderId.isEmpty())
            ledger = co_await m_drive->findRootSpreadsheetIn(m_scope->rootFolderId);
        else
            ledger = co_await m_drive->findRootSpreadsheetAnywhere();
        legacy = ledger ? std::optional<QString>(ledger->id) : std::nullopt;
    }
    const auto moved = shell::RegionConfig::fromProperties(co_await m_store->read(legacy));
    // With no primary file there is nowhere to copy to; the settings are still returned, and the
    // next call repeats the search.
    if (moved && primary)
        co_await writeRegionConfig(*primary, *moved);
    co_return moved;
}

// Follows the same order as readRegionConfig, own file first and then the older one, but works
// only with the ids it is given and never searches.
QCoro::Task<std::optional<CashbookExportOptions>> DriveSettings::readCashbookExportOptions(
    std::optional<QString> legacyFileId, std::optional<QString> fileId)
{
    const auto own = CashbookExportOptions::fromProperties(co_await m_store->read(fileId));
    if (own)
        co_return own;
    const auto legacy =
        CashbookExportOptions::fromProperties(co_await m_store->read(legacyFileId));
    // The copy means later reads of this file find their own options, and changes on the older
    // file no longer affect them.
    if (legacy && fileId)
        co_await writeCashbookExportOptions(*fileId, *legacy);
    co_return legacy;
}

QCoro::Task<void> DriveSettings::writeCashbookExportOptions(QString fileId,
                                                            CashbookExportOptions options)
{
    co_await writeProperties(std::move(fileId), options.toProperties());
}

// These preferences live only on the reference-lists spreadsheet and have no older place to fall
// back to. No such file and no stored preferences both give nullopt.
QCoro::Task<std::optional<EmailFilterPreferences>> DriveSettings::readEmailFilterPreferences()
{
    const std::optional<QString> referenceLists = co_await findReferenceListsSpreadsheet();
    if (!referenceLists)
        co_return std::nullopt;
    co_return EmailFilterPreferences::fromProperties(co_await m_store->read(referenceLists));
}

QCoro::Task<void> DriveSettings::writeEmailFilterPreferences(QStringList fileTypes,
                                                             QString keywords)
{
    const std::optional<QString> referenceLists = co_await findReferenceListsSpreadsheet();
    // Without a reference-lists spreadsheet there is no file to hold the preferences, so the call
    // ends without writing and without an error.
    if (!referenceLists)
        co_return;
    EmailFilterPreferences preferences;
    preferences.fileTypes = std::move(fileTypes);
    preferences.keywords = std::move(keywords);
    co_await writeProperties(*referenceLists, preferences.toProperties());
}

// The marker's value is the financial year itself, so the same key tells the exports of different
// years apart.
QCoro::Task<std::optional<QString>> DriveSettings::findCashbookExport(QString financialYear)
{
    co_return co_await m_store->findSpreadsheet(pk::kCashbookExportFy, std::move(financialYear),
                                                searchFolders());
}

QCoro::Task<QStringList> DriveSettings::findCashbookExports(QString financialYear)
{
    co_return co_await m_store->findSpreadsheets(pk::kCashbookExportFy, std::move(financialYear),
                                                 searchFolders());
}

// The year must be passed in the same text form as to findCashbookExport, since the search
// compares the stored value with it.
QCoro::Task<void> DriveSettings::markCashbookExport(QString financialYear, QString fileId)
{
    co_await writeProperties(std::move(fileId),
                             single(pk::kCashbookExportFy, std::move(financialYear)));
}

// Searches just the given folder and leaves the scope's folders out.
QCoro::Task<QStringList> DriveSettings::findLogbookSpreadsheets(QString folderId)
{
    QStringList folders;
    folders.append(std::move(folderId));
    co_return co_await m_store->findSpreadsheets(pk::kLogbook, pk::kTrue, folders);
}

// Takes the front of the list rather than calling findSpreadsheet, so the choice follows the
// list's order: with DrivePropertyStore, the oldest logbook.
QCoro::Task<std::optional<QString>> DriveSettings::findLogbookSpreadsheet(QString folderId)
{
    const QStringList found = co_await findLogbookSpreadsheets(std::move(folderId));
    if (found.isEmpty())
        co_return std::nullopt;
    co_return found.front();
}

QCoro::Task<void> DriveSettings::markLogbookSpreadsheet(QString fileId)
{
    co_await writeProperties(std::move(fileId), single(pk::kLogbook, pk::kTrue));
}

// No properties, no unit key and a null value all give nullopt, which lets callers tell an unset
// unit from a chosen one.
QCoro::Task<std::optional<shell::DistanceUnit>> DriveSettings::readLogbookUnit(QString fileId)
{
    const std::optional<AppProperties> properties = co_await m_store->read(std::move(fileId));
    if (!properties)
        co_return std::nullopt;
    const auto it = properties->constFind(pk::kLogbookUnit);
    if (it == properties->constEnd() || !it.value())
        co_return std::nullopt;
    co_return shell::distanceUnitFromText(*it.value());
}

QCoro::Task<void> DriveSettings::writeLogbookUnit(QString fileId, shell::DistanceUnit unit)
{
    co_await writeProperties(std::move(fileId), single(pk::kLogbookUnit, shell::enumName(unit)));
}

// The null value passes through writeProperties as a deletion, so the file is not read first.
// Afterwards readLogbookUnit gives nullopt.
QCoro::Task<void> DriveSettings::clearLogbookUnit(QString fileId)
{
    co_await writeProperties(std::move(fileId), single(pk::kLogbookUnit, std::nullopt));
}

} // namespace workspace
