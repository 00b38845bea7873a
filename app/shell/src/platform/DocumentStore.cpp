/*
 * Reads, writes and watches documents by sending each request as a map of arguments over one
 * method channel and turning the reply into snapshots. Live updates come back over a second
 * channel: listen() and listenQuery() register handlers under the id from the reply, and
 * onSnapshotChannel() looks them up by that id. The handler map and the map of early calls are
 * shared by all DocumentStore objects and have no lock, so their use must stay on one thread.
 */
#include "shell/platform/DocumentStore.h"

#include "shell/platform/Channels.h"

#include <viewhost/MethodChannel.h>

#include <map>

namespace shell {

namespace {
// Argument maps are built before the await (GCC 12 and braced initialisers in co_await).
QCoro::Task<QVariant> call(QString method, QVariantMap args)
{
    // The channel object is held in the coroutine's frame, so it lives until the reply has come.
    viewhost::MethodChannel channel(QString::fromLatin1(platform::channels::kCloudFirestore));
    co_return co_await channel.invokeMethod(std::move(method), std::move(args));
}

// Keys missing from the map read as defaults, so an empty reply gives a snapshot with exists false
// and no data instead of an exception. It serves both the answer to get() and the entries of a
// document list.
DocumentSnapshot snapshotFrom(const QVariantMap &reply)
{
    DocumentSnapshot snapshot;
    snapshot.path = reply.value(QStringLiteral("path")).toString();
    snapshot.exists = reply.value(QStringLiteral("exists")).toBool();
    snapshot.data = reply.value(QStringLiteral("data")).toMap();
    snapshot.fromCache = reply.value(QStringLiteral("fromCache")).toBool();
    return snapshot;
}

// listen() fills onSnapshot and listenQuery() fills onQuerySnapshot, leaving the other one empty;
// dispatchTo() tells the two kinds of listener apart by that.
struct ListenerHandlers
{
    DocumentStore::SnapshotHandler onSnapshot;
    DocumentStore::QuerySnapshotHandler onQuerySnapshot;
    DocumentStore::ListenErrorHandler onError;
};

// Keeps the order of the reply; a value that is absent or no list gives an empty result.
QList<DocumentSnapshot> documentsFrom(const QVariant &value)
{
    QList<DocumentSnapshot> documents;
    for (const QVariant &document : value.toList())
        documents.append(snapshotFrom(document.toMap()));
    return documents;
}

std::map<qint64, ListenerHandlers> &listeners()
{
    static std::map<qint64, ListenerHandlers> map;
    return map;
}

// Calls for a listener whose id the module does not know yet (the first snapshot may overtake
// the listen's answer); only the last few are kept.
std::map<qint64, viewhost::MethodCall> &earlyCalls()
{
    static std::map<qint64, viewhost::MethodCall> map;
    return map;
}

// Hands one channel call to the matching handler. Handlers that were left empty are skipped, and
// so is a method other than snapshot or error.
void dispatchTo(const ListenerHandlers &handlers, const viewhost::MethodCall &call)
{
    if (call.method == QLatin1String("snapshot")) {
        const QVariantList documents = call.argument(QStringLiteral("documents")).toList();
        // A query handler is also told of an empty list, since a query without matches is a
        // result. A single-document handler is not, because first() must not be called on an empty
        // list.
        if (handlers.onQuerySnapshot)
            handlers.onQuerySnapshot(documentsFrom(documents));
        else if (!documents.isEmpty() && handlers.onSnapshot)
            handlers.onSnapshot(snapshotFrom(documents.first().toMap()));
    } else if (call.method == QLatin1String("error") && handlers.onError) {
        handlers.onError(call.argument(QStringLiteral("code")).toString(),
                         call.argument(QStringLiteral("message")).toString());
    }
}

// The module's side of the snapshot channel: each call goes to its listener's handlers.
QCoro::Task<QVariant> onSnapshotChannel(viewhost::MethodCall call)
{
    const qint64 id = call.argument(QStringLiteral("listenerId")).toLongLong();
    const auto it = listeners().find(id);
    if (it == listeners().end()) {
        // One call is kept for each id and a newer one replaces it: if two snapshots for id 5 come
        // before the listen's answer, the second is the one delivered.
        earlyCalls().insert_or_assign(id, call);
        // Sixteen ids fit; with a seventeenth the entry at begin() goes, which is the lowest id
        // because the map is sorted by id.
        while (earlyCalls().size() > 16)
            earlyCalls().erase(earlyCalls().begin());
        co_return QVariant();
    }
    const ListenerHandlers handlers = it->second; // a handler may end its own listener
    dispatchTo(handlers, call);
    co_return QVariant();
}

// serverThenCache goes out as "default". The return after the switch serves it, and it also gives
// a result for a value outside the enumerators.
QString sourceName(DocumentSource source)
{
    switch (source) {
    case DocumentSource::server: return QStringLiteral("server");
    case DocumentSource::cache: return QStringLiteral("cache");
    case DocumentSource::serverThenCache: break;
    }
    return QStringLiteral("default");
}
} // namespace

// Settings that are not given are left out of the map rather than sent as empty values, so the
// receiver can tell them from a choice.
QCoro::Task<void> DocumentStore::configure(DocumentStoreSettings settings)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    if (!settings.endpoint.isEmpty())
        args.insert(QStringLiteral("endpoint"), settings.endpoint.toString());
    if (!settings.cacheDirectory.isEmpty())
        args.insert(QStringLiteral("cacheDirectory"), settings.cacheDirectory);
    // The test is for presence, not value, so a refresh of 0 ms that was set is still sent. The
    // cast fixes the stored type whatever type count() has.
    if (settings.listenRefresh)
        args.insert(QStringLiteral("listenRefreshMs"), qint64(settings.listenRefresh->count()));
    co_await call(QStringLiteral("configure"), args);
}

// The task starts running at once, so m_app is read before the first suspension; after the await
// the reply alone is used.
QCoro::Task<DocumentSnapshot> DocumentStore::get(QString path, DocumentSource source)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("path"), path);
    args.insert(QStringLiteral("source"), sourceName(source));
    const QVariantMap reply = (co_await call(QStringLiteral("get"), args)).toMap();
    co_return snapshotFrom(reply);
}

// The names in serverTimestampFields travel beside the data and are not added to it here.
QCoro::Task<void> DocumentStore::set(QString path, QVariantMap data,
                                     QStringList serverTimestampFields)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("path"), path);
    args.insert(QStringLiteral("data"), data);
    args.insert(QStringLiteral("serverTimestampFields"), serverTimestampFields);
    co_await call(QStringLiteral("set"), args);
}

// Uses the same "set" method as set(); the extra merge flag is the one difference between the two
// requests.
QCoro::Task<void> DocumentStore::merge(QString path, QVariantMap data,
                                       QStringList serverTimestampFields)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("path"), path);
    args.insert(QStringLiteral("data"), data);
    args.insert(QStringLiteral("serverTimestampFields"), serverTimestampFields);
    args.insert(QStringLiteral("merge"), true);
    co_await call(QStringLiteral("set"), args);
}

QCoro::Task<qint64> DocumentStore::listen(QString path, SnapshotHandler onSnapshot,
                                          ListenErrorHandler onError)
{
    // Set before the request goes out, because a snapshot may come before the answer and needs a
    // receiver. Every listen sets the same function again, and it finds the right handlers through
    // the shared map.
    viewhost::MethodChannel(QString::fromLatin1(platform::channels::kCloudFirestoreSnapshots))
        .setMethodCallHandler(onSnapshotChannel);
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("path"), path);
    const QVariantMap reply = (co_await call(QStringLiteral("listen"), args)).toMap();
    const qint64 id = reply.value(QStringLiteral("listenerId")).toLongLong();
    const ListenerHandlers handlers{std::move(onSnapshot), {}, std::move(onError)};
    // No await stands between reading the id and the lookup of the early call below, so on one
    // thread no channel call can slip in between and be missed.
    listeners()[id] = handlers;
    // A call that overtook the answer is delivered now, so the handler can run before the caller
    // has received the id. The entry is copied and erased first, since the handler may call back
    // into the store and change the map.
    if (const auto early = earlyCalls().find(id); early != earlyCalls().end()) {
        const viewhost::MethodCall first = early->second;
        earlyCalls().erase(early);
        dispatchTo(handlers, first);
    }
    co_return id;
}

QCoro::Task<qint64> DocumentStore::listenQuery(QString collectionPath, QString orderBy,
                                               bool descending, QuerySnapshotHandler onSnapshot,
                                               ListenErrorHandler onError)
{
    viewhost::MethodChannel(QString::fromLatin1(platform::channels::kCloudFirestoreSnapshots))
        .setMethodCallHandler(onSnapshotChannel);
    QVariantMap query;
    query.insert(QStringLiteral("collection"), collectionPath);
    // Without an order the key is left out, while descending is sent in either case.
    if (!orderBy.isEmpty())
        query.insert(QStringLiteral("orderBy"), orderBy);
    query.insert(QStringLiteral("descending"), descending);
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("query"), query);
    const QVariantMap reply = (co_await call(QStringLiteral("listen"), args)).toMap();
    const qint64 id = reply.value(QStringLiteral("listenerId")).toLongLong();
    // The empty first member marks this as a query listener, so dispatchTo() passes the whole list
    // of documents.
    const ListenerHandlers handlers{{}, std::move(onSnapshot), std::move(onError)};
    listeners()[id] = handlers;
    if (const auto early = earlyCalls().find(id); early != earlyCalls().end()) {
        const viewhost::MethodCall first = early->second;
        earlyCalls().erase(early);
        dispatchTo(handlers, first);
    }
    co_return id;
}

QCoro::Task<QList<DocumentSnapshot>> DocumentStore::list(QString collectionPath)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("collection"), collectionPath);
    const QVariantMap reply = (co_await call(QStringLiteral("list"), args)).toMap();
    co_return documentsFrom(reply.value(QStringLiteral("documents")));
}

QCoro::Task<QList<DocumentSnapshot>> DocumentStore::query(QString collectionPath, QString orderBy,
                                                          bool descending)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("collection"), collectionPath);
    args.insert(QStringLiteral("orderBy"), orderBy);
    args.insert(QStringLiteral("descending"), descending);
    const QVariantMap reply = (co_await call(QStringLiteral("query"), args)).toMap();
    co_return documentsFrom(reply.value(QStringLiteral("documents")));
}

// The caller names only the collection; the path of the new document comes from the reply, and is
// empty if the reply holds none.
QCoro::Task<QString> DocumentStore::create(QString collectionPath, QVariantMap data,
                                           QStringList serverTimestampFields)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("collection"), collectionPath);
    args.insert(QStringLiteral("data"), data);
    args.insert(QStringLiteral("serverTimestampFields"), serverTimestampFields);
    const QVariantMap reply = (co_await call(QStringLiteral("create"), args)).toMap();
    co_return reply.value(QStringLiteral("path")).toString();
}

QCoro::Task<void> DocumentStore::unlisten(qint64 listenerId)
{
    // The handlers go before the request is sent, so a snapshot that arrives during the await no
    // longer reaches them. An unknown id erases nothing, and the request is sent all the same.
    listeners().erase(listenerId);
    QVariantMap args;
    args.insert(QStringLiteral("listenerId"), listenerId);
    co_await call(QStringLiteral("unlisten"), args);
}

QCoro::Task<void> DocumentStore::remove(QString path)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("path"), path);
    // The channel's method is named delete, which is a C++ keyword and so cannot be the name of
    // the member function.
    co_await call(QStringLiteral("delete"), args);
}

} // namespace shell
