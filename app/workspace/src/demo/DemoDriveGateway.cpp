/*
 * Answers Drive requests from a shared in-memory store instead of the network. The methods are
 * coroutines to fit the gateway's interface, but they do their work on the store directly. Lookups
 * treat an unknown id as empty or missing, while most changes go through ensureFileEntry, which
 * supplies an entry for an id the store has not met. Parents, the sharing role and the workspace
 * root mark live on the store's items, so a change made by one method is seen by the others.
 */
#include "workspace/demo/DemoDriveGateway.h"

#include "workspace/demo/DemoPropertyStore.h"

#include <shell/EnumText.h>
#include <shell/Errors.h>

namespace workspace {

namespace {

const QString kJsonMimeType = QStringLiteral("application/json");
// The parent name that stands for the top of the Drive; moveIntoFolderFromRoot takes it off a
// file's parents.
const QString kDriveRootAlias = QStringLiteral("root");

} // namespace

DemoDriveGateway::DemoDriveGateway(std::shared_ptr<DemoDriveStore> store)
    : m_store(std::move(store)), m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
}

QMap<QString, QString> DemoDriveGateway::propertiesOf(const DemoDriveItem &item)
{
    return DemoPropertyStore::propertiesOf(item);
}

QCoro::Task<QList<DriveItem>> DemoDriveGateway::listFilesInFolder(QString folderId,
                                                                  DriveListOrder order,
                                                                  bool descending)
{
    co_return m_store->listFiles(folderId, order, descending);
}

QCoro::Task<QString> DemoDriveGateway::uploadFile(QByteArray bytes, QString name,
                                                  QString mimeType, QString parentId)
{
    QStringList parents;
    parents.append(parentId);
    // A reference to the stored item, so the lines below fill in the file in place.
    DemoDriveItem &file = m_store->addFile(name, mimeType, parents);
    file.content = std::move(bytes);
    file.modifiedTime = m_clock();
    // A copy: co_return moves from what it is given, and the item must keep its id.
    QString id = file.id;
    co_return id;
}

// An unknown file and a file without content both give empty bytes, so the result does not tell
// whether the file exists.
QCoro::Task<QByteArray> DemoDriveGateway::downloadFile(QString fileId)
{
    const DemoDriveItem *item = m_store->item(fileId);
    co_return item && item->content ? *item->content : QByteArray();
}

QCoro::Task<QByteArray> DemoDriveGateway::exportSpreadsheetAsXlsx(QString)
{
    throw shell::StateError(QStringLiteral("Spreadsheets cannot be exported in the demo."));
    // Not reached, but a function needs a co_ keyword to be a coroutine. Without this line the
    // error would leave the call itself instead of travelling in the task to whoever awaits it.
    co_return QByteArray();
}

QCoro::Task<QString> DemoDriveGateway::getFileName(QString fileId)
{
    const DemoDriveItem *item = m_store->item(fileId);
    co_return item ? item->name : QString();
}

QCoro::Task<void> DemoDriveGateway::renameFile(QString fileId, QString newName)
{
    m_store->ensureFileEntry(fileId).name = newName;
    co_return;
}

QCoro::Task<void> DemoDriveGateway::moveFile(QString fileId, QString newParentId)
{
    DemoDriveItem &item = m_store->ensureFileEntry(fileId);
    // Replaces the whole list of parents, so the file ends up in exactly one folder.
    item.parents.clear();
    item.parents.append(newParentId);
    co_return;
}

QCoro::Task<void> DemoDriveGateway::moveReplacingParents(QString fileId, QString newParentId,
                                                         std::optional<QString> newName)
{
    // The live form adopts folders of older workspaces, which the demo never holds; it is
    // the same change as moveToFolder here.
    co_await moveToFolder(std::move(fileId), std::move(newParentId), std::move(newName));
}

QCoro::Task<void> DemoDriveGateway::trashFile(QString fileId)
{
    m_store->remove(fileId);
    co_return;
}

QCoro::Task<void> DemoDriveGateway::shareWithAnyoneAsReader(QString fileId)
{
    // Sharing is nothing more than this role on the item: anyoneRole and isSharedWithAnyone read
    // it, and revokeAnyoneAccess clears it.
    m_store->ensureFileEntry(fileId).anyoneRole = QStringLiteral("reader");
    co_return;
}

// Matches the exact name directly under the parent and skips ordinary files; findFileByName has no
// such type check and can return a folder of that name.
QCoro::Task<std::optional<QString>> DemoDriveGateway::findFolder(QString name, QString parentId)
{
    const DemoDriveItem *found = m_store->findFirst([&](const DemoDriveItem &item) {
        return item.name == name && DemoDriveStore::isFolderIn(item, parentId);
    });
    co_return found ? std::optional<QString>(found->id) : std::nullopt;
}

QCoro::Task<QString> DemoDriveGateway::findOrCreateFolder(QString name, QString parentId)
{
    co_return m_store->findOrCreateFolder(name, parentId);
}

QCoro::Task<FolderIds> DemoDriveGateway::ensureFolderTree(QString rootFolderId)
{
    // The same folders in the same places as the live tree; a fresh demo store holds no older
    // layout, so nothing is adopted or renamed.
    DemoDriveStore &s = *m_store;
    // These two have to exist before the others because their ids are the parents used below. They
    // are not part of the returned list, which holds the eight folders added by `add`, paired with
    // their names. Since existing folders are looked up first, a second call gives the same ids.
    const QString receipts = s.findOrCreateFolder(QStringLiteral("Receipts"), rootFolderId);
    const QString invoices =
        s.findOrCreateFolder(QStringLiteral("Invoices And Quotes"), rootFolderId);
    FolderIds ids;
    const auto add = [&](const QString &name, const QString &parent) {
        ids.append(qMakePair(name, s.findOrCreateFolder(name, parent)));
    };
    add(QStringLiteral("Receipts To Be Processed"), receipts);
    add(QStringLiteral("Processed Receipts"), receipts);
    add(QStringLiteral("Quotes"), invoices);
    add(QStringLiteral("Customer Receipts Created From Invoices"), invoices);
    add(QStringLiteral("Invoices To Be Processed"), invoices);
    add(QStringLiteral("Processed Invoices"), invoices);
    add(QStringLiteral("Invoice Logos"), invoices);
    add(QStringLiteral("Rubbish"), rootFolderId);
    co_return ids;
}

QCoro::Task<std::optional<QString>> DemoDriveGateway::findFileByName(QString name,
                                                                     QString folderId)
{
    const DemoDriveItem *found = m_store->findFirst([&](const DemoDriveItem &item) {
        return item.name == name && item.parents.contains(folderId);
    });
    co_return found ? std::optional<QString>(found->id) : std::nullopt;
}

QCoro::Task<int> DemoDriveGateway::countFilesInFolder(QString folderId)
{
    co_return m_store->countFilesIn(folderId);
}

// Finds a spreadsheet that carries the workspace root mark. Without a folder id the whole store is
// searched; with one, the file must sit directly in that folder. If several match, the first the
// store comes to is used.
std::optional<DriveFileInfo>
DemoDriveGateway::rootSpreadsheet(const std::optional<QString> &folderId) const
{
    const DemoDriveItem *found = m_store->findFirst([&](const DemoDriveItem &item) {
        return item.isSpreadsheet() && item.isWorkspaceRoot
               && (!folderId || item.parents.contains(*folderId));
    });
    if (!found)
        return std::nullopt;
    return DriveFileInfo{found->id, found->name, found->parents, propertiesOf(*found)};
}

QCoro::Task<std::optional<DriveFileInfo>> DemoDriveGateway::findRootSpreadsheetIn(
    QString folderId)
{
    co_return rootSpreadsheet(folderId);
}

QCoro::Task<std::optional<DriveFileInfo>> DemoDriveGateway::findRootSpreadsheetAnywhere()
{
    co_return rootSpreadsheet(std::nullopt);
}

// Ignores the workspace root mark, unlike findRootSpreadsheetIn, so it also finds a spreadsheet
// that was not marked.
QCoro::Task<std::optional<QString>> DemoDriveGateway::findAnySpreadsheetIn(QString folderId)
{
    const DemoDriveItem *found = m_store->findFirst([&](const DemoDriveItem &item) {
        return item.isSpreadsheet() && item.parents.contains(folderId);
    });
    co_return found ? std::optional<QString>(found->id) : std::nullopt;
}

QCoro::Task<void> DemoDriveGateway::markRootSpreadsheet(QString fileId)
{
    m_store->ensureFileEntry(fileId).isWorkspaceRoot = true;
    co_return;
}

QCoro::Task<void> DemoDriveGateway::moveIntoFolderFromRoot(QString fileId, QString folderId)
{
    // Only spreadsheets made by the spreadsheet gateway come here, and the Drive store learns
    // of them here: they reach it as placeholders and are given their type now.
    DemoDriveItem &item = m_store->ensureFileEntry(fileId);
    item.mimeType = kSpreadsheetMimeType;
    // Takes away the top-level parent alone and keeps other folders the file is in, where
    // moveToFolder clears them all. The check before appending keeps a repeated call from listing
    // the folder twice.
    item.parents.removeAll(kDriveRootAlias);
    if (!item.parents.contains(folderId))
        item.parents.append(folderId);
    co_return;
}

QCoro::Task<void> DemoDriveGateway::moveToFolder(QString fileId, QString folderId,
                                                 std::optional<QString> newName)
{
    // Has to be asked before ensureFileEntry, which would make the entry and so hide that the file
    // was new. Files already in the store keep their type.
    const bool known = m_store->item(fileId) != nullptr;
    DemoDriveItem &item = m_store->ensureFileEntry(fileId);
    // A spreadsheet the spreadsheet gateway just made (the cashbook export) reaches the Drive
    // store here first; it is a spreadsheet, so marker lookups find it.
    if (!known && fileId.startsWith(QStringLiteral("demo-spreadsheet-")))
        item.mimeType = kSpreadsheetMimeType;
    item.parents.clear();
    item.parents.append(folderId);
    // Without a new name the file keeps the one it has.
    if (newName)
        item.name = *newName;
    co_return;
}

QCoro::Task<QString> DemoDriveGateway::createFolder(QString name, QString parentId)
{
    co_return m_store->createFolder(name, parentId);
}

QCoro::Task<QList<DriveItem>> DemoDriveGateway::listFolders(QString parentId)
{
    co_return m_store->listSubfolders(parentId);
}

QCoro::Task<QList<DriveItem>> DemoDriveGateway::listFilesWithSubfolders(QString folderId)
{
    // One level, as the live form: the folder's own files, then each sub-folder's in the
    // order of listFolders.
    const DriveListOrder order = DriveListOrder::modifiedTime;
    QList<DriveItem> out = m_store->listFiles(folderId, order, true);
    // Files of deeper folders are left out. Each listing is sorted by modified time, but they are
    // joined one after another, so the result as a whole is not in time order.
    for (const DriveItem &folder : m_store->listSubfolders(folderId))
        out.append(m_store->listFiles(folder.id, order, true));
    co_return out;
}

// Looks at direct parents: a file in a sub-folder does not count as being in the folder above it.
QCoro::Task<bool> DemoDriveGateway::isInFolder(QString fileId, QString folderId)
{
    const DemoDriveItem *item = m_store->item(fileId);
    co_return item && item->parents.contains(folderId);
}

QCoro::Task<void> DemoDriveGateway::overwriteJsonFile(QByteArray bytes, QString fileId)
{
    // Replaces content, type and time but not the name or parents. An unknown id is given an entry
    // rather than refused.
    DemoDriveItem &item = m_store->ensureFileEntry(fileId);
    item.content = std::move(bytes);
    item.mimeType = kJsonMimeType;
    item.modifiedTime = m_clock();
    co_return;
}

QCoro::Task<void> DemoDriveGateway::revokeAnyoneAccess(QString fileId)
{
    m_store->ensureFileEntry(fileId).anyoneRole.reset();
    co_return;
}

// None covers both an unknown file and one that is not shared.
QCoro::Task<std::optional<QString>> DemoDriveGateway::anyoneRole(QString fileId)
{
    const DemoDriveItem *item = m_store->item(fileId);
    co_return item ? item->anyoneRole : std::nullopt;
}

QCoro::Task<bool> DemoDriveGateway::isSharedWithAnyone(QString fileId)
{
    const DemoDriveItem *item = m_store->item(fileId);
    co_return item && item->anyoneRole.has_value();
}

QCoro::Task<std::optional<AppProperties>> DemoDriveGateway::getAppProperties(
    std::optional<QString> fileId)
{
    // What the property store reads: Drive leaves the map out of a file that has no properties.
    DemoPropertyStore properties(m_store);
    // Awaited here instead of handing on the inner task, because `properties` lives in this
    // coroutine's frame and must stay alive until the read is done.
    co_return co_await properties.read(std::move(fileId));
}

} // namespace workspace
