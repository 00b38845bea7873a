/*
 * Gives the fakes simple access to a parsed request and builds their answers: query names are
 * matched exactly, header names without regard to case, and error answers go through the same JSON
 * builder as successful ones.
 */
#include "fakegoogle/FakeHttp.h"

#include <QJsonDocument>

namespace fakegoogle {

bool FakeRequest::hasQuery(const QString &name) const
{
    for (const auto &item : query)
        if (item.first == name)
            return true;
    return false;
}

QString FakeRequest::queryValue(const QString &name) const
{
    // The first of repeated names wins. A missing name gives an empty string just as an empty
    // value does; hasQuery tells the two apart.
    for (const auto &item : query)
        if (item.first == name)
            return item.second;
    return QString();
}

QStringList FakeRequest::queryValues(const QString &name) const
{
    QStringList values;
    for (const auto &item : query)
        if (item.first == name)
            values.append(item.second);
    return values;
}

QByteArray FakeRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

QJsonObject FakeRequest::jsonBody() const
{
    // A body that is not valid JSON, or not an object, becomes an empty object, so callers see
    // missing fields and not a parse error.
    return QJsonDocument::fromJson(body).object();
}

FakeResponse FakeResponse::json(const QJsonObject &object, int status)
{
    FakeResponse response;
    response.status = status;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

FakeResponse FakeResponse::bytes(const QByteArray &data, const QByteArray &contentType)
{
    FakeResponse response;
    response.contentType = contentType;
    response.body = data;
    return response;
}

FakeResponse FakeResponse::error(int status, const QString &message)
{
    QString code;
    switch (status) {
    case 400: code = QStringLiteral("INVALID_ARGUMENT"); break;
    case 401: code = QStringLiteral("UNAUTHENTICATED"); break;
    case 403: code = QStringLiteral("PERMISSION_DENIED"); break;
    case 404: code = QStringLiteral("NOT_FOUND"); break;
    case 429: code = QStringLiteral("RESOURCE_EXHAUSTED"); break;
    // Other statuses from 500 up share one code: 503 gives INTERNAL, while 409 gives UNKNOWN.
    default: code = status >= 500 ? QStringLiteral("INTERNAL") : QStringLiteral("UNKNOWN");
    }
    QJsonObject error;
    error.insert(QStringLiteral("code"), status);
    error.insert(QStringLiteral("message"), message);
    error.insert(QStringLiteral("status"), code);
    QJsonObject body;
    body.insert(QStringLiteral("error"), error);
    return json(body, status);
}

} // namespace fakegoogle
