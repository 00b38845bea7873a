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

    // Known limit: when a connection drops before the answer, Qt's network manager sends the
    // request once more on its own (POSTs included), so a lost answer can hide a second apply.
    auto body = std::make_unique<QBuffer>();
    body->setData(request.body);
    body->open(QIODevice::ReadOnly);
    QNetworkReply *raw = m_manager.sendCustomRequest(qrequest, request.method, body.get());
    body.release()->setParent(raw);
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
        throw TimeoutError(QStringLiteral("No response from %1").arg(request.url.toString()),
                           m_timeout);
    if (!status.isValid())
        throw TransportError(raw->errorString(), request.url.toString());

    HttpResponse response;
    response.status = status.toInt();
    for (const auto &pair : raw->rawHeaderPairs())
        response.headers.append(pair);
    response.body = raw->readAll();
    co_return response;
}

} // namespace http
