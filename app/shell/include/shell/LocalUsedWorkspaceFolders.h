#pragma once

#include "shell/UsedWorkspaceFolders.h"

namespace shell {

// The used project folders of one account on this device: "used_workspace_folders_<uid>.txt"
// in the documents folder, UTF-8, one folder id per line, each line ended by "\n", in the
// order the folders were first used, no duplicates. Reads trim every line and drop blank ones.
// A uid that is not a plain account id is refused and never goes into a file name.
class LocalUsedWorkspaceFolders : public UsedWorkspaceFolders
{
public:
    // The file of the account (it need not exist). Throws DocumentsFolderUnavailable without a
    // documents folder and std::invalid_argument for a uid that cannot be a file name.
    static QString file(const QString &uid);

    QCoro::Task<QStringList> read(QString uid) override;
    // An id already listed leaves the file untouched; an id that cannot be one line is dropped.
    QCoro::Task<void> add(QString uid, QString folderId) override;
};

} // namespace shell
