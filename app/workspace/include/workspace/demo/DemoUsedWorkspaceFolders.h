#pragma once

#include <shell/UsedWorkspaceFolders.h>

namespace workspace {

// The demo's list of used project folders: always empty, and additions are dropped, so the
// demo's made-up folder never shows up among this device's projects.
class DemoUsedWorkspaceFolders : public shell::UsedWorkspaceFolders
{
public:
    QCoro::Task<QStringList> read(QString uid) override;
    QCoro::Task<void> add(QString uid, QString folderId) override;
};

} // namespace workspace
