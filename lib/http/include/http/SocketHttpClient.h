#pragma once

#include "http/HttpClientOptions.h"
#include "http/HttpTransport.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace http {

class ConnectionPool;

// HTTP/1.1 over our own sockets (QSslSocket): any method, headers and body, http and https with
// the usual certificate and host-name checks, Content-Length, chunked and until-close bodies,
// each phase under its own limit (HttpClientOptions).
//
// A request is sent at most once, with one exception: a GET or HEAD that went out on a reused
// idle connection which then turned out closed before any byte of the answer arrived is sent
// once more on a fresh connection (the server never saw it in a usable state). Every other
// request, and anything that changes data in particular, is never repeated here: a connection
// lost after sending is the caller's lost response.
//
// Failures: errors::TimeoutError when a phase limit or the header deadline passes before the
// status and headers (or the rest of the body) arrived, errors::TransportError when the
// connection could not be made, failed, broke, or the reply was malformed, over-long or cut
// short. Any HTTP status, 1xx excepted, is an answer and is returned.
class SocketHttpClient
{
public:
    explicit SocketHttpClient(HttpClientOptions options = {});
    ~SocketHttpClient();

    SocketHttpClient(const SocketHttpClient &) = delete;
    SocketHttpClient &operator=(const SocketHttpClient &) = delete;

    // headerDeadline bounds the whole wait from this call until the status and headers are in
    // (connecting included), on top of the phase limits; the body is not bounded by it.
    QCoro::Task<HttpResponse>
    send(HttpRequest request,
         std::optional<std::chrono::milliseconds> headerDeadline = std::nullopt);

    const HttpClientOptions &options() const { return m_options; }

    // Closes the idle connections; requests in flight finish on theirs.
    void closeIdleConnections();

private:
    HttpClientOptions m_options;
    // Shared with the requests in flight, which may hand their connection back after the
    // client is gone.
    std::shared_ptr<ConnectionPool> m_pool;
};

} // namespace http
