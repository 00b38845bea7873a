#pragma once

#include <http/HttpTransport.h>

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace googleapis {

// Query parameters in the order they are added; values are percent-encoded when sent.
class QueryParams
{
public:
    QueryParams &add(const QString &name, const QString &value);
    QueryParams &add(const QString &name, int value);
    QueryParams &add(const QString &name, bool value);
    QueryParams &addIf(bool condition, const QString &name, const QString &value);

    const QList<QPair<QString, QString>> &items() const { return m_items; }
    QByteArray encoded() const;

private:
    QList<QPair<QString, QString>> m_items;
};

// One REST service: its root URL and service path over a transport. Every call gives the
// answer's body when the status is below 400 and throws errors::ApiError (with the service's own
// message) otherwise; time-outs and transport failures of the transport pass through unchanged.
class ApiClient
{
public:
    ApiClient(std::shared_ptr<http::HttpTransport> transport, QString rootUrl,
              QString servicePath);

    // path is relative to the service path and already percent-encoded (see encodeSegment).
    QCoro::Task<QJsonObject> callJson(QByteArray method, QString path, QueryParams query,
                                      std::optional<QJsonObject> body);
    // The whole raw body of the answer (media downloads and exports).
    QCoro::Task<QByteArray> callRaw(QByteArray method, QString path, QueryParams query);
    // The same body written into the sink as it arrives (by the transport when it streams,
    // else here once the answer is in); an error answer throws as usual.
    QCoro::Task<void> callRawTo(QByteArray method, QString path, QueryParams query,
                                std::shared_ptr<http::HttpBodySink> sink);
    // A request to the upload endpoint ("upload/" + service path + path).
    QCoro::Task<QJsonObject> callUpload(QByteArray method, QString path, QueryParams query,
                                        QByteArray contentType, QByteArray body);

    QUrl urlFor(const QString &path, const QueryParams &query, bool upload = false) const;

    // One path segment, with everything but unreserved characters percent-encoded.
    static QString encodeSegment(const QString &segment);

    const QString &rootUrl() const { return m_rootUrl; }

private:
    QCoro::Task<http::HttpResponse> sendChecked(http::HttpRequest request);

    std::shared_ptr<http::HttpTransport> m_transport;
    QString m_rootUrl;
    QString m_servicePath;
};

// The message of a Google error body ({"error": {"message": ...}}), else the body's text.
QString errorMessageOf(const QByteArray &body);

} // namespace googleapis
