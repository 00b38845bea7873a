#pragma once

#include "http/HttpTransport.h"

#include <QNetworkAccessManager>

#include <chrono>

namespace http {

// Sends requests with Qt's network access manager. Any answer with a status is returned as it
// is; a broken or refused connection is a TransportError, and no status within the time-out
// (zero: wait for ever) is a TimeoutError. It adds no credentials: the authorised client wraps a
// transport like this one.
class QtHttpTransport : public HttpTransport
{
public:
    explicit QtHttpTransport(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

    QCoro::Task<HttpResponse> send(HttpRequest request) override;

private:
    QNetworkAccessManager m_manager;
    std::chrono::milliseconds m_timeout;
};

} // namespace http
