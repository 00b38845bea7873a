#pragma once

#include "shell/Errors.h"

#include <cloudkit/auth/CloudUser.h>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace shell::auth {

using CloudUser = cloudkit::auth::CloudUser;

// A failure of the cloud authentication, with its code ("invalid-credential", ...).
class CloudAuthException : public shell::AppError
{
public:
    CloudAuthException(QString code, QString message)
        : AppError(std::move(message)), m_code(std::move(code))
    {
    }
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// The cloud project's authentication of the default app, through the cloud auth plug-in
// (channel "brindlecourt/firebase_auth", documented in the plug-in's header). The facade keeps
// the current user and announces every change.
class CloudAuth : public QObject
{
    Q_OBJECT
public:
    explicit CloudAuth(cloudkit::auth::IdentityConfig config, QObject *parent = nullptr);

    // Takes up the session a previous run kept; call once at start-up.
    QCoro::Task<std::optional<CloudUser>> initialize();

    // The user of the sign-in, or none when the service named nobody.
    QCoro::Task<std::optional<CloudUser>> signInWithGoogle(QString accessToken,
                                                           std::optional<QString> idToken);
    QCoro::Task<void> signOut();
    // The current user's ID token; the kit renews an expiring one by itself.
    QCoro::Task<QString> idToken(bool forceRefresh = false);

    std::optional<CloudUser> currentUser() const { return m_user; }

Q_SIGNALS:
    void authStateChanged(const std::optional<cloudkit::auth::CloudUser> &user);

private:
    QCoro::Task<QVariant> call(QString method, QVariantMap args);
    QCoro::Task<void> ensureInitialized();
    void setUser(std::optional<CloudUser> user);

    cloudkit::auth::IdentityConfig m_config;
    std::optional<CloudUser> m_user;
    bool m_initialized = false;
    bool m_stateAnnounced = false; // the first state is announced even when it is "no user"
};

// The signed-in user's display name when it is not empty, else the e-mail address when that
// is not empty, else none (also when nobody is signed in).
std::optional<QString> currentUserDisplayName(const std::optional<CloudUser> &user);

} // namespace shell::auth
