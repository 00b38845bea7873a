#include "shell/platform/DocumentStore.h"

#include "shell/platform/Channels.h"

#include <viewhost/MethodChannel.h>

namespace shell {

namespace {
// Argument maps are built before the await (GCC 12 and braced initialisers in co_await).
QCoro::Task<QVariant> call(QString method, QVariantMap args)
{
    viewhost::MethodChannel channel(QString::fromLatin1(platform::channels::kCloudFirestore));
    co_return co_await channel.invokeMethod(std::move(method), std::move(args));
}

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

QCoro::Task<void> DocumentStore::configure(DocumentStoreSettings settings)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    if (!settings.endpoint.isEmpty())
        args.insert(QStringLiteral("endpoint"), settings.endpoint.toString());
    if (!settings.cacheDirectory.isEmpty())
        args.insert(QStringLiteral("cacheDirectory"), settings.cacheDirectory);
    co_await call(QStringLiteral("configure"), args);
}

QCoro::Task<DocumentSnapshot> DocumentStore::get(QString path, DocumentSource source)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("path"), path);
    args.insert(QStringLiteral("source"), sourceName(source));
    const QVariantMap reply = (co_await call(QStringLiteral("get"), args)).toMap();
    DocumentSnapshot snapshot;
    snapshot.path = reply.value(QStringLiteral("path")).toString();
    snapshot.exists = reply.value(QStringLiteral("exists")).toBool();
    snapshot.data = reply.value(QStringLiteral("data")).toMap();
    snapshot.fromCache = reply.value(QStringLiteral("fromCache")).toBool();
    co_return snapshot;
}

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

QCoro::Task<void> DocumentStore::remove(QString path)
{
    QVariantMap args;
    args.insert(QStringLiteral("app"), m_app);
    args.insert(QStringLiteral("path"), path);
    co_await call(QStringLiteral("delete"), args);
}

} // namespace shell
