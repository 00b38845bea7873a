#include "cloudkit/firestore/DocumentStore.h"

#include "cloudkit/firestore/FirestoreError.h"
#include "cloudkit/firestore/FirestoreValues.h"

#include <errors/Errors.h>
#include <safejson/SafeJson.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace cloudkit::firestore {

namespace {

// The server could not be reached or did not begin to answer: the caller may use the cache.
struct Unreachable
{
    QString why;
};

FirestoreError errorOf(const http::HttpResponse &response)
{
    const QJsonObject error =
        safejson::parseDocument(response.body).object().value(QStringLiteral("error")).toObject();
    QString code = error.value(QStringLiteral("status")).toString().toLower();
    code.replace(QLatin1Char('_'), QLatin1Char('-'));
    if (code.isEmpty()) {
        switch (response.status) {
        case 400: code = QStringLiteral("invalid-argument"); break;
        case 401: code = QStringLiteral("unauthenticated"); break;
        case 403: code = QStringLiteral("permission-denied"); break;
        case 404: code = QStringLiteral("not-found"); break;
        case 409: code = QStringLiteral("aborted"); break;
        case 429: code = QStringLiteral("resource-exhausted"); break;
        case 503: code = QStringLiteral("unavailable"); break;
        default: code = QStringLiteral("internal"); break;
        }
    }
    QString message = error.value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        message = QStringLiteral("The document store answered HTTP %1.").arg(response.status);
    return FirestoreError(code, message);
}

QJsonObject jsonBody(const http::HttpResponse &response)
{
    return safejson::parseDocument(response.body).object();
}

// A 2xx answer to a read carries the document: an object, its "fields" (absent for an empty
// document) an object too. Anything else is the server's fault, never an empty document.
QJsonObject readDocumentBody(const http::HttpResponse &response)
{
    QJsonParseError parse{};
    const QJsonDocument document = safejson::parseDocument(response.body, &parse);
    const QJsonValue fields = document.object().value(QStringLiteral("fields"));
    if (parse.error != QJsonParseError::NoError || !document.isObject() ||
        !(fields.isUndefined() || fields.isObject()))
        throw FirestoreError(
            QStringLiteral("internal"),
            QStringLiteral("The document store answered HTTP %1 with a body that is not a document.")
                .arg(response.status));
    return fields.toObject();
}

const QString kOffline =
    QStringLiteral("Failed to get document because the client is offline.");

} // namespace

DocumentStore::DocumentStore(DocumentStoreConfig config,
                             std::shared_ptr<http::SocketHttpTransport> transport,
                             TokenSource tokens)
    : m_config(std::move(config)), m_transport(std::move(transport)), m_tokens(std::move(tokens))
{
    static const QRegularExpression projectPattern(QStringLiteral("^[a-z0-9][a-z0-9-]{0,62}$"));
    if (!projectPattern.match(m_config.projectId).hasMatch())
        throw FirestoreError(QStringLiteral("invalid-argument"),
                             QStringLiteral("The cloud project has no valid project id."));
    static const QRegularExpression databasePattern(
        QStringLiteral("^(\\(default\\)|[a-z][a-z0-9-]{0,62})$"));
    if (!databasePattern.match(m_config.database).hasMatch())
        throw FirestoreError(QStringLiteral("invalid-argument"),
                             QStringLiteral("Invalid database name \"%1\".").arg(m_config.database));
    if (!m_config.cacheDirectory.isEmpty())
        m_cache = std::make_unique<DocumentCache>(m_config.cacheDirectory);
}

QString DocumentStore::documentName(const QString &path) const
{
    return QStringLiteral("projects/") + m_config.projectId + QStringLiteral("/databases/")
           + m_config.database + QStringLiteral("/documents/") + path;
}

QUrl DocumentStore::documentsUrl(const QString &suffix) const
{
    QByteArray base = m_config.endpoint.toString(QUrl::FullyEncoded).toUtf8();
    if (!base.endsWith('/'))
        base += '/';
    const QByteArray url = base + "v1/projects/" + m_config.projectId.toUtf8() + "/databases/"
                           + m_config.database.toUtf8() + "/documents" + suffix.toUtf8();
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

QCoro::Task<http::HttpResponse> DocumentStore::send(http::HttpRequest request)
{
    for (int attempt = 0;; ++attempt) {
        http::HttpRequest sent = request;
        std::optional<QString> token;
        if (m_tokens)
            token = co_await m_tokens(attempt > 0);
        if (token)
            sent.setHeader("Authorization", "Bearer " + token->toUtf8());
        http::HttpResponse response;
        try {
            response = co_await m_transport->send(std::move(sent), m_config.requestTimeout);
        } catch (const errors::TimeoutError &e) {
            throw Unreachable{e.message()};
        } catch (const errors::TransportError &e) {
            throw Unreachable{e.message()};
        }
        // A token the service no longer takes is renewed once.
        if (response.status == 401 && token && attempt == 0)
            continue;
        co_return response;
    }
}

DocumentSnapshot DocumentStore::fromCache(const QString &path) const
{
    const std::optional<CachedDocument> cached = m_cache ? m_cache->get(path) : std::nullopt;
    if (!cached)
        throw FirestoreError(QStringLiteral("unavailable"), kOffline);
    DocumentSnapshot snapshot;
    snapshot.path = path;
    snapshot.exists = cached->exists;
    snapshot.data = decodeFields(cached->fields);
    snapshot.fromCache = true;
    return snapshot;
}

namespace {
// "/seg1/seg2…" with every segment percent-encoded, appended to the documents URL.
QString encodedPathSuffix(const QStringList &segments)
{
    QString suffix;
    for (const QString &segment : segments)
        suffix += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return suffix;
}
} // namespace

QCoro::Task<DocumentSnapshot> DocumentStore::get(QString path, Source source)
{
    const QStringList segments = checkedDocumentPath(path);
    if (source == Source::cache)
        co_return fromCache(path);

    const QString suffix = encodedPathSuffix(segments);
    http::HttpRequest request;
    request.method = "GET";
    request.url = documentsUrl(suffix);
    http::HttpResponse response;
    std::optional<QString> unreachable;
    try {
        response = co_await send(std::move(request));
    } catch (const Unreachable &u) {
        unreachable = u.why;
    }
    if (unreachable || response.status == 503) {
        if (source == Source::server)
            throw FirestoreError(QStringLiteral("unavailable"), kOffline);
        co_return fromCache(path);
    }

    DocumentSnapshot snapshot;
    snapshot.path = path;
    CachedDocument cached;
    if (response.status == 404) {
        snapshot.exists = false;
    } else if (response.status >= 200 && response.status < 300) {
        cached.exists = true;
        cached.fields = readDocumentBody(response); // throws before anything is cached
        snapshot.exists = true;
        snapshot.data = decodeFields(cached.fields);
    } else {
        throw errorOf(response);
    }
    if (m_cache)
        m_cache->put(path, cached);
    co_return snapshot;
}

QCoro::Task<void> DocumentStore::set(QString path, QVariantMap data,
                                     QStringList serverTimestampFields)
{
    co_await write(std::move(path), std::move(data), std::move(serverTimestampFields), false);
}

QCoro::Task<void> DocumentStore::merge(QString path, QVariantMap data,
                                       QStringList serverTimestampFields)
{
    co_await write(std::move(path), std::move(data), std::move(serverTimestampFields), true);
}

QCoro::Task<void> DocumentStore::write(QString path, QVariantMap data,
                                       QStringList serverTimestampFields, bool merge,
                                       bool mustNotExist)
{
    checkedDocumentPath(path);
    for (const QString &field : serverTimestampFields)
        data.remove(field);
    const QJsonObject fields = encodeFields(data);

    QJsonObject update;
    update.insert(QStringLiteral("name"), documentName(path));
    update.insert(QStringLiteral("fields"), fields);
    QJsonArray transforms;
    for (const QString &field : serverTimestampFields) {
        QJsonObject transform;
        transform.insert(QStringLiteral("fieldPath"), fieldPath(field));
        transform.insert(QStringLiteral("setToServerValue"), QStringLiteral("REQUEST_TIME"));
        transforms.append(transform);
    }
    QJsonObject write;
    write.insert(QStringLiteral("update"), update);
    if (merge) {
        // Only the fields written are touched; the time stamps are transforms, outside the mask.
        QJsonArray paths;
        for (auto it = data.constBegin(); it != data.constEnd(); ++it)
            paths.append(fieldPath(it.key()));
        QJsonObject mask;
        mask.insert(QStringLiteral("fieldPaths"), paths);
        write.insert(QStringLiteral("updateMask"), mask);
    }
    if (!transforms.isEmpty())
        write.insert(QStringLiteral("updateTransforms"), transforms);
    if (mustNotExist) {
        QJsonObject precondition;
        precondition.insert(QStringLiteral("exists"), false);
        write.insert(QStringLiteral("currentDocument"), precondition);
    }
    QJsonArray writes;
    writes.append(write);
    QJsonObject body;
    body.insert(QStringLiteral("writes"), writes);

    http::HttpRequest request;
    request.method = "POST";
    request.url = documentsUrl(QStringLiteral(":commit"));
    request.setHeader("Content-Type", "application/json");
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    http::HttpResponse response;
    std::optional<QString> unreachable;
    try {
        response = co_await send(std::move(request));
    } catch (const Unreachable &u) {
        unreachable = u.why;
    }
    if (unreachable)
        throw FirestoreError(QStringLiteral("unavailable"),
                             QStringLiteral("The document store cannot be reached: ") + *unreachable);
    if (response.status < 200 || response.status >= 300)
        throw errorOf(response);

    if (m_cache) {
        // The cache gets the document as the server now holds it, time stamps included.
        CachedDocument cached;
        cached.exists = true;
        cached.fields = fields;
        if (merge) {
            // The fields kept by the server are the cached ones, as far as this device knows.
            if (const std::optional<CachedDocument> before = m_cache->get(path);
                before && before->exists) {
                cached.fields = before->fields;
                for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
                    cached.fields.insert(it.key(), it.value());
            }
        }
        const QJsonArray results = jsonBody(response).value(QStringLiteral("writeResults")).toArray();
        const QJsonArray transformed = results.isEmpty()
                                           ? QJsonArray()
                                           : results.first()
                                                 .toObject()
                                                 .value(QStringLiteral("transformResults"))
                                                 .toArray();
        for (qsizetype i = 0; i < serverTimestampFields.size() && i < transformed.size(); ++i)
            cached.fields.insert(serverTimestampFields.at(i), transformed.at(i).toObject());
        m_cache->put(path, cached);
    }
}

QCoro::Task<void> DocumentStore::remove(QString path)
{
    const QStringList segments = checkedDocumentPath(path);
    const QString suffix = encodedPathSuffix(segments);
    http::HttpRequest request;
    request.method = "DELETE";
    request.url = documentsUrl(suffix);
    http::HttpResponse response;
    std::optional<QString> unreachable;
    try {
        response = co_await send(std::move(request));
    } catch (const Unreachable &u) {
        unreachable = u.why;
    }
    if (unreachable)
        throw FirestoreError(QStringLiteral("unavailable"),
                             QStringLiteral("The document store cannot be reached: ") + *unreachable);
    if ((response.status < 200 || response.status >= 300) && response.status != 404)
        throw errorOf(response);
    if (m_cache)
        m_cache->put(path, CachedDocument());
}

QCoro::Task<http::HttpResponse> DocumentStore::sendToServer(http::HttpRequest request)
{
    std::optional<QString> unreachable;
    http::HttpResponse response;
    try {
        response = co_await send(std::move(request));
    } catch (const Unreachable &u) {
        unreachable = u.why;
    }
    if (unreachable)
        throw FirestoreError(QStringLiteral("unavailable"),
                             QStringLiteral("The document store cannot be reached: ") + *unreachable);
    if (response.status < 200 || response.status >= 300)
        throw errorOf(response);
    co_return response;
}

DocumentSnapshot DocumentStore::snapshotOf(const QJsonObject &document) const
{
    const QString prefix = documentName(QString());
    const QString name = document.value(QStringLiteral("name")).toString();
    DocumentSnapshot snapshot;
    snapshot.path = name.startsWith(prefix) ? name.mid(prefix.size()) : name;
    snapshot.exists = true;
    snapshot.data = decodeFields(document.value(QStringLiteral("fields")).toObject());
    return snapshot;
}

QCoro::Task<QList<DocumentSnapshot>> DocumentStore::list(QString collectionPath)
{
    const QString suffix = encodedPathSuffix(checkedCollectionPath(collectionPath));
    QList<DocumentSnapshot> documents;
    QString pageToken;
    // A page token the server keeps repeating would loop for ever; no real listing has this many.
    for (int page = 0; page < 10000; ++page) {
        QByteArray query = "?pageSize=300";
        if (!pageToken.isEmpty())
            query += "&pageToken=" + QUrl::toPercentEncoding(pageToken);
        http::HttpRequest request;
        request.method = "GET";
        request.url = documentsUrl(suffix + QString::fromLatin1(query));
        const http::HttpResponse response = co_await sendToServer(std::move(request));
        const QJsonObject body = jsonBody(response);
        for (const QJsonValue &document : body.value(QStringLiteral("documents")).toArray())
            documents.append(snapshotOf(document.toObject()));
        pageToken = body.value(QStringLiteral("nextPageToken")).toString();
        if (pageToken.isEmpty())
            break;
    }
    co_return documents;
}

QCoro::Task<QList<DocumentSnapshot>> DocumentStore::query(QString collectionPath, QString orderBy,
                                                          bool descending)
{
    QStringList segments = checkedCollectionPath(collectionPath);
    const QString collectionId = segments.takeLast();
    QJsonObject from;
    from.insert(QStringLiteral("collectionId"), collectionId);
    QJsonObject field;
    field.insert(QStringLiteral("fieldPath"), fieldPath(orderBy));
    QJsonObject order;
    order.insert(QStringLiteral("field"), field);
    order.insert(QStringLiteral("direction"),
                 descending ? QStringLiteral("DESCENDING") : QStringLiteral("ASCENDING"));
    QJsonObject structured;
    structured.insert(QStringLiteral("from"), QJsonArray{from});
    structured.insert(QStringLiteral("orderBy"), QJsonArray{order});
    QJsonObject body;
    body.insert(QStringLiteral("structuredQuery"), structured);

    http::HttpRequest request;
    request.method = "POST";
    request.url = documentsUrl(encodedPathSuffix(segments) + QStringLiteral(":runQuery"));
    request.setHeader("Content-Type", "application/json");
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const http::HttpResponse response = co_await sendToServer(std::move(request));
    // The answer is a list of results; those without a document only carry the read time.
    QList<DocumentSnapshot> documents;
    for (const QJsonValue &result : safejson::parseDocument(response.body).array()) {
        const QJsonObject document = result.toObject().value(QStringLiteral("document")).toObject();
        if (!document.isEmpty())
            documents.append(snapshotOf(document));
    }
    co_return documents;
}

QCoro::Task<QString> DocumentStore::create(QString collectionPath, QVariantMap data,
                                           QStringList serverTimestampFields)
{
    checkedCollectionPath(collectionPath);
    for (int attempt = 0;; ++attempt) {
        const QString path = collectionPath + QLatin1Char('/') + newDocumentId();
        try {
            co_await write(path, data, serverTimestampFields, false, true);
            co_return path;
        } catch (const FirestoreError &e) {
            // 62^20 ids make a clash all but impossible; a few tries are plenty.
            if (e.code() != QLatin1String("already-exists") || attempt >= 2)
                throw;
        }
    }
}

} // namespace cloudkit::firestore
