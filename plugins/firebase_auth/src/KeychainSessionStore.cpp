#include "KeychainSessionStore.h"

namespace {
constexpr const char *kKeychain = "brindlecourt/keychain";
}

KeychainSessionStore::KeychainSessionStore(viewhost::BinaryMessenger *messenger, QString key)
    : m_messenger(messenger), m_key(std::move(key))
{
}

QCoro::Task<std::optional<QString>> KeychainSessionStore::load()
{
    viewhost::MethodChannel channel(QString::fromLatin1(kKeychain), m_messenger);
    QVariantMap args;
    args.insert(QStringLiteral("key"), m_key);
    const QVariant value = co_await channel.invokeMethod(QStringLiteral("read"), args);
    if (!value.isValid() || value.isNull())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<void> KeychainSessionStore::save(QString value)
{
    viewhost::MethodChannel channel(QString::fromLatin1(kKeychain), m_messenger);
    QVariantMap args;
    args.insert(QStringLiteral("key"), m_key);
    args.insert(QStringLiteral("value"), value);
    co_await channel.invokeMethod(QStringLiteral("write"), args);
}

QCoro::Task<void> KeychainSessionStore::clear()
{
    viewhost::MethodChannel channel(QString::fromLatin1(kKeychain), m_messenger);
    QVariantMap args;
    args.insert(QStringLiteral("key"), m_key);
    co_await channel.invokeMethod(QStringLiteral("delete"), args);
}
