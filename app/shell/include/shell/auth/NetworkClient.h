#pragma once

#include <http/HttpTransport.h>
#include <http/QtNetworkTransport.h>

#include <chrono>
#include <optional>

namespace shell::auth {

// The platform's HTTP client as the shell sees it: the Qt Network transport with its failures
// turned into the shell's TimeoutError and TransportError.
class NetworkClient : public http::HttpTransport
{
public:
    explicit NetworkClient(bool freshConnectionPerRequest = false);

    QCoro::Task<http::HttpResponse> send(http::HttpRequest request) override;
    // headerTimeout bounds the wait for the status line and headers only.
    QCoro::Task<http::HttpResponse> send(http::HttpRequest request,
                                         std::optional<std::chrono::milliseconds> headerTimeout);

private:
    http::QtNetworkTransport m_transport;
};

} // namespace shell::auth
