#pragma once

#include "http/HttpTransport.h"

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace http {

// Sends requests with Qt Network. The optional header time-out bounds only the wait until the
// status line and headers arrive; the body may take as long as it takes afterwards (Qt's own
// transfer time-out restarts on every byte, so it cannot bound the wait for an answer).
//
// Failures: RequestTimedOut when the headers did not arrive in time, ConnectionFailed when no
// HTTP response arrived at all. Any status, 4xx and 5xx included, is a response.
class QtNetworkTransport : public HttpTransport
{
public:
    // With freshConnectionPerRequest, every request gets its own connection set-up, closed
    // when the request ends.
    explicit QtNetworkTransport(bool freshConnectionPerRequest = false);
    ~QtNetworkTransport() override;

    QCoro::Task<HttpResponse> send(HttpRequest request) override;
    QCoro::Task<HttpResponse> send(HttpRequest request,
                                   std::optional<std::chrono::milliseconds> headerTimeout);

private:
    bool m_fresh;
    std::unique_ptr<QNetworkAccessManager> m_shared;
};

} // namespace http
