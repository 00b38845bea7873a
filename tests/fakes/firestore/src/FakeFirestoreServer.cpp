#include "fakes/FakeFirestoreServer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace fakes {

namespace {
FakeResponse error(int status, const QString &code, const QString &message)
{
    QJsonObject inner;
    inner.insert(QStringLiteral("code"), status);
    inner.insert(QStringLiteral("message"), message);
    inner.insert(QStringLiteral("status"), code);
    QJsonObject body;
    body.insert(QStringLiteral("error"), inner);
    return FakeResponse::json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

FakeResponse ok(const QJsonObject &body)
{
    return FakeResponse::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
}
} // namespace

FakeFirestoreServer::FakeFirestoreServer(QString projectId) : m_projectId(std::move(projectId))
{
    m_http.setHandler([this](const FakeRequest &request) { return handle(request); });
}

FakeResponse FakeFirestoreServer::handle(const FakeRequest &request)
{
    if (acceptIdToken) {
        const QByteArray auth = request.header("Authorization");
        if (!auth.startsWith("Bearer ") || !acceptIdToken(QString::fromUtf8(auth.mid(7))))
            return error(401, QStringLiteral("UNAUTHENTICATED"),
                         QStringLiteral("Request had invalid authentication credentials."));
    }
    const QString prefix = QStringLiteral("/v1/projects/") + m_projectId
                           + QStringLiteral("/databases/(default)/documents");
    const QString path = QUrl::fromPercentEncoding(request.target.path(QUrl::FullyEncoded).toUtf8());
    if (!path.startsWith(prefix))
        return error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such database."));
    const QString rest = path.mid(prefix.size());
    if (rest == QLatin1String(":commit") && request.method == "POST")
        return commit(QJsonDocument::fromJson(request.body).object());
    if (!rest.startsWith(QLatin1Char('/')))
        return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Bad path."));
    const QString document = rest.mid(1);
    if (request.method == "GET") {
        if (!m_documents.contains(document))
            return error(404, QStringLiteral("NOT_FOUND"),
                         QStringLiteral("Document \"%1\" not found.").arg(document));
        QJsonObject body;
        body.insert(QStringLiteral("name"), prefix.mid(4) + QLatin1Char('/') + document);
        body.insert(QStringLiteral("fields"), m_documents.value(document));
        return ok(body);
    }
    if (request.method == "DELETE") {
        m_documents.remove(document);
        return ok(QJsonObject());
    }
    return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Unknown method."));
}

FakeResponse FakeFirestoreServer::commit(const QJsonObject &body)
{
    const QString namePrefix = QStringLiteral("projects/") + m_projectId
                               + QStringLiteral("/databases/(default)/documents/");
    const QString now = clock().toUTC().toString(Qt::ISODateWithMs);
    QJsonArray results;
    for (const QJsonValue &value : body.value(QStringLiteral("writes")).toArray()) {
        const QJsonObject write = value.toObject();
        QJsonObject result;
        result.insert(QStringLiteral("updateTime"), now);
        if (write.contains(QStringLiteral("delete"))) {
            m_documents.remove(write.value(QStringLiteral("delete")).toString().mid(namePrefix.size()));
        } else {
            const QJsonObject update = write.value(QStringLiteral("update")).toObject();
            const QString name = update.value(QStringLiteral("name")).toString();
            if (!name.startsWith(namePrefix))
                return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Bad name."));
            QJsonObject fields = update.value(QStringLiteral("fields")).toObject();
            if (write.contains(QStringLiteral("updateMask"))) {
                // A masked write changes the named top-level fields only (absent ones go).
                const QJsonObject given = fields;
                fields = m_documents.value(name.mid(namePrefix.size()));
                for (const QJsonValue &p : write.value(QStringLiteral("updateMask"))
                                               .toObject()
                                               .value(QStringLiteral("fieldPaths"))
                                               .toArray()) {
                    QString field = p.toString();
                    if (field.startsWith(QLatin1Char('`')) && field.endsWith(QLatin1Char('`')))
                        field = field.mid(1, field.size() - 2);
                    if (given.contains(field))
                        fields.insert(field, given.value(field));
                    else
                        fields.remove(field);
                }
            }
            QJsonArray transformed;
            for (const QJsonValue &t : write.value(QStringLiteral("updateTransforms")).toArray()) {
                const QJsonObject transform = t.toObject();
                if (transform.value(QStringLiteral("setToServerValue")).toString()
                    != QLatin1String("REQUEST_TIME"))
                    return error(400, QStringLiteral("INVALID_ARGUMENT"),
                                 QStringLiteral("Unknown transform."));
                QJsonObject stamp;
                stamp.insert(QStringLiteral("timestampValue"), now);
                fields.insert(transform.value(QStringLiteral("fieldPath")).toString(), stamp);
                transformed.append(stamp);
            }
            m_documents.insert(name.mid(namePrefix.size()), fields);
            if (!transformed.isEmpty())
                result.insert(QStringLiteral("transformResults"), transformed);
        }
        results.append(result);
    }
    QJsonObject reply;
    reply.insert(QStringLiteral("writeResults"), results);
    reply.insert(QStringLiteral("commitTime"), now);
    return ok(reply);
}

} // namespace fakes
