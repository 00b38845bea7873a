#include "http/QtHttpTransport.h"

#include "http/HttpErrors.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace http {

namespace {

// The body as a stream that cannot be rewound. When a connection drops before the answer, the
// network manager sends the request again on its own if it can read the body a second time;
// for a request that changes data (an append, an upload) that would apply it twice, behind the
// back of the callers that recover lost answers. With this body the second attempt fails
// instead, and the loss reaches the caller as a transport failure.
class OneShotBody : public QBuffer
{
public:
    using QBuffer::QBuffer;
    bool isSequential() const override { return true; }
};

} // namespace

QtHttpTransport::QtHttpTransport(std::chrono::milliseconds timeout) : m_timeout(timeout)
{
    // Redirects are the caller's business; an API answer is returned as it came.
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QCoro::Task<HttpResponse> QtHttpTransport::send(HttpRequest request)
{
    QNetworkRequest qrequest(request.url);
    for (const auto &header : request.headers)
        qrequest.setRawHeader(header.first, header.second);
    qrequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QNetworkReply *raw = nullptr;
    if (request.method == "GET" || request.method == "HEAD" || request.method == "DELETE") {
        raw = m_manager.sendCustomRequest(qrequest, request.method);
    } else {
        qrequest.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
        auto body = std::make_unique<OneShotBody>();
        body->setData(request.body);
        body->open(QIODevice::ReadOnly);
        raw = m_manager.sendCustomRequest(qrequest, request.method, body.get());
        body.release()->setParent(raw);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        raw, [](QNetworkReply *r) { r->deleteLater(); });

    bool timedOut = false;
    QTimer timer;
    if (m_timeout.count() > 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, raw, [raw, &timedOut] {
            timedOut = true;
            raw->abort();
        });
        timer.start(m_timeout);
    }
    co_await qCoro(raw).waitForFinished();
    timer.stop();

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (timedOut)
        throw TimeoutError(QStringLiteral("no answer within %1 ms for %2 %3")
                               .arg(m_timeout.count())
                               .arg(QString::fromLatin1(request.method), request.url.toString()));
    if (!status.isValid())
        throw TransportError(raw->errorString());

    HttpResponse response;
    response.status = status.toInt();
    for (const auto &pair : raw->rawHeaderPairs())
        response.headers.append(pair);
    response.body = raw->readAll();
    co_return response;
}

} // namespace http
