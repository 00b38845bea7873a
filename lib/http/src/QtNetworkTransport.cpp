#include "http/QtNetworkTransport.h"

#include "http/TransportFailure.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace http {

namespace {
struct ReplyDeleter
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};

bool hasStatus(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}
} // namespace

QtNetworkTransport::QtNetworkTransport(bool freshConnectionPerRequest)
    : m_fresh(freshConnectionPerRequest)
{
    if (!m_fresh)
        m_shared = std::make_unique<QNetworkAccessManager>();
}

QtNetworkTransport::~QtNetworkTransport() = default;

QCoro::Task<HttpResponse> QtNetworkTransport::send(HttpRequest request)
{
    co_return co_await send(std::move(request), std::nullopt);
}

QCoro::Task<HttpResponse>
QtNetworkTransport::send(HttpRequest request, std::optional<std::chrono::milliseconds> headerTimeout)
{
    std::unique_ptr<QNetworkAccessManager> own;
    QNetworkAccessManager *manager = m_shared.get();
    if (m_fresh) {
        own = std::make_unique<QNetworkAccessManager>();
        manager = own.get();
    }

    QNetworkRequest req(request.url);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name, value);
    // HTTP/2 would multiplex requests onto one connection, which defeats a fresh connection
    // per call and hides which request a stalled stream belongs to.
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        manager->sendCustomRequest(req, request.method, request.body));
    QNetworkReply *raw = reply.get();

    bool timedOut = false;
    QTimer headerTimer;
    headerTimer.setSingleShot(true);
    if (headerTimeout) {
        QObject::connect(&headerTimer, &QTimer::timeout, raw, [raw, &timedOut] {
            timedOut = true;
            raw->abort();
        });
        // The status line and headers have arrived: from here on only the body is awaited.
        QObject::connect(raw, &QNetworkReply::metaDataChanged, &headerTimer, [raw, &headerTimer] {
            if (hasStatus(raw))
                headerTimer.stop();
        });
        headerTimer.start(*headerTimeout);
    }

    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished();
    headerTimer.stop();

    if (timedOut) {
        const auto ms = headerTimeout->count();
        throw RequestTimedOut("No response within " + std::to_string(ms) + " ms");
    }
    // Codes below 200 are failures of the network or a proxy (refused, reset mid-body, TLS);
    // a body cut short is as lost as no answer at all.
    const int error = raw->error();
    if (!hasStatus(raw) || (error > 0 && error < 200))
        throw ConnectionFailed(raw->errorString().toStdString());

    HttpResponse response;
    response.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto &pair : raw->rawHeaderPairs())
        response.headers.append(pair);
    response.body = raw->readAll();
    co_return response;
}

} // namespace http
