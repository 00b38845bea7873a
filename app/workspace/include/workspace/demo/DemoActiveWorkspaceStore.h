#pragma once

#include <shell/ActiveWorkspaceStore.h>

namespace workspace {

// The demo's active-workspace record: there is none, and nothing is kept, so a demo run never
// touches the account's real choice of project.
class DemoActiveWorkspaceStore : public shell::ActiveWorkspaceStore
{
public:
    QCoro::Task<std::optional<QString>> readRootFolderId(QString uid) override;
    QCoro::Task<void> write(QString uid, QString rootFolderId) override;
    QCoro::Task<void> clear(QString uid) override;
};

} // namespace workspace
