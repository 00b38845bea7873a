/*
 * Builds the list search on the single one, so the list holds the one id findSpreadsheet returns,
 * or nothing.
 */
#include "workspace/settings/FilePropertyStore.h"

namespace workspace {

QCoro::Task<QStringList> FilePropertyStore::findSpreadsheets(QString key, QString value,
                                                             QStringList folderIds)
{
    QStringList ids;
    if (const auto found =
            co_await findSpreadsheet(std::move(key), std::move(value), std::move(folderIds)))
        ids.append(*found);
    co_return ids;
}

} // namespace workspace
