/*
 * Stores nothing: read yields an empty list and add ignores both its arguments.
 */
#include "workspace/demo/DemoUsedWorkspaceFolders.h"

namespace workspace {

QCoro::Task<QStringList> DemoUsedWorkspaceFolders::read(QString)
{
    co_return QStringList();
}

QCoro::Task<void> DemoUsedWorkspaceFolders::add(QString, QString)
{
    co_return;
}

} // namespace workspace
