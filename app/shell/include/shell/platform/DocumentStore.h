#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace shell {

struct DocumentSnapshot
{
    QString path;
    bool exists = false;
    QVariantMap data;
    bool fromCache = false;
};

// Where a read is answered from: the server, or the on-disk cache when the server cannot be
// reached (the default); the server only; the cache only.
enum class DocumentSource { serverThenCache, server, cache };

struct DocumentStoreSettings
{
    QUrl endpoint;          // empty: the service's own
    QString cacheDirectory; // empty: the application's data folder
    // How often a listened document is read again (none: the plug-in's 60 s).
    std::optional<std::chrono::milliseconds> listenRefresh;
};

// The cloud project's document store, database "(default)" of one app (the default app unless
// named), through the cloud document-store plug-in. Requests carry the signed-in cloud user's
// ID token.
//
// Channel "brindlecourt/cloud_firestore" (protocol in the plug-in's header
// plugins/cloud_firestore/include/cloud_firestore/CloudFirestorePlugin.h):
//   configure {app, endpoint?, cacheDirectory?} -> null
//   get {app, path, source: "default"|"server"|"cache"} -> {path, exists, data, fromCache}
//   set {app, path, data, serverTimestampFields} -> null
//   delete {app, path} -> null
//   list {app, collection}, query {app, collection, orderBy, descending} -> {documents}
//   create {app, collection, data, serverTimestampFields} -> {path}
//   listen {app, path} | {app, query: {collection, orderBy?, descending?}} -> {listenerId}
// Failures are viewhost::PlatformException with the store's code: "unavailable" (offline and
// not cached), "permission-denied", "invalid-argument", "no-app", …
class DocumentStore
{
public:
    explicit DocumentStore(QString app = QStringLiteral("[DEFAULT]")) : m_app(std::move(app)) {}

    // Before the first other call for this app.
    QCoro::Task<void> configure(DocumentStoreSettings settings);

    QCoro::Task<DocumentSnapshot> get(QString path,
                                      DocumentSource source = DocumentSource::serverThenCache);
    // Replaces the whole document; the named fields become the server's time of the write.
    QCoro::Task<void> set(QString path, QVariantMap data, QStringList serverTimestampFields = {});
    // Writes only the given fields (and the time stamps), keeping the document's others.
    QCoro::Task<void> merge(QString path, QVariantMap data, QStringList serverTimestampFields = {});
    // Deleting a missing document succeeds.
    QCoro::Task<void> remove(QString path);

    // The documents directly in a collection, in the store's own order (server only).
    QCoro::Task<QList<DocumentSnapshot>> list(QString collectionPath);
    // The collection's documents ordered by one field; those without it are left out.
    QCoro::Task<QList<DocumentSnapshot>> query(QString collectionPath, QString orderBy,
                                               bool descending = false);
    // A new document under an id of 20 letters and digits that no document has; gives its path.
    QCoro::Task<QString> create(QString collectionPath, QVariantMap data,
                                QStringList serverTimestampFields = {});

    // Snapshots of one document until the listener is ended (see the plug-in's protocol: a read
    // when listened, after each write through the plug-in, and every refresh interval).
    using SnapshotHandler = std::function<void(const DocumentSnapshot &snapshot)>;
    using ListenErrorHandler = std::function<void(const QString &code, const QString &message)>;
    QCoro::Task<qint64> listen(QString path, SnapshotHandler onSnapshot,
                               ListenErrorHandler onError = {});
    // The same for a collection (ordered when orderBy is given): every snapshot is the whole
    // list, re-read after each write through the plug-in into the collection and every refresh
    // interval.
    using QuerySnapshotHandler = std::function<void(const QList<DocumentSnapshot> &documents)>;
    QCoro::Task<qint64> listenQuery(QString collectionPath, QString orderBy, bool descending,
                                    QuerySnapshotHandler onSnapshot,
                                    ListenErrorHandler onError = {});
    static QCoro::Task<void> unlisten(qint64 listenerId);

private:
    QString m_app;
};

} // namespace shell
