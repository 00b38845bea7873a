#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <memory>

namespace http {

// Where a successful answer's body goes as it arrives, in place of HttpResponse::body, so a
// large download is never held whole in memory. begin() comes when a 2xx head is in and drops
// anything written before; a false answer from either call ends the request as a transport
// failure with errorString().
class HttpBodySink
{
public:
    virtual ~HttpBodySink() = default;
    virtual bool begin() = 0;
    virtual bool write(const char *data, qsizetype size) = 0;
    virtual QString errorString() const = 0;
};

struct HttpRequest
{
    QByteArray method = "GET"; // GET, POST, PUT, PATCH, DELETE
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // When set, a 2xx answer's body streams into it (no in-memory body limit then); other
    // answers are read into the response as usual. A transport that cannot stream leaves the
    // body in the response and bodyStreamed false.
    std::shared_ptr<HttpBodySink> bodySink;

    void setHeader(const QByteArray &name, const QByteArray &value)
    {
        for (auto &h : headers) {
            if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
                h.second = value;
                return;
            }
        }
        headers.append({name, value});
    }
};

struct HttpResponse
{
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool bodyStreamed = false; // the body went into the request's sink, not into `body`

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

// Sends one request and gives the whole response, whatever its status. A time-out or a failed
// connection is an exception (errors::TimeoutError or errors::TransportError), so
// callers can tell a lost response from an answer.
class HttpTransport
{
public:
    virtual ~HttpTransport() = default;
    virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
};

} // namespace http
