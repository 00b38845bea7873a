#include "cloud_firestore/CloudFirestorePlugin.h"

#include <cloudkit/App.h>
#include <cloudkit/firestore/DocumentStore.h>
#include <cloudkit/firestore/FirestoreError.h>
#include <cloudkit/firestore/FirestoreValues.h>

#include <viewhost/MethodChannel.h>

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <map>
#include <memory>

namespace {

using cloudkit::firestore::DocumentSnapshot;
using cloudkit::firestore::DocumentStore;
using cloudkit::firestore::DocumentStoreConfig;
using cloudkit::firestore::FirestoreError;
using cloudkit::firestore::Source;

struct AppSettings
{
    std::optional<QUrl> endpoint;
    std::optional<QString> cacheDirectory;
    std::optional<QString> database;
};

// The REST interface has no push: a listened document is read when the listen starts, again
// after every write of it through this plug-in, and every refresh interval while listened.
constexpr int kDefaultListenRefreshMs = 60000;

// A listened document (path) or query (collection, with an optional ordering field).
struct Listener
{
    QString app;
    QString path;
    QString collection;
    QString orderBy;
    bool descending = false;
    std::unique_ptr<QTimer> timer;

    bool isQuery() const { return !collection.isEmpty(); }
    // Whether a write of the document at path can change what this listener sees.
    bool watches(const QString &written) const
    {
        if (!isQuery())
            return written == path;
        return written.section(QLatin1Char('/'), 0, -2) == collection;
    }
};

// The stores of one engine, one per app name; lives as long as the engine's messenger.
class FirestorePluginState : public QObject
{
public:
    explicit FirestorePluginState(viewhost::BinaryMessenger *messenger)
        : QObject(messenger), messenger(messenger),
          transport(std::make_shared<http::SocketHttpTransport>())
    {
    }

    DocumentStore &store(const QString &app);

    viewhost::BinaryMessenger *messenger;
    std::shared_ptr<http::SocketHttpTransport> transport;
    std::map<QString, AppSettings> settings;
    std::map<QString, std::unique_ptr<DocumentStore>> stores;
    std::map<qint64, Listener> listeners;
    qint64 nextListenerId = 1;
    int listenRefreshMs = kDefaultListenRefreshMs;

    // Reads the listened document and delivers the snapshot (or the error) to the module.
    void refresh(qint64 listenerId);
    void refreshPath(const QString &app, const QString &path);
};

// The ID token of the app's signed-in user, through the auth plug-in; none when nobody is
// signed in or the auth plug-in is not there.
QCoro::Task<std::optional<QString>> fetchIdToken(QPointer<viewhost::BinaryMessenger> messenger,
                                                 QString app, bool forceRefresh)
{
    if (!messenger)
        co_return std::nullopt;
    QVariantMap args;
    args.insert(QStringLiteral("app"), app);
    args.insert(QStringLiteral("forceRefresh"), forceRefresh);
    viewhost::MethodChannel auth(QStringLiteral("brindlecourt/firebase_auth"), messenger.data());
    try {
        const QVariant token = co_await auth.invokeMethod(QStringLiteral("getIdToken"), args);
        if (token.toString().isEmpty())
            co_return std::nullopt;
        co_return token.toString();
    } catch (const viewhost::MissingPluginException &) {
        co_return std::nullopt;
    } catch (const viewhost::PlatformException &e) {
        if (e.code() == QLatin1String("no-current-user")
            || e.code() == QLatin1String("not-initialized"))
            co_return std::nullopt;
        throw FirestoreError(QStringLiteral("unauthenticated"), e.message());
    }
}

// App names become folder names; anything but a plain set of characters is encoded.
QString folderNameOf(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "()[]"));
}

DocumentStore &FirestorePluginState::store(const QString &app)
{
    auto it = stores.find(app);
    if (it != stores.end())
        return *it->second;
    const std::shared_ptr<cloudkit::App> registered = cloudkit::App::get(app);
    if (!registered)
        throw viewhost::PlatformException(
            QStringLiteral("no-app"), QStringLiteral("No app named %1 has been initialised.").arg(app));
    const AppSettings &given = settings[app];
    DocumentStoreConfig config;
    config.projectId = registered->options().projectId;
    if (given.database)
        config.database = *given.database;
    if (given.endpoint)
        config.endpoint = *given.endpoint;
    if (given.cacheDirectory) {
        config.cacheDirectory = *given.cacheDirectory;
    } else {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        if (!data.isEmpty())
            config.cacheDirectory = data + QStringLiteral("/cloud_firestore/") + folderNameOf(app)
                                    + QLatin1Char('/') + folderNameOf(config.database);
    }
    QPointer<viewhost::BinaryMessenger> target = messenger;
    auto tokens = [target, app](bool force) { return fetchIdToken(target, app, force); };
    auto created = std::make_unique<DocumentStore>(config, transport, tokens);
    DocumentStore &result = *created;
    stores.emplace(app, std::move(created));
    return result;
}

QVariant snapshotToVariant(const DocumentSnapshot &snapshot);
QVariantList documentsToVariant(const QList<DocumentSnapshot> &documents);

QCoro::Task<void> deliver(QPointer<FirestorePluginState> state, qint64 listenerId)
{
    if (!state)
        co_return;
    const auto it = state->listeners.find(listenerId);
    if (it == state->listeners.end())
        co_return;
    const QString app = it->second.app;
    const QString path = it->second.path;
    const QString collection = it->second.collection;
    const QString orderBy = it->second.orderBy;
    const bool descending = it->second.descending;
    QVariantMap message;
    message.insert(QStringLiteral("listenerId"), listenerId);
    QString method = QStringLiteral("snapshot");
    try {
        if (collection.isEmpty()) {
            const DocumentSnapshot snapshot = co_await state->store(app).get(path);
            message.insert(QStringLiteral("documents"), QVariantList{snapshotToVariant(snapshot)});
            message.insert(QStringLiteral("fromCache"), snapshot.fromCache);
        } else {
            // (Not a conditional expression: GCC 12 mishandles co_await inside one.)
            QList<DocumentSnapshot> documents;
            if (orderBy.isEmpty())
                documents = co_await state->store(app).list(collection);
            else
                documents = co_await state->store(app).query(collection, orderBy, descending);
            message.insert(QStringLiteral("documents"), documentsToVariant(documents));
            message.insert(QStringLiteral("fromCache"), false);
            message.insert(QStringLiteral("query"), true);
        }
    } catch (const FirestoreError &error) {
        method = QStringLiteral("error");
        message.insert(QStringLiteral("code"), error.code());
        message.insert(QStringLiteral("message"), QString::fromUtf8(error.what()));
    } catch (const viewhost::PlatformException &error) {
        method = QStringLiteral("error");
        message.insert(QStringLiteral("code"), error.code());
        message.insert(QStringLiteral("message"), error.message());
    }
    // Nothing is delivered for a listener that ended while the read ran.
    if (!state || !state->listeners.count(listenerId))
        co_return;
    viewhost::MethodChannel snapshots(QString::fromLatin1(kCloudFirestoreSnapshotChannel),
                                      state->messenger);
    try {
        co_await snapshots.invokeMethod(method, message);
    } catch (...) {
        // The module not listening on the channel (any more) is no error of the plug-in.
    }
}

void FirestorePluginState::refresh(qint64 listenerId)
{
    (void)deliver(QPointer<FirestorePluginState>(this), listenerId);
}

void FirestorePluginState::refreshPath(const QString &app, const QString &path)
{
    for (const auto &[id, listener] : listeners)
        if (listener.app == app && listener.watches(path))
            refresh(id);
}

QString appOf(const viewhost::MethodCall &call)
{
    const QString app = call.argument(QStringLiteral("app")).toString();
    return app.isEmpty() ? QString::fromLatin1(cloudkit::kDefaultAppName) : app;
}

QVariant snapshotToVariant(const DocumentSnapshot &snapshot)
{
    QVariantMap map;
    map.insert(QStringLiteral("path"), snapshot.path);
    map.insert(QStringLiteral("exists"), snapshot.exists);
    map.insert(QStringLiteral("data"), snapshot.exists ? QVariant(snapshot.data) : QVariant());
    map.insert(QStringLiteral("fromCache"), snapshot.fromCache);
    return map;
}

QVariantList documentsToVariant(const QList<DocumentSnapshot> &documents)
{
    QVariantList list;
    for (const DocumentSnapshot &document : documents)
        list.append(snapshotToVariant(document));
    return list;
}

Source sourceOf(const QVariant &value)
{
    const QString text = value.toString();
    if (text.isEmpty() || text == QLatin1String("default"))
        return Source::serverThenCache;
    if (text == QLatin1String("server"))
        return Source::server;
    if (text == QLatin1String("cache"))
        return Source::cache;
    throw viewhost::PlatformException(QStringLiteral("invalid-argument"),
                                      QStringLiteral("Unknown source \"%1\".").arg(text));
}

QCoro::Task<QVariant> dispatch(FirestorePluginState *state, viewhost::MethodCall call)
{
    const QString app = appOf(call);
    const QString path = call.argument(QStringLiteral("path")).toString();
    if (call.method == QStringLiteral("configure")) {
        if (state->stores.count(app))
            throw viewhost::PlatformException(
                QStringLiteral("failed-precondition"),
                QStringLiteral("The document store of %1 is in use already.").arg(app));
        AppSettings &settings = state->settings[app];
        const QVariant endpoint = call.argument(QStringLiteral("endpoint"));
        if (!endpoint.toString().isEmpty())
            settings.endpoint = QUrl(endpoint.toString());
        const QVariant cache = call.argument(QStringLiteral("cacheDirectory"));
        if (!cache.toString().isEmpty())
            settings.cacheDirectory = cache.toString();
        const QVariant database = call.argument(QStringLiteral("database"));
        if (!database.toString().isEmpty())
            settings.database = database.toString();
        const QVariant refresh = call.argument(QStringLiteral("listenRefreshMs"));
        if (refresh.isValid() && refresh.toInt() > 0)
            state->listenRefreshMs = refresh.toInt();
        co_return QVariant();
    }
    if (call.method == QStringLiteral("get")) {
        const Source source = sourceOf(call.argument(QStringLiteral("source")));
        const DocumentSnapshot snapshot = co_await state->store(app).get(path, source);
        co_return snapshotToVariant(snapshot);
    }
    if (call.method == QStringLiteral("set")) {
        const QVariantMap data = call.argument(QStringLiteral("data")).toMap();
        const QStringList stamps =
            call.argument(QStringLiteral("serverTimestampFields")).toStringList();
        QPointer<FirestorePluginState> guard(state);
        if (call.argument(QStringLiteral("merge")).toBool())
            co_await state->store(app).merge(path, data, stamps);
        else
            co_await state->store(app).set(path, data, stamps);
        if (guard)
            guard->refreshPath(app, path);
        co_return QVariant();
    }
    if (call.method == QStringLiteral("list")) {
        const QString collection = call.argument(QStringLiteral("collection")).toString();
        const QList<DocumentSnapshot> documents = co_await state->store(app).list(collection);
        QVariantMap reply;
        reply.insert(QStringLiteral("documents"), documentsToVariant(documents));
        co_return reply;
    }
    if (call.method == QStringLiteral("query")) {
        const QString collection = call.argument(QStringLiteral("collection")).toString();
        const QString orderBy = call.argument(QStringLiteral("orderBy")).toString();
        const bool descending = call.argument(QStringLiteral("descending")).toBool();
        if (orderBy.isEmpty())
            throw viewhost::PlatformException(QStringLiteral("invalid-argument"),
                                              QStringLiteral("A query needs a field to order by."));
        const QList<DocumentSnapshot> documents =
            co_await state->store(app).query(collection, orderBy, descending);
        QVariantMap reply;
        reply.insert(QStringLiteral("documents"), documentsToVariant(documents));
        co_return reply;
    }
    if (call.method == QStringLiteral("create")) {
        const QString collection = call.argument(QStringLiteral("collection")).toString();
        const QVariantMap data = call.argument(QStringLiteral("data")).toMap();
        const QStringList stamps =
            call.argument(QStringLiteral("serverTimestampFields")).toStringList();
        QPointer<FirestorePluginState> guard(state);
        const QString created = co_await state->store(app).create(collection, data, stamps);
        if (guard)
            guard->refreshPath(app, created);
        QVariantMap reply;
        reply.insert(QStringLiteral("path"), created);
        co_return reply;
    }
    if (call.method == QStringLiteral("delete")) {
        QPointer<FirestorePluginState> guard(state);
        co_await state->store(app).remove(path);
        if (guard)
            guard->refreshPath(app, path);
        co_return QVariant();
    }
    if (call.method == QStringLiteral("listen")) {
        const QVariantMap query = call.argument(QStringLiteral("query")).toMap();
        Listener listener;
        listener.app = app;
        if (!query.isEmpty()) {
            listener.collection = query.value(QStringLiteral("collection")).toString();
            listener.orderBy = query.value(QStringLiteral("orderBy")).toString();
            listener.descending = query.value(QStringLiteral("descending")).toBool();
            cloudkit::firestore::checkedCollectionPath(listener.collection);
        } else if (path.isEmpty()) {
            throw viewhost::PlatformException(QStringLiteral("invalid-argument"),
                                              QStringLiteral("A listen names a document or a "
                                                             "query."));
        } else {
            cloudkit::firestore::checkedDocumentPath(path);
            listener.path = path;
        }
        (void)state->store(app); // "no-app" before any listener exists
        const qint64 id = state->nextListenerId++;
        listener.timer = std::make_unique<QTimer>();
        listener.timer->setInterval(state->listenRefreshMs);
        QObject::connect(listener.timer.get(), &QTimer::timeout, state,
                         [state, id] { state->refresh(id); });
        listener.timer->start();
        state->listeners.emplace(id, std::move(listener));
        // The first snapshot follows the answer, so the caller knows the id before it arrives.
        QPointer<FirestorePluginState> guard(state);
        QTimer::singleShot(0, state, [guard, id] {
            if (guard)
                guard->refresh(id);
        });
        QVariantMap reply;
        reply.insert(QStringLiteral("listenerId"), id);
        co_return reply;
    }
    if (call.method == QStringLiteral("unlisten")) {
        state->listeners.erase(call.argument(QStringLiteral("listenerId")).toLongLong());
        co_return QVariant();
    }
    throw viewhost::NotImplemented();
}

QCoro::Task<QVariant> handle(QPointer<FirestorePluginState> state, viewhost::MethodCall call)
{
    if (!state)
        throw viewhost::PlatformException(QStringLiteral("unavailable"),
                                          QStringLiteral("The engine is shutting down."));
    try {
        co_return co_await dispatch(state.data(), std::move(call));
    } catch (const FirestoreError &error) {
        throw viewhost::PlatformException(error.code(), QString::fromUtf8(error.what()));
    }
}

} // namespace

void CloudFirestorePluginCApiRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar || !registrar->messenger())
        return;
    QPointer<FirestorePluginState> state = new FirestorePluginState(registrar->messenger());
    viewhost::MethodChannel channel(QString::fromLatin1(kCloudFirestoreChannel),
                                    registrar->messenger());
    channel.setMethodCallHandler(
        [state](viewhost::MethodCall call) -> QCoro::Task<QVariant> { return handle(state, call); });
}
