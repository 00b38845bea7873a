/*
 * Maps Drive v3 operations on files, contents and permissions to calls on one ApiClient. A method
 * that takes a file id first builds its path through filePath, which rejects a malformed id before
 * any request is sent, then adds the query and awaits the call. JSON answers become model structs,
 * downloads and exports skip JSON, and contents are sent through callUpload. As the methods are
 * coroutines, a bad id or an ApiError is thrown when the task is awaited.
 */
#include "googleapis/DriveClient.h"

#include "googleapis/Ids.h"
#include "googleapis/Multipart.h"

namespace googleapis {

namespace {

// checkedId admits only ASCII letters, digits, '-' and '_', so the id can go into the path without
// percent-encoding and cannot add a '/' or '?'.
QString filePath(const QString &fileId)
{
    return QStringLiteral("files/") + checkedId(fileId);
}

} // namespace

DriveClient::DriveClient(std::shared_ptr<http::HttpTransport> transport, QString rootUrl)
    : m_api(std::move(transport), std::move(rootUrl), QStringLiteral("drive/v3/"))
{
}

// Fetches one page. To walk a longer list, the caller passes the returned nextPageToken as
// params.pageToken until none comes back.
QCoro::Task<DriveFileList> DriveClient::listFiles(DriveListParams params)
{
    QueryParams query;
    query.add(QStringLiteral("q"), params.q);
    query.add(QStringLiteral("spaces"), QStringLiteral("drive"));
    query.addIf(!params.fields.isEmpty(), QStringLiteral("fields"), params.fields);
    // Zero or a negative size leaves the parameter out, so the service chooses the page size.
    if (params.pageSize > 0)
        query.add(QStringLiteral("pageSize"), params.pageSize);
    // The optional decides, not the text: an orderBy or pageToken that is set but empty is still
    // sent.
    if (params.orderBy)
        query.add(QStringLiteral("orderBy"), *params.orderBy);
    if (params.pageToken)
        query.add(QStringLiteral("pageToken"), *params.pageToken);
    const QJsonObject json =
        co_await m_api.callJson("GET", QStringLiteral("files"), query, std::nullopt);
    co_return DriveFileList::fromJson(json);
}

// With empty fields the service chooses which members to return; whatever it leaves out stays
// empty in the DriveFile.
QCoro::Task<DriveFile> DriveClient::getFile(QString fileId, QString fields,
                                            bool supportsAllDrives)
{
    const QString path = filePath(fileId);
    QueryParams query;
    query.addIf(!fields.isEmpty(), QStringLiteral("fields"), fields);
    if (supportsAllDrives)
        query.add(QStringLiteral("supportsAllDrives"), true);
    const QJsonObject json = co_await m_api.callJson("GET", path, query, std::nullopt);
    co_return DriveFile::fromJson(json);
}

QCoro::Task<DriveFile> DriveClient::createFile(QJsonObject metadata, QString fields)
{
    QueryParams query;
    query.addIf(!fields.isEmpty(), QStringLiteral("fields"), fields);
    // An engaged optional makes callJson send a body, even when the metadata is an empty object.
    const std::optional<QJsonObject> body = metadata;
    const QJsonObject json = co_await m_api.callJson("POST", QStringLiteral("files"), query, body);
    co_return DriveFile::fromJson(json);
}

QCoro::Task<DriveFile> DriveClient::createFileWithMedia(QJsonObject metadata, QByteArray media,
                                                        QByteArray mediaType, QString fields)
{
    // The content type names the boundary used inside the body, so the two must be sent together.
    MultipartBody multipart = buildMultipartRelated(metadata, media, mediaType);
    QueryParams query;
    query.add(QStringLiteral("uploadType"), QStringLiteral("multipart"));
    query.addIf(!fields.isEmpty(), QStringLiteral("fields"), fields);
    // Only the body is moved out; contentType is a separate member, so the order in which the
    // arguments are evaluated does not matter.
    const QJsonObject json = co_await m_api.callUpload(
        "POST", QStringLiteral("files"), query, multipart.contentType, std::move(multipart.body));
    co_return DriveFile::fromJson(json);
}

// A PATCH changes just the members present in body. Moving a file between folders goes through
// addParents and removeParents in the query, not through a "parents" member of the body.
QCoro::Task<DriveFile> DriveClient::updateFile(QString fileId, QJsonObject body,
                                               DriveUpdateParams params)
{
    const QString path = filePath(fileId);
    QueryParams query;
    if (params.addParents)
        query.add(QStringLiteral("addParents"), *params.addParents);
    if (params.removeParents)
        query.add(QStringLiteral("removeParents"), *params.removeParents);
    if (params.supportsAllDrives)
        query.add(QStringLiteral("supportsAllDrives"), true);
    if (params.fields)
        query.add(QStringLiteral("fields"), *params.fields);
    const std::optional<QJsonObject> payload = body;
    const QJsonObject json = co_await m_api.callJson("PATCH", path, query, payload);
    co_return DriveFile::fromJson(json);
}

// With uploadType=media the request body is the bare content, without a metadata part, and
// mediaType goes out as its Content-Type.
QCoro::Task<DriveFile> DriveClient::updateMedia(QString fileId, QByteArray media,
                                                QByteArray mediaType)
{
    const QString path = filePath(fileId);
    QueryParams query;
    query.add(QStringLiteral("uploadType"), QStringLiteral("media"));
    const QJsonObject json =
        co_await m_api.callUpload("PATCH", path, query, mediaType, std::move(media));
    co_return DriveFile::fromJson(json);
}

// alt=media asks for the file's content; without it the same path answers with metadata. The whole
// content is held in memory, unlike with downloadFileTo.
QCoro::Task<QByteArray> DriveClient::downloadFile(QString fileId, bool supportsAllDrives)
{
    const QString path = filePath(fileId);
    QueryParams query;
    query.add(QStringLiteral("alt"), QStringLiteral("media"));
    if (supportsAllDrives)
        query.add(QStringLiteral("supportsAllDrives"), true);
    co_return co_await m_api.callRaw("GET", path, query);
}

QCoro::Task<void> DriveClient::downloadFileTo(QString fileId, bool supportsAllDrives,
                                              std::shared_ptr<http::HttpBodySink> sink)
{
    // Checked before the sink is handed on, so a malformed id leaves the sink untouched.
    const QString path = filePath(fileId);
    QueryParams query;
    query.add(QStringLiteral("alt"), QStringLiteral("media"));
    if (supportsAllDrives)
        query.add(QStringLiteral("supportsAllDrives"), true);
    co_await m_api.callRawTo("GET", path, query, std::move(sink));
}

// Converts a Google document to mimeType on the server. Files with stored content of their own are
// fetched with downloadFile instead.
QCoro::Task<QByteArray> DriveClient::exportFile(QString fileId, QString mimeType)
{
    const QString path = filePath(fileId) + QStringLiteral("/export");
    QueryParams query;
    query.add(QStringLiteral("mimeType"), mimeType);
    co_return co_await m_api.callRaw("GET", path, query);
}

QCoro::Task<DrivePermission> DriveClient::createPermission(QString fileId,
                                                           QJsonObject permission)
{
    const QString path = filePath(fileId) + QStringLiteral("/permissions");
    const std::optional<QJsonObject> body = permission;
    const QJsonObject json = co_await m_api.callJson("POST", path, QueryParams(), body);
    co_return DrivePermission::fromJson(json);
}

QCoro::Task<QList<DrivePermission>> DriveClient::listPermissions(QString fileId, QString fields)
{
    const QString path = filePath(fileId) + QStringLiteral("/permissions");
    QueryParams query;
    query.addIf(!fields.isEmpty(), QStringLiteral("fields"), fields);
    const QJsonObject json = co_await m_api.callJson("GET", path, query, std::nullopt);
    co_return permissionsFromJson(json);
}

// Both ids are checked while the path is built, before anything is deleted. The answer is not
// parsed, so callRaw is enough; an error status still throws.
QCoro::Task<void> DriveClient::deletePermission(QString fileId, QString permissionId)
{
    const QString path =
        filePath(fileId) + QStringLiteral("/permissions/") + checkedId(permissionId);
    co_await m_api.callRaw("DELETE", path, QueryParams());
}

} // namespace googleapis
