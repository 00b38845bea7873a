#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace shell {

// Which project folder the account is working in, kept where it follows the user from device
// to device. None of the operations fails: a read that cannot be answered gives none, and a
// write or clear that cannot be made is dropped, because the workspace can always be found
// again by its root-spreadsheet marker.
class ActiveWorkspaceStore
{
public:
    virtual ~ActiveWorkspaceStore() = default;

    virtual QCoro::Task<std::optional<QString>> readRootFolderId(QString uid) = 0;
    virtual QCoro::Task<void> write(QString uid, QString rootFolderId) = 0;
    virtual QCoro::Task<void> clear(QString uid) = 0;
};

} // namespace shell
