/*
 * Finds, creates and completes a workspace: a root folder in Drive with its folder tree, a
 * cashbook spreadsheet and a Reference Lists spreadsheet. loadWorkspace starts from the recorded
 * root and falls back to a search by marker, setUpWorkspace builds a new workspace, and
 * completeWorkspace finishes an earlier attempt. The building work runs under a turn for its root
 * folder, because many steps look for an item and then create it, and two runs at once could both
 * create. m_rootSpreadsheetCache remembers the cashbook found or made for a root.
 */
#include "workspace/WorkspaceService.h"

#include "workspace/cashbook/YearTabs.h"
#include "workspace/UnitsService.h"
#include "workspace/settings/DriveSettings.h"
#include "workspace/settings/PropertyKeys.h"

#include "workspace/InvoicesTab.h"

#include <googleapis/Ids.h>
#include <shell/Async.h>
#include <shell/Errors.h>

#include <vector>

namespace workspace {

namespace names = workspacenames;
namespace pk = propertykeys;

namespace {

const QString kIncompleteExportSuffix = QStringLiteral(" (INCOMPLETE — please delete and retry)");
const QString kExportTitlePrefix = QStringLiteral("Cashbook ");

// If a key occurs twice, the later id replaces the earlier one.
QMap<QString, QString> folderMap(const FolderIds &ids)
{
    QMap<QString, QString> map;
    for (const auto &entry : ids)
        map.insert(entry.first, entry.second);
    return map;
}

WorkspaceScope scopeOf(const QString &root, const QString &referenceListsFolder)
{
    WorkspaceScope scope;
    scope.rootFolderId = root;
    scope.folderIds.append(root);
    scope.folderIds.append(referenceListsFolder);
    return scope;
}

} // namespace

const QStringList &defaultUnits()
{
    // Built on the first call and kept until the program ends, which is why a reference can be
    // returned.
    static const QStringList units = {
        QStringLiteral("Bags"),  QStringLiteral("Bales"),     QStringLiteral("Boxes"),
        QStringLiteral("Days"),  QStringLiteral("Each"),      QStringLiteral("Head"),
        QStringLiteral("Hours"), QStringLiteral("Kilograms"), QStringLiteral("Litres"),
        QStringLiteral("Metres"), QStringLiteral("Tonnes")};
    return units;
}

// The incomplete suffix is enough on its own, whatever stands before it. Otherwise the title needs
// the prefix, including its trailing space, and the text from the tenth character on must be a
// year tab name; a plain "Cashbook" is therefore not an export.
bool isCashbookExportTitle(const QString &name)
{
    if (name.endsWith(kIncompleteExportSuffix))
        return true;
    return name.startsWith(kExportTitlePrefix) &&
           isYearTabName(name.mid(kExportTitlePrefix.size()));
}

WorkspaceService::WorkspaceService(GatewayPair gateways,
                                   std::shared_ptr<shell::ActiveWorkspaceStore> active,
                                   std::shared_ptr<shell::UsedWorkspaceFolders> usedFolders)
    : m_gateways(std::move(gateways)), m_active(std::move(active)),
      m_usedFolders(std::move(usedFolders))
{
}

// A hit lets ensureWorkspaceNow skip its search for the cashbook. loadWorkspace removes the entry
// when it finds that the root is gone.
std::optional<QString> WorkspaceService::cachedRootSpreadsheet(const QString &rootFolderId) const
{
    const auto it = m_rootSpreadsheetCache.constFind(rootFolderId);
    if (it == m_rootSpreadsheetCache.cend())
        return std::nullopt;
    return it.value();
}

// There are three outcomes besides other errors passed on: a workspace, an empty result when
// nothing is recorded and the search finds nothing, and ProjectFolderMissingError when a root is
// recorded but neither it nor a marked spreadsheet leads to a workspace.
QCoro::Task<std::optional<AppWorkspace>> WorkspaceService::loadWorkspace(QString accountId)
{
    std::optional<QString> root;
    try {
        root = co_await m_active->readRootFolderId(accountId);
    } catch (...) {
        // An unreadable record counts as none: the marker still finds the workspace.
        root.reset();
    }
    if (!root || root->isEmpty())
        co_return co_await discoverWorkspace(accountId);

    const QString recorded = *root;
    // A recorded id that cannot be a Drive id names no folder that could still be there: it is
    // treated like a folder that is gone, never sent.
    if (googleapis::isValidId(recorded)) {
        try {
            AppWorkspace workspace =
                co_await ensureWorkspace(recorded, cachedRootSpreadsheet(recorded));
            co_return std::optional<AppWorkspace>(workspace);
        } catch (const shell::ApiError &e) {
            // Only 404 means that something is gone. Other failures, such as a 500, are passed on,
            // so a passing fault does not drop the cache entry or start a search. The search
            // itself runs after the block, because C++ does not allow co_await inside a catch
            // handler.
            if (e.status() != 404)
                throw;
        }
    }
    // The recorded root is gone; the marker may lead to the project elsewhere.
    m_rootSpreadsheetCache.remove(recorded);
    std::optional<AppWorkspace> found = co_await discoverWorkspace(accountId);
    if (found)
        co_return found;
    throw shell::ProjectFolderMissingError(recorded);
}

// The root is taken to be the first parent of the marked spreadsheet, so a file without parents is
// no use and counts as not found.
QCoro::Task<std::optional<AppWorkspace>> WorkspaceService::discoverWorkspace(QString accountId)
{
    const std::optional<DriveFileInfo> file =
        co_await m_gateways.drive->findRootSpreadsheetAnywhere();
    if (!file || file->id.isEmpty() || file->parents.isEmpty())
        co_return std::nullopt;
    const QString root = file->parents.front();
    AppWorkspace workspace = co_await ensureWorkspace(root, file->id);
    // Recorded only once the workspace has been ensured: if that step throws, the account's
    // earlier record stays as it was.
    co_await m_active->write(accountId, workspace.rootFolderId);
    co_return std::optional<AppWorkspace>(workspace);
}

// Parameters are taken by value, here and in the other coroutines, because a reference could
// dangle once the caller has moved on while the coroutine is suspended.
QCoro::Task<AppWorkspace> WorkspaceService::ensureWorkspace(QString rootFolderId,
                                                            std::optional<QString> spreadsheetId)
{
    // The turn needs a named local so that it lives until the workspace is done; an unnamed
    // temporary would be gone at the end of this statement.
    const KeyedSerialiser::Turn turn = co_await m_perRoot.enter(rootFolderId);
    AppWorkspace workspace = co_await ensureWorkspaceNow(rootFolderId, spreadsheetId);
    co_return workspace;
}

// The caller must hold the turn for this root. The cashbook comes from the first source that has
// one: the id passed in, a marked spreadsheet in the root, an unmarked one that may be adopted,
// and last a newly created one. An id passed in is used as it stands, without a search.
QCoro::Task<AppWorkspace> WorkspaceService::ensureWorkspaceNow(
    QString rootFolderId, std::optional<QString> spreadsheetId)
{
    DriveGateway &drive = *m_gateways.drive;
    const FolderIds tree = co_await drive.ensureFolderTree(rootFolderId);

    std::optional<QString> sheet = spreadsheetId;
    // An empty id would otherwise pass for a known spreadsheet and skip every search below.
    if (sheet && sheet->isEmpty())
        sheet.reset();
    if (!sheet) {
        const auto marked = co_await drive.findRootSpreadsheetIn(rootFolderId);
        if (marked && !marked->id.isEmpty())
            sheet = marked->id;
    }
    if (!sheet) {
        // A workspace made before the marker existed: its cashbook is adopted and marked.
        const std::optional<QString> adopted = co_await adoptableSpreadsheetIn(rootFolderId);
        if (adopted) {
            co_await drive.markRootSpreadsheet(*adopted);
            sheet = adopted;
        }
    }
    // Only a newly created cashbook gets its Invoices tab here; one that was found or adopted is
    // left as it is.
    if (!sheet) {
        const QString created = co_await createRootSpreadsheet(rootFolderId);
        co_await ensureInvoicesTab(created);
        sheet = created;
    }

    const QString referenceLists = co_await ensureReferenceListsSpreadsheet(rootFolderId);
    const QString ocrCache = co_await drive.findOrCreateFolder(names::kOcrCache, rootFolderId);
    // Filled after the awaited steps, so a failure in any of them adds no entry for this root.
    m_rootSpreadsheetCache.insert(rootFolderId, *sheet);

    AppWorkspace workspace;
    workspace.rootFolderId = rootFolderId;
    workspace.spreadsheetId = *sheet;
    workspace.referenceListsSpreadsheetId = referenceLists;
    workspace.subfolderIds = folderMap(tree);
    workspace.ocrCacheFolderId = ocrCache;
    co_return workspace;
}

// Returns the first spreadsheet in the root that mayAdopt accepts, or nothing. A root without any
// spreadsheet is settled by the first request, before the folder is listed.
QCoro::Task<std::optional<QString>> WorkspaceService::adoptableSpreadsheetIn(QString rootFolderId)
{
    DriveGateway &drive = *m_gateways.drive;
    const std::optional<QString> first = co_await drive.findAnySpreadsheetIn(rootFolderId);
    if (!first)
        co_return std::nullopt;
    // The root may also hold the app's other spreadsheets (an export, a logbook, a misplaced
    // Reference Lists): those must never become the cashbook, so every candidate is looked at,
    // the one Drive answered first before the rest in name order.
    const QList<DriveItem> files =
        co_await drive.listFilesInFolder(rootFolderId, DriveListOrder::name, false);
    QList<DriveItem> candidates;
    for (const DriveItem &file : files) {
        if (file.mimeType != kSpreadsheetMimeType)
            continue;
        // With files A, B and C in name order and C as Drive's first answer, the candidates become
        // C, A, B.
        if (file.id == *first)
            candidates.prepend(file);
        else
            candidates.append(file);
    }
    for (const DriveItem &candidate : candidates) {
        // Candidates are checked one at a time, so the property requests stop at the first one
        // accepted.
        if (co_await mayAdopt(candidate.id, candidate.name)) {
            QString id = candidate.id;
            co_return std::optional<QString>(id);
        }
    }
    co_return std::nullopt;
}

// The title is tested first because that needs no request. A file for which no properties come
// back is accepted, since no marker speaks against it.
QCoro::Task<bool> WorkspaceService::mayAdopt(QString fileId, QString name)
{
    if (isCashbookExportTitle(name))
        co_return false;
    const std::optional<AppProperties> properties =
        co_await m_gateways.drive->getAppProperties(fileId);
    if (!properties)
        co_return true;
    // The key must be present and hold a value; what the value says is not looked at.
    const auto marked = [&](const QString &key) {
        const auto it = properties->constFind(key);
        return it != properties->cend() && it.value().has_value();
    };
    co_return !marked(pk::kReferenceLists) && !marked(pk::kLogbook) &&
        !marked(pk::kCashbookExportFy);
}

// No tabs are asked for, so the spreadsheet keeps its default first tab, which ensureInvoicesTab
// later renames.
QCoro::Task<QString> WorkspaceService::createRootSpreadsheet(QString rootFolderId)
{
    QMap<QString, QString> marker;
    marker.insert(pk::kRoot, pk::kTrue);
    const QString id = co_await createSpreadsheetIn(names::kRootSpreadsheetTitle, QStringList(),
                                                    rootFolderId, marker);
    // Repeats the marker on purpose: when createSpreadsheetIn has to fall back to Sheets, the
    // properties passed to it are not applied.
    co_await m_gateways.drive->markRootSpreadsheet(id);
    co_return id;
}

QCoro::Task<QString> WorkspaceService::createReferenceListsSpreadsheet(QString folderId)
{
    QStringList tabs;
    tabs << names::kMerchantListTab << names::kCategoriesTab << names::kUnitsTab;
    QMap<QString, QString> marker;
    marker.insert(pk::kReferenceLists, pk::kTrue);
    const QString id = co_await createSpreadsheetIn(names::kReferenceLists, tabs, folderId, marker);
    co_return id;
}

QCoro::Task<QString> WorkspaceService::createSpreadsheetIn(QString title, QStringList tabs,
                                                           QString folderId,
                                                           QMap<QString, QString> properties)
{
    // Made through Drive straight in its folder with its marker, a spreadsheet whose answer
    // was lost is found again by the next attempt instead of being made a second time (one
    // made through Sheets lands unmarked in My Drive).
    const std::optional<QString> made =
        co_await m_gateways.drive->createSpreadsheetFile(title, folderId, properties);
    if (made) {
        co_await ensureTabs(*made, tabs);
        co_return *made;
    }
    // Reached when Drive returned no id. The tabs are made together with the spreadsheet here, so
    // ensureTabs is not needed, but the properties are dropped and each caller has to see that the
    // marker is set.
    const QString id = co_await m_gateways.spreadsheets->createSpreadsheet(tabs, title);
    co_await m_gateways.drive->moveIntoFolderFromRoot(id, folderId);
    co_return id;
}

// Adds the tabs that are missing, with an empty header row, and then removes the default first tab
// unless it is one of those wanted. An empty list returns at once and so leaves the default tab
// alone.
QCoro::Task<void> WorkspaceService::ensureTabs(QString spreadsheetId, QStringList tabs)
{
    if (tabs.isEmpty())
        co_return;
    SpreadsheetGateway &sheets = *m_gateways.spreadsheets;
    const TabIds existing = co_await sheets.listTabs(spreadsheetId);
    for (const QString &tab : tabs)
        if (!findTabId(existing, tab))
            co_await sheets.ensureTabWithHeader(existing, CellRow(), spreadsheetId, tab);
    // The deletion has to come after the additions, because Sheets refuses to delete the last
    // remaining tab of a spreadsheet.
    const std::optional<qint64> first = findTabId(existing, names::kFirstTabOfNewSpreadsheet);
    if (first && !tabs.contains(names::kFirstTabOfNewSpreadsheet))
        co_await sheets.deleteTab(*first, spreadsheetId);
}

// Can be run again after a partial attempt. The default tab is renamed if no Invoices tab exists,
// an existing Invoices tab with an empty first cell gets its header, and the closing call covers a
// spreadsheet that has neither tab.
QCoro::Task<void> WorkspaceService::ensureInvoicesTab(QString spreadsheetId)
{
    SpreadsheetGateway &sheets = *m_gateways.spreadsheets;
    const CellRow header = textRow(invoicesHeader());
    TabIds tabs = co_await sheets.listTabs(spreadsheetId);
    const std::optional<qint64> first = findTabId(tabs, names::kFirstTabOfNewSpreadsheet);
    // Renaming next to an existing Invoices tab would be refused for the duplicate title.
    if (first && !findTabId(tabs, names::kInvoicesTab)) {
        co_await sheets.renameTabToInvoices(*first, spreadsheetId);
        // The list was read before the rename, so it is corrected here; with the old title in it,
        // the closing call would find no Invoices tab.
        for (auto &tab : tabs)
            if (tab.second == *first)
                tab.first = names::kInvoicesTab;
        // A new tab has fewer columns than the header has cells, and Sheets refuses a write
        // beyond the grid: the missing columns are added at the end first.
        co_await widenTab(spreadsheetId, *first, names::kInvoicesTab,
                          static_cast<int>(header.size()));
        co_await sheets.writeRow(header, 1, spreadsheetId, names::kInvoicesTab);
    } else if (const std::optional<qint64> invoices = findTabId(tabs, names::kInvoicesTab)) {
        // An earlier attempt may have renamed the tab and ended before its header was written.
        const CellRows top =
            co_await sheets.readRange(QStringLiteral("A1:A1"), spreadsheetId, names::kInvoicesTab);
        // Only A1 was read, so a filled first cell is taken to mean that the header was written.
        if (top.isEmpty() || top.first().isEmpty()) {
            co_await widenTab(spreadsheetId, *invoices, names::kInvoicesTab,
                              static_cast<int>(header.size()));
            co_await sheets.writeRow(header, 1, spreadsheetId, names::kInvoicesTab);
        }
    }
    co_await sheets.ensureTabWithHeader(std::move(tabs), header, std::move(spreadsheetId),
                                        names::kInvoicesTab);
}

QCoro::Task<void> WorkspaceService::widenTab(QString spreadsheetId, qint64 sheetId, QString tab,
                                             int columns)
{
    SpreadsheetGateway &sheets = *m_gateways.spreadsheets;
    const TabColumnCounts counts = co_await sheets.tabColumnCounts(spreadsheetId);
    // Starts at the wanted width, so a tab that the counts do not list is treated as wide enough.
    int have = columns;
    for (const auto &entry : counts)
        if (entry.first == tab)
            have = entry.second;
    const std::optional<DimensionRequest> widen = widenColumnsTo(sheetId, have, columns);
    if (!widen)
        co_return;
    QList<DimensionRequest> ops;
    ops.append(*widen);
    co_await sheets.applyDimensionOps(std::move(ops), std::move(spreadsheetId));
}

// A spreadsheet that is found is returned untouched, without a look at its tabs; completeWorkspace
// checks those itself. Only a new one is marked and filled.
QCoro::Task<QString> WorkspaceService::ensureReferenceListsSpreadsheet(QString rootFolderId)
{
    DriveGateway &drive = *m_gateways.drive;
    const QString folder = co_await drive.findOrCreateFolder(names::kReferenceLists, rootFolderId);
    DriveSettings settings(m_gateways.properties, m_gateways.drive,
                           scopeOf(rootFolderId, folder));
    const std::optional<QString> found = co_await settings.findReferenceListsSpreadsheet(folder);
    if (found) {
        QString id = *found;
        co_return id;
    }
    const QString id = co_await createReferenceListsSpreadsheet(folder);
    // Needed although creation was given the marker, because the fallback through Sheets does not
    // apply it.
    co_await settings.markReferenceListsSpreadsheet(id);
    co_await writeReferenceListTabs(id, QStringList());
    co_return id;
}

// The three writes go to different tabs, so they can overlap and are awaited together. The
// merchant list gets just its header. spreadsheetId is copied into each task, while categories has
// a single use and can be moved.
QCoro::Task<void> WorkspaceService::writeReferenceListTabs(QString spreadsheetId,
                                                           QStringList categories)
{
    std::vector<QCoro::Task<void>> writes;
    writes.push_back(writeOneColumnTab(QStringLiteral("Merchant Name"), spreadsheetId,
                                       names::kMerchantListTab, QStringList()));
    writes.push_back(writeOneColumnTab(QStringLiteral("Category Name"), spreadsheetId,
                                       names::kCategoriesTab, std::move(categories)));
    writes.push_back(writeDefaultUnitsTab(spreadsheetId));
    co_await shell::awaitAll(std::move(writes));
}

// Items are trimmed and blank ones skipped, while duplicates stay. A header with the items " Fuel
// ", "" and "Feed" gives three rows, and completeWorkspace relies on this count to find where the
// list ends.
CellRows WorkspaceService::oneColumnRows(const QString &header, const QStringList &items)
{
    CellRows rows;
    CellRow head;
    head.append(CellValue::text(header));
    rows.append(head);
    for (const QString &item : items) {
        const QString trimmed = item.trimmed();
        if (trimmed.isEmpty())
            continue;
        CellRow row;
        row.append(CellValue::text(trimmed));
        rows.append(row);
    }
    return rows;
}

// One header row and a row for each default unit with a use count of 0: eleven units give twelve
// rows.
CellRows WorkspaceService::defaultUnitsRows()
{
    CellRows rows;
    rows.append(UnitsService::header());
    for (const QString &unit : defaultUnits()) {
        CellRow row;
        row.append(CellValue::text(unit));
        row.append(CellValue::entered(QStringLiteral("0")));
        rows.append(row);
    }
    return rows;
}

QCoro::Task<void> WorkspaceService::writeOneColumnTab(QString header, QString spreadsheetId,
                                                      QString tab, QStringList items)
{
    CellRows rows = oneColumnRows(header, items);
    co_await m_gateways.spreadsheets->writeBlock(std::move(spreadsheetId), 1, 1, std::move(tab),
                                                 std::move(rows));
}

QCoro::Task<void> WorkspaceService::writeDefaultUnitsTab(QString spreadsheetId)
{
    CellRows rows = defaultUnitsRows();
    co_await m_gateways.spreadsheets->writeBlock(std::move(spreadsheetId), 1, 1,
                                                 names::kUnitsTab, std::move(rows));
}

// Meant for a root that has no workspace yet: unlike completeWorkspace, it creates both
// spreadsheets without looking for existing ones, so a second call on the same root would ask for
// a second pair.
QCoro::Task<AppWorkspace> WorkspaceService::setUpWorkspace(QString rootFolderId,
                                                           BusinessPercentages percentages,
                                                           QStringList categories,
                                                           shell::RegionConfig config)
{
    const KeyedSerialiser::Turn turn = co_await m_perRoot.enter(rootFolderId);
    AppWorkspace workspace =
        co_await setUpWorkspaceNow(rootFolderId, std::move(percentages), std::move(categories),
                                   std::move(config));
    co_return workspace;
}

QCoro::Task<AppWorkspace> WorkspaceService::setUpWorkspaceNow(QString rootFolderId,
                                                              BusinessPercentages percentages,
                                                              QStringList categories,
                                                              shell::RegionConfig config)
{
    DriveGateway &drive = *m_gateways.drive;

    const FolderIds tree = co_await drive.ensureFolderTree(rootFolderId);
    const QString ledger = co_await createRootSpreadsheet(rootFolderId);

    const QString folder = co_await drive.findOrCreateFolder(names::kReferenceLists, rootFolderId);
    const QString referenceLists = co_await createReferenceListsSpreadsheet(folder);
    DriveSettings settings(m_gateways.properties, m_gateways.drive,
                           scopeOf(rootFolderId, folder));
    co_await settings.markReferenceListsSpreadsheet(referenceLists);
    co_await settings.writeRegionConfig(referenceLists, config);

    const QString ocrCache = co_await drive.findOrCreateFolder(names::kOcrCache, rootFolderId);
    co_await writeReferenceListTabs(referenceLists, std::move(categories));

    co_await writePercentages(referenceLists, std::move(percentages));

    // Renames the default tab that createRootSpreadsheet left in place and writes the header. The
    // cache entry follows last, so a setup that fails earlier leaves none.
    co_await ensureInvoicesTab(ledger);
    m_rootSpreadsheetCache.insert(rootFolderId, ledger);

    AppWorkspace workspace;
    workspace.rootFolderId = rootFolderId;
    workspace.spreadsheetId = ledger;
    workspace.referenceListsSpreadsheetId = referenceLists;
    workspace.subfolderIds = folderMap(tree);
    workspace.ocrCacheFolderId = ocrCache;
    co_return workspace;
}

QCoro::Task<void> WorkspaceService::writePercentages(QString referenceListsId,
                                                    BusinessPercentages percentages)
{
    // Without percentages the tab for them is not made either.
    if (percentages.isEmpty())
        co_return;
    BusinessUseService businessUse(*m_gateways.spreadsheets);
    // The tab must exist before the writes start, since they run together and all depend on it.
    co_await businessUse.ensureTab(referenceListsId);
    std::vector<QCoro::Task<void>> writes;
    for (const auto &entry : percentages)
        writes.push_back(businessUse.setPercentage(referenceListsId, entry.first, entry.second));
    // The tasks use businessUse, a local of this coroutine, so they have to be finished before it
    // returns.
    co_await shell::awaitAll(std::move(writes));
}

// Picks up a setup that ended early. It reuses what exists, adds what is missing, and writes the
// region settings, lists and percentages again with the values given now, so running it more than
// once is expected.
QCoro::Task<AppWorkspace> WorkspaceService::completeWorkspace(QString rootFolderId,
                                                              BusinessPercentages percentages,
                                                              QStringList categories,
                                                              shell::RegionConfig config)
{
    const KeyedSerialiser::Turn turn = co_await m_perRoot.enter(rootFolderId);
    // The turn for this root is already held, so this calls the Now variant; ensureWorkspace would
    // ask for the same turn a second time.
    AppWorkspace workspace =
        co_await ensureWorkspaceNow(rootFolderId, cachedRootSpreadsheet(rootFolderId));
    const QString lists = workspace.referenceListsSpreadsheetId;
    // The earlier attempt may have ended before the list's tabs were all made.
    QStringList tabs;
    tabs << names::kMerchantListTab << names::kCategoriesTab << names::kUnitsTab;
    co_await ensureTabs(lists, tabs);
    // ensureReferenceListsSpreadsheet returns only the spreadsheet's id, so the folder, which
    // exists by now, is looked up again for the scope.
    const QString folder = co_await m_gateways.drive->findOrCreateFolder(names::kReferenceLists,
                                                                         rootFolderId);
    DriveSettings settings(m_gateways.properties, m_gateways.drive, scopeOf(rootFolderId, folder));
    co_await settings.writeRegionConfig(lists, config);
    // The earlier attempt may have written a longer list: rows past this one go.
    const int rows = static_cast<int>(oneColumnRows(QString(), categories).size());
    // categories is moved away here, which is why the rows are counted before this line.
    co_await writeReferenceListTabs(lists, std::move(categories));
    // The count includes the header: two categories make three rows, so clearing starts at row 4.
    // It runs after the write, so the new list is already in place when the old tail goes.
    co_await m_gateways.spreadsheets->clearRowsFrom(1, rows + 1, lists, names::kCategoriesTab);
    co_await writePercentages(lists, std::move(percentages));
    co_await ensureInvoicesTab(workspace.spreadsheetId);
    co_return workspace;
}

} // namespace workspace
