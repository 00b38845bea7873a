#include "firebase_auth/FirebaseAuthPlugin.h"

#include "KeychainSessionStore.h"

#include <cloudkit/auth/AuthFailure.h>
#include <cloudkit/auth/AuthSession.h>

#include <http/SocketHttpTransport.h>

#include <viewhost/MethodChannel.h>

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

namespace {

using cloudkit::auth::AuthFailure;
using cloudkit::auth::AuthSession;
using cloudkit::auth::CloudUser;

// The sessions of one engine, one per app name; lives as long as the engine's messenger.
class AuthPluginState : public QObject
{
public:
    explicit AuthPluginState(viewhost::BinaryMessenger *messenger)
        : QObject(messenger), messenger(messenger),
          transport(std::make_shared<http::SocketHttpTransport>())
    {
    }

    AuthSession &session(const QString &app)
    {
        auto it = sessions.find(app);
        if (it == sessions.end())
            throw viewhost::PlatformException(
                QStringLiteral("not-initialized"),
                QStringLiteral("The authentication of app %1 is not initialised.").arg(app));
        return *it->second;
    }

    viewhost::BinaryMessenger *messenger;
    std::shared_ptr<http::SocketHttpTransport> transport;
    std::map<QString, std::unique_ptr<AuthSession>> sessions;
};

QVariant userToVariant(const std::optional<CloudUser> &user)
{
    if (!user)
        return QVariant();
    QVariantMap map;
    map.insert(QStringLiteral("uid"), user->uid);
    map.insert(QStringLiteral("email"), user->email);
    map.insert(QStringLiteral("displayName"), user->displayName);
    return map;
}

QString appOf(const viewhost::MethodCall &call)
{
    const QString app = call.argument(QStringLiteral("app")).toString();
    return app.isEmpty() ? QStringLiteral("[DEFAULT]") : app;
}

QCoro::Task<QVariant> dispatch(AuthPluginState *state, viewhost::MethodCall call)
{
    const QString app = appOf(call);
    if (call.method == QStringLiteral("initialize")) {
        if (state->sessions.count(app))
            co_return userToVariant(state->sessions.at(app)->currentUser());
        cloudkit::auth::IdentityConfig config;
        config.apiKey = call.argument(QStringLiteral("apiKey")).toString();
        config.identityEndpoint = QUrl(call.argument(QStringLiteral("identityEndpoint")).toString());
        config.secureTokenEndpoint =
            QUrl(call.argument(QStringLiteral("secureTokenEndpoint")).toString());
        auto store = std::make_shared<KeychainSessionStore>(
            state->messenger, QStringLiteral("cloud_auth_session_") + app);
        auto session = std::make_unique<AuthSession>(config, state->transport, store);
        AuthSession *raw = session.get();
        state->sessions.emplace(app, std::move(session));
        co_return userToVariant(co_await raw->restore());
    }
    if (call.method == QStringLiteral("signInWithCredential")) {
        const QString provider = call.argument(QStringLiteral("providerId")).toString();
        if (provider != QStringLiteral("google.com"))
            throw viewhost::PlatformException(QStringLiteral("invalid-credential"),
                                              QStringLiteral("Only Google credentials are taken."));
        const QString accessToken = call.argument(QStringLiteral("accessToken")).toString();
        const QVariant id = call.argument(QStringLiteral("idToken"));
        std::optional<QString> idToken;
        if (id.isValid() && !id.isNull())
            idToken = id.toString();
        const CloudUser user = co_await state->session(app).signInWithGoogle(accessToken, idToken);
        co_return userToVariant(user);
    }
    if (call.method == QStringLiteral("currentUser"))
        co_return userToVariant(state->session(app).currentUser());
    if (call.method == QStringLiteral("getIdToken")) {
        const bool force = call.argument(QStringLiteral("forceRefresh")).toBool();
        co_return QVariant(co_await state->session(app).idToken(force));
    }
    if (call.method == QStringLiteral("signOut")) {
        co_await state->session(app).signOut();
        co_return QVariant();
    }
    throw viewhost::NotImplemented();
}

QCoro::Task<QVariant> handle(QPointer<AuthPluginState> state, viewhost::MethodCall call)
{
    if (!state)
        throw viewhost::PlatformException(QStringLiteral("unavailable"),
                                          QStringLiteral("The engine is shutting down."));
    try {
        co_return co_await dispatch(state.data(), std::move(call));
    } catch (const AuthFailure &failure) {
        throw viewhost::PlatformException(failure.code(), QString::fromUtf8(failure.what()));
    }
}

} // namespace

void FirebaseAuthPluginCApiRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar || !registrar->messenger())
        return;
    QPointer<AuthPluginState> state = new AuthPluginState(registrar->messenger());
    viewhost::MethodChannel channel(QString::fromLatin1(kFirebaseAuthChannel), registrar->messenger());
    channel.setMethodCallHandler(
        [state](viewhost::MethodCall call) -> QCoro::Task<QVariant> { return handle(state, call); });
}
