#include "shell/AppAssets.h"

#include <QCoreApplication>

namespace shell {

namespace {
QString &storedFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString appAssetFolder()
{
    if (!storedFolder().isEmpty())
        return storedFolder();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/viewhost_assets");
}

void setAppAssetFolder(QString folder)
{
    storedFolder() = std::move(folder);
}

} // namespace shell
