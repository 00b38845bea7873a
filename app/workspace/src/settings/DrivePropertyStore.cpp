/*
 * Keeps settings as appProperties on Google Drive files and finds spreadsheets by them. Reads and
 * updates go to one file by id, while both searches share the query built by spreadsheetQuery and
 * differ in how many matches they ask for and in what order.
 */
#include "workspace/settings/DrivePropertyStore.h"

#include <googleapis/Ids.h>

#include <QJsonObject>
#include <QJsonValue>

namespace workspace {

using googleapis::checkedId;
using googleapis::driveQueryString;

DrivePropertyStore::DrivePropertyStore(std::shared_ptr<http::HttpTransport> transport,
                                       QString rootUrl)
    : m_client(std::move(transport), std::move(rootUrl))
{
}

QCoro::Task<std::optional<AppProperties>> DrivePropertyStore::read(std::optional<QString> fileId)
{
    // Having no file id is an ordinary case for callers, answered without a request.
    if (!fileId)
        co_return std::nullopt;
    const auto file = co_await m_client.getFile(*fileId, QStringLiteral("appProperties"), false);
    co_return file.appProperties;
}

QCoro::Task<void> DrivePropertyStore::update(QString fileId, AppProperties changes)
{
    QJsonObject properties;
    // An empty optional is sent as JSON null, which makes Drive delete that property. Keys not
    // named in the changes keep their values, so callers pass just what differs.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        properties.insert(it.key(), it.value() ? QJsonValue(*it.value()) : QJsonValue());
    QJsonObject body;
    body.insert(QStringLiteral("appProperties"), properties);
    googleapis::DriveUpdateParams params;
    params.fields = QStringLiteral("id");
    co_await m_client.updateFile(std::move(fileId), body, params);
}

// For folders F1 and F2 the query reads: mimeType and trashed tests, then ('F1' in parents or 'F2'
// in parents), then the appProperties test, all joined by "and". An empty folder list leaves the
// parents test out, so the search is not limited to a folder.
QString DrivePropertyStore::spreadsheetQuery(const QString &key, const QString &value,
                                             const QStringList &folderIds)
{
    QString q = QStringLiteral("mimeType = '") + kSpreadsheetMimeType
                + QStringLiteral("' and trashed = false and ");
    if (!folderIds.isEmpty()) {
        QStringList parents;
        // Ids pass through checkedId because they are placed between quotes by hand, while key and
        // value are quoted by driveQueryString.
        for (const QString &folder : folderIds)
            parents.append(QLatin1Char('\'') + checkedId(folder) + QStringLiteral("' in parents"));
        // The brackets keep the "or" terms together as one condition among the "and" terms; a
        // single folder needs none.
        q += parents.size() == 1 ? parents.front()
                                 : QLatin1Char('(') + parents.join(QStringLiteral(" or "))
                                       + QLatin1Char(')');
        q += QStringLiteral(" and ");
    }
    q += QStringLiteral("appProperties has { key=") + driveQueryString(key)
         + QStringLiteral(" and value=") + driveQueryString(value) + QStringLiteral(" }");
    return q;
}

QCoro::Task<std::optional<QString>> DrivePropertyStore::findSpreadsheet(QString key, QString value,
                                                                        QStringList folderIds)
{
    googleapis::DriveListParams params;
    params.q = spreadsheetQuery(key, value, folderIds);
    params.fields = QStringLiteral("files(id)");
    // One match is enough here, and no order is requested; findSpreadsheets is the search with a
    // fixed order.
    params.pageSize = 1;
    const googleapis::DriveFileList list = co_await m_client.listFiles(std::move(params));
    // A returned file without an id cannot be used and counts as not found.
    if (list.files.isEmpty() || !list.files.front().id)
        co_return std::nullopt;
    co_return *list.files.front().id;
}

QCoro::Task<QStringList> DrivePropertyStore::findSpreadsheets(QString key, QString value,
                                                              QStringList folderIds)
{
    googleapis::DriveListParams params;
    params.q = spreadsheetQuery(key, value, folderIds);
    params.fields = QStringLiteral("files(id)");
    // Oldest first, so that every caller and every launch picks the same one of several.
    params.orderBy = QStringLiteral("createdTime");
    // A marker is set on a handful of files at most; one page holds them.
    params.pageSize = 100;
    const googleapis::DriveFileList list = co_await m_client.listFiles(std::move(params));
    QStringList ids;
    for (const auto &file : list.files)
        if (file.id)
            ids.append(*file.id);
    co_return ids;
}

} // namespace workspace
