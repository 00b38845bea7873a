/*
 * Sends HTTP requests through one transport and rethrows its timeouts and connection failures as
 * auth errors that name the URL; other exceptions pass through unchanged.
 */
#include "shell/auth/NetworkClient.h"

#include "shell/auth/AuthErrors.h"

#include <http/TransportFailure.h>

namespace shell::auth {

NetworkClient::NetworkClient(bool freshConnectionPerRequest)
    : m_transport(freshConnectionPerRequest)
{
}

QCoro::Task<http::HttpResponse> NetworkClient::send(http::HttpRequest request)
{
    co_return co_await send(std::move(request), std::nullopt);
}

QCoro::Task<http::HttpResponse>
NetworkClient::send(http::HttpRequest request, std::optional<std::chrono::milliseconds> headerTimeout)
{
    // Taken before the request is moved into the transport, since the handlers below still need
    // the URL afterwards.
    const QString url = request.url.toString();
    try {
        co_return co_await m_transport.send(std::move(request), headerTimeout);
    } catch (const http::RequestTimedOut &) {
        throw TimeoutError(QStringLiteral("No response from %1").arg(url), headerTimeout);
    } catch (const http::ConnectionFailed &e) {
        throw TransportError(QString::fromUtf8(e.what()), url);
    }
}

} // namespace shell::auth
