#pragma once

#include "workspace/DriveItem.h"
#include "workspace/demo/DemoDriveItem.h"

#include <QHash>

#include <functional>
#include <list>

namespace workspace {

// The in-memory Drive of demo mode and the onboarding example: every item in one map kept in
// insertion order (the order in which every search meets the items), and one counter that
// numbers both the folders ("demo-folder-<n>") and the files ("demo-file-<n>") it makes up, so
// made-up ids never collide. Ids given from outside are used as they are. Nothing is written to
// disk; the store lives as long as the demo run that holds it. Synchronous, used from the event
// loop only.
class DemoDriveStore
{
public:
    using ItemFilter = std::function<bool(const DemoDriveItem &)>;

    // The item with that id, first made as a placeholder (name = id, type
    // "application/octet-stream", no parents) when the store holds none. Every change to one
    // item goes through here, so a change never fails for an unknown id. The reference stays
    // valid until the item is removed.
    DemoDriveItem &ensureFileEntry(const QString &id);

    // The first folder (in insertion order) of exactly that name whose parents contain the
    // parent; otherwise a new folder "demo-folder-<n>" with that parent only.
    QString findOrCreateFolder(const QString &name, const QString &parentId);
    // Always a new folder "demo-folder-<n>", even beside one of the same name.
    QString createFolder(const QString &name, const QString &parentId);

    // A new item "demo-file-<n>".
    DemoDriveItem &addFile(const QString &name, const QString &mimeType,
                           const QStringList &parents);

    const DemoDriveItem *item(const QString &id) const;
    DemoDriveItem *item(const QString &id);
    // Removes the item; false when the store held none.
    bool remove(const QString &id);

    // The first item in insertion order that passes the filter, or none.
    const DemoDriveItem *findFirst(const ItemFilter &filter) const;
    // Every item in insertion order.
    QList<const DemoDriveItem *> items() const;
    qsizetype size() const { return static_cast<qsizetype>(m_items.size()); }
    qint64 nextItemNumber() const { return m_nextItemNumber; }

    // Listing rules.
    static bool isFileIn(const DemoDriveItem &item, const QString &folderId);
    static bool isFolderIn(const DemoDriveItem &item, const QString &folderId);
    static DriveItem toDriveItem(const DemoDriveItem &item);
    // UTF-16 code units position by position; a prefix sorts first.
    static int compareByName(const DriveItem &a, const DriveItem &b);
    // By the key; a missing modified time counts as the epoch. Negated when descending.
    static int compareForListing(const DriveItem &a, const DriveItem &b, DriveListOrder order,
                                 bool descending);

    // The files (not folders) directly in the folder, sorted; equal keys keep insertion order.
    QList<DriveItem> listFiles(const QString &folderId, DriveListOrder order,
                               bool descending) const;
    // The folders directly in the folder, by name ascending.
    QList<DriveItem> listSubfolders(const QString &folderId) const;
    int countFilesIn(const QString &folderId) const;

private:
    QString takeId(const QString &prefix);
    DemoDriveItem &insert(DemoDriveItem item);

    std::list<DemoDriveItem> m_items;
    QHash<QString, std::list<DemoDriveItem>::iterator> m_index;
    qint64 m_nextItemNumber = 0;
};

} // namespace workspace
