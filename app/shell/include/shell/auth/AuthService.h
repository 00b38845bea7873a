#pragma once

#include "shell/auth/CloudAuth.h"
#include "shell/auth/DesktopGoogleOAuth.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace shell::auth {

struct AuthTimings
{
    // The longest a silent token refresh may take.
    std::chrono::milliseconds refreshBound = std::chrono::seconds(25);
};

// Who the crash reports are about.
struct CrashReportUser
{
    QString id;
    QString email;
};

// The signed-in user's Google credentials on the desktop: the interactive sign-in, the cached
// access token (handed out while it has more than 60 s to live), one silent refresh at a time
// shared by every caller, the refresh token in the secure store, the cloud sign-in with the
// Google credential, and sign-out.
//
// Every sign-in and sign-out starts a new generation; a refresh or sign-in that ends in an older
// generation keeps none of its tokens, so a late answer can never sign a signed-out user back in.
class AuthService : public QObject
{
    Q_OBJECT
public:
    AuthService(std::shared_ptr<DesktopGoogleOAuth> oauth, CloudAuth *cloudAuth,
                AuthTimings timings = {}, QObject *parent = nullptr);
    ~AuthService() override;

    static QStringList googleSignInScopes();

    // A Google access token valid for at least 60 more seconds.
    QCoro::Task<QString> getAccessToken();
    QCoro::Task<void> signIn();
    QCoro::Task<void> signOut();

    void setCachedToken(std::optional<QString> token, std::optional<QDateTime> expiry);

    CloudAuth *cloudAuth() const { return m_cloud; }
    std::optional<CloudUser> currentUser() const { return m_cloud->currentUser(); }

    // Receives the crash-report user at every auth-state change (none when signed out).
    void setCrashReportUserSink(std::function<void(std::optional<CrashReportUser>)> sink);

Q_SIGNALS:
    // One event per change of the cloud project's signed-in user.
    void authStateChanged(const std::optional<cloudkit::auth::CloudUser> &user);

private:
    struct InFlight
    {
        QFuture<QString> result;
        quint64 generation = 0;
        quint64 serial = 0;
    };

    QCoro::Task<void> runRefresh(quint64 generation, quint64 serial,
                                 std::shared_ptr<QPromise<QString>> promise);
    QCoro::Task<QString> refreshAccessToken(quint64 generation);
    QCoro::Task<void> signInWithGoogle(quint64 generation);
    QCoro::Task<CloudUser> signInToCloud(QString accessToken, std::optional<QString> idToken);
    void onAuthStateChanged(const std::optional<CloudUser> &user);

    std::shared_ptr<DesktopGoogleOAuth> m_oauth;
    CloudAuth *m_cloud;
    AuthTimings m_timings;
    std::optional<QString> m_cachedToken;
    std::optional<QDateTime> m_cachedExpiry;
    std::optional<InFlight> m_inFlight;
    quint64 m_generation = 0;
    quint64 m_signOutGeneration = 0;
    quint64 m_refreshSerial = 0;
    std::function<void(std::optional<CrashReportUser>)> m_crashUserSink;
    std::shared_ptr<bool> m_alive;
};

// The user's e-mail address, when the account has one.
std::optional<QString> cloudUserEmail(const CloudUser &user);

} // namespace shell::auth
