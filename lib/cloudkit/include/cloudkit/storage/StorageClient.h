#pragma once

// The cloud project's storage bucket over its REST download endpoint: fetching an object's
// content and deleting an object, with the signed-in cloud user's ID token as bearer.

#include <errors/Errors.h>
#include <http/SocketHttpTransport.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace cloudkit::storage {

struct StorageConfig
{
    QUrl endpoint = QUrl(QStringLiteral("https://firebasestorage.googleapis.com/"));
    QString bucket;
    // How long the service has to begin its answer.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
    // Contents larger than this are not taken: the transfer stops at the size the answer
    // announces (or, without one, once this much has come) and the download fails with
    // ObjectTooLargeError.
    qint64 maxObjectBytes = qint64(512) * 1024 * 1024;
};

class ObjectTooLargeError : public errors::AppError
{
public:
    using AppError::AppError;
};

// The object's address: <endpoint>/v0/b/<bucket>/o/<object path>, the object path one single
// segment (every "/" in it sent as %2F, as every other character a segment cannot hold); with
// media the query "alt=media" asks for the content, without it the address names the object.
QUrl storageDownloadUrl(const StorageConfig &config, const QString &objectPath, bool media);

// The signed-in user's ID token; none when nobody is signed in.
using IdTokenSource = std::function<QCoro::Task<std::optional<QString>>(bool forceRefresh)>;

struct StorageResponse
{
    int status = 0;
    QByteArray body;
};

class StorageClient
{
public:
    // The client has a transport of its own, bounded by the configured object size.
    StorageClient(StorageConfig config, IdTokenSource tokens);

    // GET of the object's content. The status is the caller's to judge (404: no such object).
    // Fails with "Not signed in." (errors::AppError) without a token, ObjectTooLargeError over
    // the size bound; network failures pass.
    QCoro::Task<StorageResponse> download(QString objectPath);
    // DELETE of the object; gives the status.
    QCoro::Task<int> remove(QString objectPath);

    const StorageConfig &config() const { return m_config; }

private:
    QCoro::Task<StorageResponse> send(QByteArray method, QUrl url);

    StorageConfig m_config;
    std::shared_ptr<http::SocketHttpTransport> m_transport;
    IdTokenSource m_tokens;
};

} // namespace cloudkit::storage
