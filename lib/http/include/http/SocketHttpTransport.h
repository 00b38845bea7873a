#pragma once

#include "http/HttpClientOptions.h"
#include "http/HttpTransport.h"
#include "http/SocketHttpClient.h"

#include <chrono>
#include <optional>

namespace http {

// The program's HTTP transport: requests go out through one SocketHttpClient, whose idle
// connections the requests to the same host share. The optional header time-out bounds only
// the wait for the status and headers (connecting included); the body may take as long as it
// takes afterwards, within the client's own phase limits. Redirects are returned, not followed.
//
// Failures are errors::TimeoutError and errors::TransportError; any status is a response. A
// request that changes data is sent at most once (see SocketHttpClient).
class SocketHttpTransport : public HttpTransport
{
public:
    explicit SocketHttpTransport(
        std::optional<std::chrono::milliseconds> headerTimeout = std::nullopt,
        HttpClientOptions options = {});

    QCoro::Task<HttpResponse> send(HttpRequest request) override;
    // With a header time-out of this request's own in place of the transport's.
    QCoro::Task<HttpResponse> send(HttpRequest request,
                                   std::optional<std::chrono::milliseconds> headerTimeout);

    SocketHttpClient &client() { return m_client; }

private:
    std::optional<std::chrono::milliseconds> m_headerTimeout;
    SocketHttpClient m_client;
};

} // namespace http
