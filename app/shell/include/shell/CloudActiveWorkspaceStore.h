#pragma once

#include "shell/ActiveWorkspaceStore.h"
#include "shell/platform/DocumentStore.h"

namespace shell {

// The active-workspace record in the cloud document store: document activeWorkspace/<uid> of
// the default app's "(default)" database, {"rootFolderId": text, "updatedAt": server time}.
// Reads go to the server first and to the device's cache when offline. A uid that is not a
// plain account id is refused (a read gives none, writes do nothing) and never becomes a path.
class CloudActiveWorkspaceStore : public ActiveWorkspaceStore
{
public:
    explicit CloudActiveWorkspaceStore(DocumentStore store = DocumentStore()) : m_store(store) {}

    static QString documentPath(const QString &uid);

    QCoro::Task<std::optional<QString>> readRootFolderId(QString uid) override;
    QCoro::Task<void> write(QString uid, QString rootFolderId) override;
    QCoro::Task<void> clear(QString uid) override;

private:
    DocumentStore m_store;
};

} // namespace shell
