#pragma once

#include "cloudkit/firestore/DocumentCache.h"

#include <http/SocketHttpTransport.h>

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace cloudkit::firestore {

struct DocumentSnapshot
{
    QString path;
    bool exists = false;
    QVariantMap data;
    bool fromCache = false;
};

// Where a read is answered from: the server, falling back to the cache when the server cannot
// be reached (the default); the server only; the cache only.
enum class Source { serverThenCache, server, cache };

// Gives the signed-in cloud user's ID token, or none when nobody is signed in (requests then go
// without one and the service's rules decide).
using TokenSource = std::function<QCoro::Task<std::optional<QString>>(bool forceRefresh)>;

struct DocumentStoreConfig
{
    QString projectId;
    QString database = QStringLiteral("(default)");
    QUrl endpoint = QUrl(QStringLiteral("https://firestore.googleapis.com/"));
    QString cacheDirectory; // empty: no cache
    // How long the server has to begin its answer before it counts as unreachable.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(10);
};

// One database of the cloud document store over its REST interface (v1). Reads are
// server-first with the on-disk cache as the offline answer; every document read or written is
// put into the cache. Writes need the server: offline they fail with "unavailable".
class DocumentStore
{
public:
    DocumentStore(DocumentStoreConfig config, std::shared_ptr<http::SocketHttpTransport> transport,
                  TokenSource tokens);

    QCoro::Task<DocumentSnapshot> get(QString path, Source source = Source::serverThenCache);
    // Replaces the whole document with data; each named field is set to the server's time of
    // the write.
    QCoro::Task<void> set(QString path, QVariantMap data, QStringList serverTimestampFields);
    // Writes only the named fields (those of data and the time stamps), keeping the document's
    // others; a missing document is created with them.
    QCoro::Task<void> merge(QString path, QVariantMap data, QStringList serverTimestampFields);
    // Deleting a document that does not exist succeeds.
    QCoro::Task<void> remove(QString path);

    // The documents directly in a collection ("inboundReceipts/<uid>/pending"), every page, in
    // the store's own order. From the server only: a list cannot be answered from the cache.
    QCoro::Task<QList<DocumentSnapshot>> list(QString collectionPath);
    // The documents of a collection ordered by one field (documents without it are left out, as
    // the service does).
    QCoro::Task<QList<DocumentSnapshot>> query(QString collectionPath, QString orderBy,
                                               bool descending);
    // Creates a document under a new id made here (20 letters and digits); the write fails on
    // the server when a document of that id exists, and another id is tried. Gives the path.
    QCoro::Task<QString> create(QString collectionPath, QVariantMap data,
                                QStringList serverTimestampFields);

    bool hasCache() const { return m_cache && m_cache->isOpen(); }

private:
    QString documentName(const QString &path) const;
    QUrl documentsUrl(const QString &suffix) const;
    QCoro::Task<http::HttpResponse> send(http::HttpRequest request);
    DocumentSnapshot fromCache(const QString &path) const;
    QCoro::Task<void> write(QString path, QVariantMap data, QStringList serverTimestampFields,
                            bool merge, bool mustNotExist = false);
    QCoro::Task<http::HttpResponse> sendToServer(http::HttpRequest request);
    DocumentSnapshot snapshotOf(const QJsonObject &document) const;

    DocumentStoreConfig m_config;
    std::shared_ptr<http::SocketHttpTransport> m_transport;
    TokenSource m_tokens;
    std::unique_ptr<DocumentCache> m_cache;
};

} // namespace cloudkit::firestore
