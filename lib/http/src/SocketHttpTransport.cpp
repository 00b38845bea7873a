/*
 * Hands each request to the socket client, with the header timeout set at construction or the one
 * passed with the call; an empty one passed with the call does not fall back to the first.
 */
#include "http/SocketHttpTransport.h"

namespace http {

SocketHttpTransport::SocketHttpTransport(std::optional<std::chrono::milliseconds> headerTimeout,
                                         HttpClientOptions options)
    : m_headerTimeout(headerTimeout), m_client(options)
{
}

QCoro::Task<HttpResponse> SocketHttpTransport::send(HttpRequest request)
{
    return m_client.send(std::move(request), m_headerTimeout);
}

QCoro::Task<HttpResponse>
SocketHttpTransport::send(HttpRequest request, std::optional<std::chrono::milliseconds> headerTimeout)
{
    return m_client.send(std::move(request), headerTimeout);
}

} // namespace http
