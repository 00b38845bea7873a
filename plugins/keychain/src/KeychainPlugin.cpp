#include "keychain/KeychainPlugin.h"

#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>
#include <qt6keychain/keychain.h>

namespace {

using QKeychain::Job;

QString keyArgument(const viewhost::MethodCall &call)
{
    const QVariant key = call.argument(QStringLiteral("key"));
    if (key.typeId() != QMetaType::QString || key.toString().isEmpty())
        throw viewhost::PlatformException(QStringLiteral("invalid-argument"),
                                          QStringLiteral("A secure-storage key must be non-empty text."));
    return key.toString();
}

// Runs the job to its end. Some back-ends finish inside start() (no store at all), so the
// result is watched from before the start.
QCoro::Task<void> run(Job &job, QString key)
{
    job.setAutoDelete(false);
    // Never keep secrets in a plain settings file when the store is missing.
    job.setInsecureFallback(false);
    job.setKey(key);
    const signalwait::SignalWait finished(&job, &Job::finished);
    job.start();
    co_await finished.emitted();
}

[[noreturn]] void fail(const Job &job)
{
    // The error text comes from the back-end and names the store, never the secret.
    switch (job.error()) {
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        throw viewhost::PlatformException(
            QStringLiteral("access-denied"),
            QStringLiteral("The system secret store refused access: ") + job.errorString());
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        throw viewhost::PlatformException(
            QStringLiteral("unavailable"),
            QStringLiteral("No system secret store is available: ") + job.errorString());
    default:
        throw viewhost::PlatformException(
            QStringLiteral("unavailable"),
            QStringLiteral("The system secret store could not be used: ") + job.errorString());
    }
}

QCoro::Task<QVariant> read(QString key)
{
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kKeychainService));
    co_await run(job, key);
    if (job.error() == QKeychain::EntryNotFound)
        co_return QVariant();
    if (job.error() != QKeychain::NoError)
        fail(job);
    co_return job.textData();
}

QCoro::Task<QVariant> write(QString key, QString value)
{
    QKeychain::WritePasswordJob job(QString::fromLatin1(kKeychainService));
    job.setTextData(value);
    co_await run(job, key);
    if (job.error() != QKeychain::NoError)
        fail(job);
    co_return QVariant();
}

QCoro::Task<QVariant> remove(QString key)
{
    QKeychain::DeletePasswordJob job(QString::fromLatin1(kKeychainService));
    co_await run(job, key);
    // Deleting what is not there is done already.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        fail(job);
    co_return QVariant();
}

QCoro::Task<QVariant> handle(viewhost::MethodCall call)
{
    if (call.method == QLatin1String("read"))
        co_return co_await read(keyArgument(call));
    if (call.method == QLatin1String("write")) {
        const QVariant value = call.argument(QStringLiteral("value"));
        if (value.typeId() != QMetaType::QString)
            throw viewhost::PlatformException(QStringLiteral("invalid-argument"),
                                              QStringLiteral("A secure-storage value must be text."));
        co_return co_await write(keyArgument(call), value.toString());
    }
    if (call.method == QLatin1String("delete"))
        co_return co_await remove(keyArgument(call));
    if (call.method == QLatin1String("containsKey")) {
        const QVariant value = co_await read(keyArgument(call));
        co_return value.isValid();
    }
    throw viewhost::NotImplemented();
}

} // namespace

void KeychainPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    viewhost::MethodChannel channel(QString::fromLatin1(kKeychainChannel), registrar->messenger());
    channel.setMethodCallHandler(handle);
}
