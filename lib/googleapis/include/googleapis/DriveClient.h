#pragma once

#include "googleapis/ApiClient.h"
#include "googleapis/DriveModels.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>

#include <memory>
#include <optional>

namespace googleapis {

struct DriveListParams
{
    QString q;
    QString fields;
    int pageSize = 0; // 0: left out
    std::optional<QString> pageToken;
    std::optional<QString> orderBy;
};

struct DriveUpdateParams
{
    std::optional<QString> addParents;
    std::optional<QString> removeParents;
    bool supportsAllDrives = false;
    std::optional<QString> fields;
};

// The Drive v3 calls the program makes (files and permissions). Every file or permission id is
// checked against Drive's id alphabet before it goes into a path or parameter.
class DriveClient
{
public:
    static constexpr const char *kDefaultRoot = "https://www.googleapis.com/";

    explicit DriveClient(std::shared_ptr<http::HttpTransport> transport,
                         QString rootUrl = QString::fromLatin1(kDefaultRoot));

    QCoro::Task<DriveFileList> listFiles(DriveListParams params);
    QCoro::Task<DriveFile> getFile(QString fileId, QString fields, bool supportsAllDrives);
    QCoro::Task<DriveFile> createFile(QJsonObject metadata, QString fields);
    // files.create through the upload endpoint with the metadata and the media in one body.
    QCoro::Task<DriveFile> createFileWithMedia(QJsonObject metadata, QByteArray media,
                                               QByteArray mediaType, QString fields);
    QCoro::Task<DriveFile> updateFile(QString fileId, QJsonObject body, DriveUpdateParams params);
    // files.update of the content only (the metadata stays as it is).
    QCoro::Task<DriveFile> updateMedia(QString fileId, QByteArray media, QByteArray mediaType);
    QCoro::Task<QByteArray> downloadFile(QString fileId, bool supportsAllDrives);
    // The content written into the sink as it arrives.
    QCoro::Task<void> downloadFileTo(QString fileId, bool supportsAllDrives,
                                     std::shared_ptr<http::HttpBodySink> sink);
    QCoro::Task<QByteArray> exportFile(QString fileId, QString mimeType);

    QCoro::Task<DrivePermission> createPermission(QString fileId, QJsonObject permission);
    QCoro::Task<QList<DrivePermission>> listPermissions(QString fileId, QString fields);
    QCoro::Task<void> deletePermission(QString fileId, QString permissionId);

    ApiClient &api() { return m_api; }

private:
    ApiClient m_api;
};

} // namespace googleapis
