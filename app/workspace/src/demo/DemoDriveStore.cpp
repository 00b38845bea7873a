/*
 * Keeps Drive-like items in memory: m_items holds them in insertion order, and m_index maps an id
 * to its place there. insert and remove change both containers together, so a lookup by id and a
 * walk over the items agree. Listings walk m_items, pick items by direct parent, copy them into
 * DriveItem values and sort the copies, so the stored order stays as it was.
 */
#include "workspace/demo/DemoDriveStore.h"

#include <algorithm>

namespace workspace {

namespace {

const QString kPlaceholderMimeType = QStringLiteral("application/octet-stream");

// An item without a modified time counts as 0, the epoch, so it sorts as older than anything
// modified after 1970.
qint64 listingTime(const DriveItem &item)
{
    return item.modifiedTime ? item.modifiedTime->toMSecsSinceEpoch() : 0;
}

} // namespace

QString DemoDriveStore::takeId(const QString &prefix)
{
    return prefix + QString::number(m_nextItemNumber++);
}

DemoDriveItem &DemoDriveStore::insert(DemoDriveItem item)
{
    // Copied before the move below, which may leave item.id empty.
    const QString id = item.id;
    m_items.push_back(std::move(item));
    auto it = std::prev(m_items.end());
    // The index keeps this iterator until the item is removed, so m_items must be a container
    // whose iterators survive later insertions and erasures. The id must be new: a repeated one
    // would repoint the index and leave the earlier item reachable only by a walk.
    m_index.insert(id, it);
    return *it;
}

DemoDriveItem &DemoDriveStore::ensureFileEntry(const QString &id)
{
    if (DemoDriveItem *existing = item(id))
        return *existing;
    // An unknown id gets an entry named after itself. No parent is set, so folder listings do not
    // show it.
    DemoDriveItem placeholder;
    placeholder.id = id;
    placeholder.name = id;
    placeholder.mimeType = kPlaceholderMimeType;
    return insert(std::move(placeholder));
}

QString DemoDriveStore::findOrCreateFolder(const QString &name, const QString &parentId)
{
    // If several folders share the name and parent, the one inserted first is returned.
    const DemoDriveItem *found = findFirst([&](const DemoDriveItem &item) {
        return item.name == name && isFolderIn(item, parentId);
    });
    if (found)
        return found->id;
    return createFolder(name, parentId);
}

QString DemoDriveStore::createFolder(const QString &name, const QString &parentId)
{
    DemoDriveItem folder;
    folder.id = takeId(QStringLiteral("demo-folder-"));
    folder.name = name;
    folder.mimeType = kFolderMimeType;
    folder.parents.append(parentId);
    return insert(std::move(folder)).id;
}

DemoDriveItem &DemoDriveStore::addFile(const QString &name, const QString &mimeType,
                                       const QStringList &parents)
{
    DemoDriveItem file;
    file.id = takeId(QStringLiteral("demo-file-"));
    file.name = name;
    file.mimeType = mimeType;
    file.parents = parents;
    return insert(std::move(file));
}

const DemoDriveItem *DemoDriveStore::item(const QString &id) const
{
    const auto it = m_index.constFind(id);
    return it == m_index.cend() ? nullptr : &*it.value();
}

DemoDriveItem *DemoDriveStore::item(const QString &id)
{
    const auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : &*it.value();
}

bool DemoDriveStore::remove(const QString &id)
{
    const auto it = m_index.find(id);
    if (it == m_index.end())
        return false;
    // The item goes first, while the index entry that locates it still exists. Erasing the entry
    // by iterator, not by id, also works when id refers to the string inside the item just erased.
    m_items.erase(it.value());
    m_index.erase(it);
    return true;
}

const DemoDriveItem *DemoDriveStore::findFirst(const ItemFilter &filter) const
{
    for (const DemoDriveItem &item : m_items)
        if (filter(item))
            return &item;
    return nullptr;
}

// The pointers refer to the stored items themselves, so one is valid only until its item is
// removed.
QList<const DemoDriveItem *> DemoDriveStore::items() const
{
    QList<const DemoDriveItem *> out;
    out.reserve(size());
    for (const DemoDriveItem &item : m_items)
        out.append(&item);
    return out;
}

bool DemoDriveStore::isFileIn(const DemoDriveItem &item, const QString &folderId)
{
    return !item.isFolder() && item.parents.contains(folderId);
}

bool DemoDriveStore::isFolderIn(const DemoDriveItem &item, const QString &folderId)
{
    return item.isFolder() && item.parents.contains(folderId);
}

DriveItem DemoDriveStore::toDriveItem(const DemoDriveItem &item)
{
    return DriveItem{item.id, item.name, item.mimeType, item.modifiedTime};
}

int DemoDriveStore::compareByName(const DriveItem &a, const DriveItem &b)
{
    // Code unit by code unit on purpose: Drive orders names this way, and a locale-aware or
    // code-point comparison would put some names elsewhere than the live listing does.
    const qsizetype common = std::min(a.name.size(), b.name.size());
    for (qsizetype i = 0; i < common; ++i) {
        // Capitals come before small letters: "Zoo" sorts before "apple", since 0x5A is less than
        // 0x61.
        const char16_t x = a.name.at(i).unicode();
        const char16_t y = b.name.at(i).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    // One name is a prefix of the other here, so the shorter goes first: "May" before "May 2".
    if (a.name.size() == b.name.size())
        return 0;
    return a.name.size() < b.name.size() ? -1 : 1;
}

int DemoDriveStore::compareForListing(const DriveItem &a, const DriveItem &b,
                                      DriveListOrder order, bool descending)
{
    int result = 0;
    if (order == DriveListOrder::name) {
        result = compareByName(a, b);
    } else {
        const qint64 x = listingTime(a);
        const qint64 y = listingTime(b);
        // Compared rather than subtracted, because a difference in milliseconds may not fit in an
        // int.
        result = x == y ? 0 : (x < y ? -1 : 1);
    }
    // Negating leaves 0 as 0, so with the stable sort in listFiles equal items keep insertion
    // order in both directions.
    return descending ? -result : result;
}

QList<DriveItem> DemoDriveStore::listFiles(const QString &folderId, DriveListOrder order,
                                           bool descending) const
{
    QList<DriveItem> out;
    for (const DemoDriveItem &item : m_items)
        if (isFileIn(item, folderId))
            out.append(toDriveItem(item));
    std::stable_sort(out.begin(), out.end(), [&](const DriveItem &a, const DriveItem &b) {
        return compareForListing(a, b, order, descending) < 0;
    });
    return out;
}

QList<DriveItem> DemoDriveStore::listSubfolders(const QString &folderId) const
{
    QList<DriveItem> out;
    for (const DemoDriveItem &item : m_items)
        if (isFolderIn(item, folderId))
            out.append(toDriveItem(item));
    std::stable_sort(out.begin(), out.end(), [](const DriveItem &a, const DriveItem &b) {
        return compareByName(a, b) < 0;
    });
    return out;
}

int DemoDriveStore::countFilesIn(const QString &folderId) const
{
    int count = 0;
    for (const DemoDriveItem &item : m_items)
        if (isFileIn(item, folderId))
            ++count;
    return count;
}

} // namespace workspace
