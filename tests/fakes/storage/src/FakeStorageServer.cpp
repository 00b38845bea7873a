/*
 * Serves one in-memory bucket over loopback HTTP. A request passes the test's intercept hook, then
 * the token check, then the path check, and only then reaches the object map, so an earlier
 * stage's answer hides the later ones. Tests fill and inspect the same map that GET reads and
 * DELETE changes.
 */
#include "fakes/FakeStorageServer.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace fakes {

namespace {
FakeResponse error(int status, const QString &message)
{
    QJsonObject inner;
    inner.insert(QStringLiteral("code"), status);
    inner.insert(QStringLiteral("message"), message);
    QJsonObject body;
    body.insert(QStringLiteral("error"), inner);
    return FakeResponse::json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}
} // namespace

FakeStorageServer::FakeStorageServer(QString bucket) : m_bucket(std::move(bucket))
{
    m_http.setHandler([this](const FakeRequest &request) { return handle(request); });
}

FakeResponse FakeStorageServer::handle(const FakeRequest &request)
{
    // Runs ahead of the token check, so a hook can answer requests that carry no token.
    if (intercept)
        if (std::optional<FakeResponse> answer = intercept(request))
            return *answer;
    if (acceptIdToken) {
        // The prefix "Bearer " is 7 characters long, so "Bearer abc" hands "abc" to the callback.
        const QByteArray auth = request.header("Authorization");
        if (!auth.startsWith("Bearer ") || !acceptIdToken(QString::fromUtf8(auth.mid(7))))
            return error(401, QStringLiteral("Invalid token."));
    }
    // The raw target: /v0/b/<bucket>/o/<one segment>[?query]
    QByteArray raw = request.rawTarget;
    const qsizetype question = raw.indexOf('?');
    if (question >= 0)
        raw = raw.left(question);
    // Split while still encoded: "/v0/b/books.appspot.com/o/u1%2Fa.pdf" gives six parts, the first
    // one empty, whereas a raw "/" in the object name gives seven and a 404. Decoding before the
    // split would lose that difference.
    const QList<QByteArray> segments = raw.split('/');
    if (segments.size() != 6 || !segments.at(0).isEmpty() || segments.at(1) != "v0"
        || segments.at(2) != "b" || segments.at(4) != "o")
        return error(404, QStringLiteral("Not Found."));
    if (QString::fromUtf8(QByteArray::fromPercentEncoding(segments.at(3))) != m_bucket)
        return error(404, QStringLiteral("No such bucket."));
    const QString object = QString::fromUtf8(QByteArray::fromPercentEncoding(segments.at(5)));
    const bool media = request.query().queryItemValue(QStringLiteral("alt")) == QLatin1String("media");
    if (request.method == "GET") {
        if (!m_objects.contains(object))
            return error(404, QStringLiteral("Not Found."));
        if (media) {
            FakeResponse answer;
            answer.contentType = "application/octet-stream";
            answer.body = m_objects.value(object);
            return answer;
        }
        QJsonObject meta;
        meta.insert(QStringLiteral("name"), object);
        meta.insert(QStringLiteral("bucket"), m_bucket);
        meta.insert(QStringLiteral("size"), QString::number(m_objects.value(object).size()));
        return FakeResponse::json(200, QJsonDocument(meta).toJson(QJsonDocument::Compact));
    }
    if (request.method == "DELETE") {
        // Refused before the removal, so the object survives such a request.
        if (media)
            return error(400, QStringLiteral("Invalid request."));
        // remove() returns how many entries went, so deleting the same object twice gives 204 and
        // then 404.
        if (!m_objects.remove(object))
            return error(404, QStringLiteral("Not Found."));
        FakeResponse answer;
        answer.status = 204;
        return answer;
    }
    return error(405, QStringLiteral("Method not allowed."));
}

} // namespace fakes
