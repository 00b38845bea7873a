/*
 * Downloads and deletes objects of a storage bucket over HTTP with a bearer token. Both operations
 * build their address with storageDownloadUrl and go through send, which fetches the token and
 * repeats a request once after a 401. HTTP error statuses are returned to the caller; exceptions
 * are left for a missing sign-in, transport failures and oversized objects.
 */
#include "cloudkit/storage/StorageClient.h"

#include <errors/Errors.h>

namespace cloudkit::storage {

// The object path has to stay a single URL segment, so "a b/c" becomes "a%20b%2Fc". With media the
// address asks for the object's bytes; without it, it names the object itself, as remove needs.
QUrl storageDownloadUrl(const StorageConfig &config, const QString &objectPath, bool media)
{
    QByteArray base = config.endpoint.toString(QUrl::FullyEncoded).toUtf8();
    if (!base.endsWith('/'))
        base += '/';
    // toPercentEncoding leaves only letters, digits and "-._~": "/" becomes %2F.
    QByteArray url = base + "v0/b/" + QUrl::toPercentEncoding(config.bucket) + "/o/"
                     + QUrl::toPercentEncoding(objectPath);
    if (media)
        url += "?alt=media";
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

namespace {
std::shared_ptr<http::SocketHttpTransport> boundedTransport(qint64 maxBytes)
{
    http::HttpClientOptions options;
    options.maxBodyBytes = maxBytes;
    return std::make_shared<http::SocketHttpTransport>(std::nullopt, options);
}

// The transport refuses an answer over its bound with this text (lib/http).
bool isTooLarge(const errors::TransportError &e)
{
    return e.message().startsWith(QLatin1String("The reply from"))
           && e.message().endsWith(QLatin1String("is too large"));
}
} // namespace

// The limit is read from m_config because the parameter has already been moved from. This needs
// m_config to be declared before m_transport in the class.
StorageClient::StorageClient(StorageConfig config, IdTokenSource tokens)
    : m_config(std::move(config)), m_transport(boundedTransport(m_config.maxObjectBytes)),
      m_tokens(std::move(tokens))
{
}

QCoro::Task<StorageResponse> StorageClient::send(QByteArray method, QUrl url)
{
    for (int attempt = 0;; ++attempt) {
        std::optional<QString> token;
        // The argument is false on the first round and true on the second, which asks for a
        // renewed token. A second 401 is returned like any other status.
        if (m_tokens)
            token = co_await m_tokens(attempt > 0);
        if (!token || token->isEmpty())
            throw errors::AppError(QStringLiteral("Not signed in."));
        // Built anew in each round, since the request is moved into the transport and the token
        // may have changed.
        http::HttpRequest request;
        request.method = method;
        request.url = url;
        request.setHeader("Authorization", "Bearer " + token->toUtf8());
        const http::HttpResponse response =
            co_await m_transport->send(std::move(request), m_config.requestTimeout);
        // A token the service no longer takes is renewed once.
        if (response.status == 401 && attempt == 0)
            continue;
        co_return StorageResponse{response.status, response.body};
    }
}

QCoro::Task<StorageResponse> StorageClient::download(QString objectPath)
{
    try {
        co_return co_await send("GET", storageDownloadUrl(m_config, objectPath, true));
    } catch (const errors::TransportError &e) {
        if (!isTooLarge(e))
            throw;
    }
    // Reached only when the handler above let the size error through.
    throw ObjectTooLargeError(QStringLiteral("The staged file is larger than %1 bytes.")
                                  .arg(m_config.maxObjectBytes));
}

QCoro::Task<int> StorageClient::remove(QString objectPath)
{
    const StorageResponse response =
        co_await send("DELETE", storageDownloadUrl(m_config, objectPath, false));
    co_return response.status;
}

} // namespace cloudkit::storage
