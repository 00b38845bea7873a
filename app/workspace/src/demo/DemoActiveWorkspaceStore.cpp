/*
 * Remembers nothing: writing and clearing have no effect, so a read finds no root folder id,
 * whatever was written before.
 */
#include "workspace/demo/DemoActiveWorkspaceStore.h"

namespace workspace {

QCoro::Task<std::optional<QString>> DemoActiveWorkspaceStore::readRootFolderId(QString)
{
    co_return std::nullopt;
}

QCoro::Task<void> DemoActiveWorkspaceStore::write(QString, QString)
{
    co_return;
}

QCoro::Task<void> DemoActiveWorkspaceStore::clear(QString)
{
    co_return;
}

} // namespace workspace
