#pragma once

#include <cloudkit/auth/SessionStore.h>

#include <viewhost/MethodChannel.h>

#include <QPointer>

// Keeps a cloud session in the secure store through the keychain plug-in's channel.
class KeychainSessionStore : public cloudkit::auth::SessionStore
{
public:
    KeychainSessionStore(viewhost::BinaryMessenger *messenger, QString key);

    QCoro::Task<std::optional<QString>> load() override;
    QCoro::Task<void> save(QString value) override;
    QCoro::Task<void> clear() override;

private:
    QPointer<viewhost::BinaryMessenger> m_messenger;
    QString m_key;
};
