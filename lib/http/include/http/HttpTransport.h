#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace http {

struct HttpRequest
{
    QByteArray method = "GET"; // GET, POST, PUT, PATCH, DELETE
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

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
