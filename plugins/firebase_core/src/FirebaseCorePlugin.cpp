#include "firebase_core/FirebaseCorePlugin.h"

#include <cloudkit/App.h>

namespace {

QString optionText(const QVariantMap &options, const char *key)
{
    return options.value(QString::fromLatin1(key)).toString();
}

QCoro::Task<QVariant> handle(viewhost::MethodCall call)
{
    if (call.method != QLatin1String("initializeApp"))
        throw viewhost::NotImplemented();

    QString name = call.argument(QStringLiteral("name")).toString();
    if (name.isEmpty())
        name = QString::fromLatin1(cloudkit::kDefaultAppName);
    const QVariant rawOptions = call.argument(QStringLiteral("options"));
    if (rawOptions.typeId() != QMetaType::QVariantMap)
        throw viewhost::PlatformException(QStringLiteral("invalid-argument"),
                                          QStringLiteral("initializeApp needs an options map"));
    const QVariantMap map = rawOptions.toMap();
    cloudkit::AppOptions options;
    options.apiKey = optionText(map, "apiKey");
    options.appId = optionText(map, "appId");
    options.messagingSenderId = optionText(map, "messagingSenderId");
    options.projectId = optionText(map, "projectId");
    options.authDomain = optionText(map, "authDomain");
    options.storageBucket = optionText(map, "storageBucket");

    try {
        cloudkit::App::initialize(name, options);
    } catch (const cloudkit::DuplicateAppError &) {
        throw viewhost::PlatformException(
            QStringLiteral("duplicate-app"),
            QStringLiteral("A cloud app named %1 already exists with different options.").arg(name));
    }
    QVariantMap reply;
    reply.insert(QStringLiteral("name"), name);
    co_return reply;
}

} // namespace

void FirebaseCorePluginCApiRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    viewhost::MethodChannel channel(QString::fromLatin1(kFirebaseCoreChannel), registrar->messenger());
    channel.setMethodCallHandler(handle);
}
