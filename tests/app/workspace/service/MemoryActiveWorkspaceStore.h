/*
 * Maps a user id to a root folder id in a hash that tests fill and inspect directly, and counts
 * lookups so that a test can tell whether a load consulted the record.
 */
#pragma once

#include <shell/ActiveWorkspaceStore.h>

#include <QHash>

// The active-workspace record kept in memory, readable and settable by the test.
class MemoryActiveWorkspaceStore : public shell::ActiveWorkspaceStore
{
public:
    QHash<QString, QString> records;
    int reads = 0;

    QCoro::Task<std::optional<QString>> readRootFolderId(QString uid) override
    {
        // Counted before the lookup, so a miss counts as well.
        ++reads;
        if (!records.contains(uid))
            co_return std::nullopt;
        QString root = records.value(uid);
        co_return root;
    }
    QCoro::Task<void> write(QString uid, QString rootFolderId) override
    {
        records.insert(uid, rootFolderId);
        co_return;
    }
    QCoro::Task<void> clear(QString uid) override
    {
        records.remove(uid);
        co_return;
    }
};
