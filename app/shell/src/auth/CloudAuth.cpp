/*
 * Speaks to the platform's Firebase Auth channel and keeps the current user as last reported by
 * it. Sign-in, sign-out and ID token requests first make sure that the channel has been
 * initialized, then go through call, which adds the app name and translates platform errors. User
 * changes pass through setUser, which stores the new state and emits authStateChanged.
 */
#include "shell/auth/CloudAuth.h"

#include "shell/platform/Channels.h"

#include <viewhost/MethodChannel.h>

namespace shell::auth {

namespace {
std::optional<CloudUser> userFrom(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const QVariantMap map = value.toMap();
    return CloudUser{map.value(QStringLiteral("uid")).toString(),
                     map.value(QStringLiteral("email")).toString(),
                     map.value(QStringLiteral("displayName")).toString()};
}

// Picks out the error codes after which the held user is no longer usable. Other codes, such as a
// network failure, leave the user signed in.
bool endsSession(const QString &code)
{
    return code == QStringLiteral("no-current-user") ||
           code == QStringLiteral("user-token-expired") ||
           code == QStringLiteral("invalid-user-token") || code == QStringLiteral("user-disabled") ||
           code == QStringLiteral("user-not-found");
}
} // namespace

CloudAuth::CloudAuth(cloudkit::auth::IdentityConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config))
{
}

// The "app" entry replaces one of the same name in args. A code that ends the session clears the
// user before the exception is thrown, so listeners hear of the sign-out before the caller sees
// the error.
QCoro::Task<QVariant> CloudAuth::call(QString method, QVariantMap args)
{
    args.insert(QStringLiteral("app"), QStringLiteral("[DEFAULT]"));
    viewhost::MethodChannel channel(QString::fromLatin1(platform::channels::kFirebaseAuth));
    try {
        co_return co_await channel.invokeMethod(std::move(method), args);
    } catch (const viewhost::PlatformException &e) {
        if (endsSession(e.code()))
            setUser(std::nullopt);
        throw CloudAuthException(e.code(), e.message());
    }
}

QCoro::Task<void> CloudAuth::ensureInitialized()
{
    if (!m_initialized)
        co_await initialize();
}

QCoro::Task<std::optional<CloudUser>> CloudAuth::initialize()
{
    QVariantMap args;
    args.insert(QStringLiteral("apiKey"), m_config.apiKey);
    args.insert(QStringLiteral("identityEndpoint"), m_config.identityEndpoint.toString());
    args.insert(QStringLiteral("secureTokenEndpoint"), m_config.secureTokenEndpoint.toString());
    const QVariant reply = co_await call(QStringLiteral("initialize"), args);
    // Set only after the reply, so a failed initialization is tried again by the next method that
    // needs it.
    m_initialized = true;
    setUser(userFrom(reply));
    const std::optional<CloudUser> user = m_user; // a copy: co_return would move the member out
    co_return user;
}

QCoro::Task<std::optional<CloudUser>> CloudAuth::signInWithGoogle(QString accessToken,
                                                                  std::optional<QString> idToken)
{
    co_await ensureInitialized();
    QVariantMap args;
    args.insert(QStringLiteral("providerId"), QStringLiteral("google.com"));
    args.insert(QStringLiteral("accessToken"), accessToken);
    // The key is sent even without an ID token, with an empty QVariant as its value.
    args.insert(QStringLiteral("idToken"), idToken ? QVariant(*idToken) : QVariant());
    const QVariant reply = co_await call(QStringLiteral("signInWithCredential"), args);
    const std::optional<CloudUser> user = userFrom(reply);
    // A reply without a user leaves the current state as it was; the caller sees nullopt and
    // decides what that means.
    if (user)
        setUser(user);
    co_return user;
}

QCoro::Task<void> CloudAuth::signOut()
{
    co_await ensureInitialized();
    co_await call(QStringLiteral("signOut"), QVariantMap());
    // Reached only if the channel call succeeded. After a failure the user stays, unless the error
    // code itself ended the session.
    setUser(std::nullopt);
}

QCoro::Task<QString> CloudAuth::idToken(bool forceRefresh)
{
    co_await ensureInitialized();
    QVariantMap args;
    args.insert(QStringLiteral("forceRefresh"), forceRefresh);
    const QVariant reply = co_await call(QStringLiteral("getIdToken"), args);
    co_return reply.toString();
}

void CloudAuth::setUser(std::optional<CloudUser> user)
{
    // Like the auth-state stream, the first state is an event too, also "nobody signed in": it is
    // logged, and clears a crash-report user left from before.
    if (m_stateAnnounced && user == m_user)
        return;
    m_stateAnnounced = true;
    // Stored before the signal, so a slot that asks for the current user gets the new one. Setting
    // the same user a second time emits nothing.
    m_user = std::move(user);
    Q_EMIT authStateChanged(m_user);
}

// Falls back from display name to email, and gives nullopt when both are empty, so the caller
// never gets an empty string.
std::optional<QString> currentUserDisplayName(const std::optional<CloudUser> &user)
{
    if (!user)
        return std::nullopt;
    if (!user->displayName.isEmpty())
        return user->displayName;
    if (!user->email.isEmpty())
        return user->email;
    return std::nullopt;
}

} // namespace shell::auth
