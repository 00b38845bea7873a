/*
 * Finds the user's documents folder and builds file paths in it, without creating anything; with
 * no such folder, one function returns nullopt and the other throws.
 */
#include "shell/DocumentsFolder.h"

#include <QStandardPaths>

namespace shell {

std::optional<QString> documentsFolderPath()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString documentsFilePath(const QString &name)
{
    const std::optional<QString> folder = documentsFolderPath();
    if (!folder)
        throw DocumentsFolderUnavailable();
    return *folder + QLatin1Char('/') + name;
}

} // namespace shell
