/*
 * Serves documents over Firestore REST paths from one sorted map of document path to fields.
 * handle() checks the bearer token, strips the project's prefix and routes the rest: commit()
 * takes writes, runQuery() and listCollection() read collections, and single documents are
 * answered directly. Collections exist only as path prefixes, which documentsIn() resolves for
 * both kinds of read. Since documents() exposes the same map, entries placed there by a test and
 * entries written by commits are treated alike.
 */
#include "fakes/FakeFirestoreServer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace fakes {

namespace {
// code is the symbolic name, such as NOT_FOUND, and lands in the member "status", while the HTTP
// number goes into the member "code".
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
    // Authentication comes first, so a refused token gives 401 even for an unknown project. The 7
    // below is the length of "Bearer ".
    if (acceptIdToken) {
        const QByteArray auth = request.header("Authorization");
        if (!auth.startsWith("Bearer ") || !acceptIdToken(QString::fromUtf8(auth.mid(7))))
            return error(401, QStringLiteral("UNAUTHENTICATED"),
                         QStringLiteral("Request had invalid authentication credentials."));
    }
    const QString prefix = QStringLiteral("/v1/projects/") + m_projectId
                           + QStringLiteral("/databases/(default)/documents");
    // Decoding the fully encoded path lets "%28default%29" match the plain "(default)" in the
    // prefix.
    const QString path = QUrl::fromPercentEncoding(request.target.path(QUrl::FullyEncoded).toUtf8());
    if (!path.startsWith(prefix))
        return error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such database."));
    const QString rest = path.mid(prefix.size());
    // A body that is not a JSON object is read as an empty one: commit() then finds no writes and
    // answers 200, while runQuery() answers 400.
    if (rest == QLatin1String(":commit") && request.method == "POST")
        return commit(QJsonDocument::fromJson(request.body).object());
    if (rest.endsWith(QLatin1String(":runQuery")) && request.method == "POST") {
        // ":runQuery" has 9 characters, so "/activeWorkspace/u1:runQuery" leaves the parent
        // "activeWorkspace/u1". A query at the root leaves an empty parent.
        QString parent = rest.chopped(9);
        if (parent.startsWith(QLatin1Char('/')))
            parent = parent.mid(1);
        return runQuery(parent, QJsonDocument::fromJson(request.body).object());
    }
    if (!rest.startsWith(QLatin1Char('/')))
        return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Bad path."));
    const QString document = rest.mid(1);
    // Paths alternate collection and document ids, so an odd number of segments names a
    // collection: "activeWorkspace" has 1, while "activeWorkspace/u1" has 2 and is a document.
    if (document.split(QLatin1Char('/')).size() % 2 == 1) {
        if (request.method != "GET")
            return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Bad method."));
        return listCollection(document, request.query());
    }
    if (request.method == "GET") {
        if (!m_documents.contains(document))
            return error(404, QStringLiteral("NOT_FOUND"),
                         QStringLiteral("Document \"%1\" not found.").arg(document));
        QJsonObject body;
        // mid(4) drops "/v1/", because resource names start at "projects/".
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

// Returns direct children only, in path order because QMap iterates sorted. The trailing slash
// keeps "books" from matching "booksOld/1", and the second test drops subcollections: below
// "activeWorkspace", the rest "u1/items/i1" still holds a slash.
QList<QString> FakeFirestoreServer::documentsIn(const QString &collection) const
{
    QList<QString> paths;
    const QString prefix = collection + QLatin1Char('/');
    for (auto it = m_documents.constBegin(); it != m_documents.constEnd(); ++it)
        if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains(QLatin1Char('/')))
            paths.append(it.key());
    return paths;
}

QJsonObject FakeFirestoreServer::documentJson(const QString &path) const
{
    QJsonObject document;
    document.insert(QStringLiteral("name"), QStringLiteral("projects/") + m_projectId
                                                + QStringLiteral("/databases/(default)/documents/")
                                                + path);
    document.insert(QStringLiteral("fields"), m_documents.value(path));
    return document;
}

// The page token is the offset of the next document in path order, so it fits only while the
// collection stays unchanged between pages. With 5 documents, pageSize 100 and listPageSize 2,
// pages start at 0, 2 and 4; the last has no token because 4 + 2 is not below 5.
FakeResponse FakeFirestoreServer::listCollection(const QString &collection, const QUrlQuery &query)
{
    // Counted before the size check, so a listing refused with 400 counts as well.
    ++listCalls;
    const QList<QString> paths = documentsIn(collection);
    // A pageSize that is not a number converts to 0 and is refused; an absent one means 100.
    const int pageSize = query.hasQueryItem(QStringLiteral("pageSize"))
                             ? query.queryItemValue(QStringLiteral("pageSize")).toInt()
                             : 100;
    if (pageSize <= 0 || pageSize > 300)
        return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Bad page size."));
    const int start = query.queryItemValue(QStringLiteral("pageToken")).toInt();
    const int size = listPageSize > 0 ? std::min(pageSize, listPageSize) : pageSize;
    QJsonArray documents;
    for (int i = start; i < paths.size() && i < start + size; ++i)
        documents.append(documentJson(paths.at(i)));
    QJsonObject body;
    if (!documents.isEmpty())
        body.insert(QStringLiteral("documents"), documents);
    if (start + size < paths.size())
        body.insert(QStringLiteral("nextPageToken"), QString::number(start + size));
    return ok(body);
}

// Reads only from and orderBy; other clauses of the query, such as where or limit, have no effect
// on the result.
FakeResponse FakeFirestoreServer::runQuery(const QString &parent, const QJsonObject &body)
{
    const QJsonObject structured = body.value(QStringLiteral("structuredQuery")).toObject();
    const QJsonArray from = structured.value(QStringLiteral("from")).toArray();
    if (from.size() != 1)
        return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("One collection."));
    const QString collectionId = from.first().toObject().value(QStringLiteral("collectionId")).toString();
    const QString collection = parent.isEmpty() ? collectionId : parent + QLatin1Char('/') + collectionId;
    QList<QString> paths = documentsIn(collection);
    const QJsonArray orderBy = structured.value(QStringLiteral("orderBy")).toArray();
    if (orderBy.size() > 1)
        return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("One order only."));
    if (!orderBy.isEmpty()) {
        const QJsonObject order = orderBy.first().toObject();
        const QString field =
            order.value(QStringLiteral("field")).toObject().value(QStringLiteral("fieldPath")).toString();
        const bool descending =
            order.value(QStringLiteral("direction")).toString() == QLatin1String("DESCENDING");
        // Documents without the field are not part of an ordered result.
        paths.removeIf([&](const QString &p) { return !m_documents.value(p).contains(field); });
        // Keys are compared as text. Timestamps written by commit() share one UTC format of fixed
        // width, so for them text order is time order. Values that are neither timestamp nor
        // string are compared by their compact JSON.
        const auto key = [&](const QString &p) {
            const QJsonObject v = m_documents.value(p).value(field).toObject();
            if (v.contains(QStringLiteral("timestampValue")))
                return v.value(QStringLiteral("timestampValue")).toString();
            if (v.contains(QStringLiteral("stringValue")))
                return v.value(QStringLiteral("stringValue")).toString();
            return QString::fromUtf8(QJsonDocument(v).toJson(QJsonDocument::Compact));
        };
        // Descending swaps the operands instead of negating the result, which keeps the comparison
        // strict for equal keys, as std::stable_sort requires. Equal keys stay in path order in
        // both directions.
        std::stable_sort(paths.begin(), paths.end(), [&](const QString &a, const QString &b) {
            return descending ? key(b) < key(a) : key(a) < key(b);
        });
    }
    QJsonArray results;
    const QString now = clock().toUTC().toString(Qt::ISODateWithMs);
    for (const QString &p : paths) {
        QJsonObject result;
        result.insert(QStringLiteral("document"), documentJson(p));
        result.insert(QStringLiteral("readTime"), now);
        results.append(result);
    }
    // An empty result still has one entry, holding just readTime, so a reader must look for
    // "document" before using an entry.
    if (results.isEmpty()) {
        QJsonObject result;
        result.insert(QStringLiteral("readTime"), now);
        results.append(result);
    }
    return FakeResponse::json(200, QJsonDocument(results).toJson(QJsonDocument::Compact));
}

// Applies the writes in order, straight to the map, so a later write sees the earlier ones: two
// writes to one new path with exists = false give 409 on the second. A single clock reading serves
// the update times, the transform stamps and the commit time.
FakeResponse FakeFirestoreServer::commit(const QJsonObject &body)
{
    const QString namePrefix = QStringLiteral("projects/") + m_projectId
                               + QStringLiteral("/databases/(default)/documents/");
    const QString now = clock().toUTC().toString(Qt::ISODateWithMs);
    QJsonArray results;
    for (const QJsonValue &value : body.value(QStringLiteral("writes")).toArray()) {
        const QJsonObject write = value.toObject();
        // Each applied write, deletes included, adds one result, so writeResults lines up with
        // writes by index.
        QJsonObject result;
        result.insert(QStringLiteral("updateTime"), now);
        if (write.contains(QStringLiteral("delete"))) {
            m_documents.remove(write.value(QStringLiteral("delete")).toString().mid(namePrefix.size()));
        } else {
            const QJsonObject update = write.value(QStringLiteral("update")).toObject();
            const QString name = update.value(QStringLiteral("name")).toString();
            if (!name.startsWith(namePrefix))
                return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Bad name."));
            const QString path = name.mid(namePrefix.size());
            const QString id = path.section(QLatin1Char('/'), -1);
            // The limit counts UTF-8 bytes, not characters: 800 two-byte letters make 1600 and are
            // refused.
            if (id.toUtf8().size() > 1500 || id.contains(QLatin1Char('/')))
                return error(400, QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("Bad id."));
            // Without exists, the write creates or replaces freely. Inside the branch the two
            // values differ, so exists = true means the document is missing (404) and false means
            // it is present (409).
            const QJsonObject precondition = write.value(QStringLiteral("currentDocument")).toObject();
            if (precondition.contains(QStringLiteral("exists"))
                && precondition.value(QStringLiteral("exists")).toBool() != m_documents.contains(path))
                return precondition.value(QStringLiteral("exists")).toBool()
                           ? error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No document to update."))
                           : error(409, QStringLiteral("ALREADY_EXISTS"),
                                   QStringLiteral("Document already exists: ") + path);
            QJsonObject fields = update.value(QStringLiteral("fields")).toObject();
            if (write.contains(QStringLiteral("updateMask"))) {
                // A masked write changes the named top-level fields only (absent ones go).
                const QJsonObject given = fields;
                // Starts from the stored fields, or from none if the document is new. With a and b
                // stored, a and c given and a mask of a and b, a is replaced, b is removed and c
                // is ignored.
                fields = m_documents.value(name.mid(namePrefix.size()));
                for (const QJsonValue &p : write.value(QStringLiteral("updateMask"))
                                               .toObject()
                                               .value(QStringLiteral("fieldPaths"))
                                               .toArray()) {
                    QString field = p.toString();
                    // Backticks quote a field name in a path: the 10 characters of `my-field`
                    // become the 8 of my-field.
                    if (field.startsWith(QLatin1Char('`')) && field.endsWith(QLatin1Char('`')))
                        field = field.mid(1, field.size() - 2);
                    if (given.contains(field))
                        fields.insert(field, given.value(field));
                    else
                        fields.remove(field);
                }
            }
            // Stamps go in after the mask is applied, so they win over a value given for the same
            // field. An unknown transform returns before the insert below, leaving this write's
            // document unchanged.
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
