#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace shell {

// The project folders that have been used on this device, in the order they were first used,
// for the project switch's quick-pick list. Never fails: an unreadable list reads as empty and
// an addition that cannot be saved is dropped.
class UsedWorkspaceFolders
{
public:
    virtual ~UsedWorkspaceFolders() = default;

    virtual QCoro::Task<QStringList> read(QString uid) = 0;
    virtual QCoro::Task<void> add(QString uid, QString folderId) = 0;
};

} // namespace shell
