#pragma once

#include "cloudkit/auth/CloudUser.h"
#include "cloudkit/auth/SessionStore.h"

#include <http/SocketHttpTransport.h>

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace cloudkit::auth {

struct SessionTimings
{
    // An ID token this close to its expiry is renewed before it is handed out.
    std::chrono::seconds idTokenRenewBefore = std::chrono::minutes(5);
    // How long the identity service has to begin its answer.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
};

// One app's cloud session: sign-in with a Google credential at the identity service, the ID
// token renewed before it expires, the session kept across runs in a secret store, and the
// auth-state changes. Failures are AuthFailure with a code.
class AuthSession
{
public:
    using StateListener = std::function<void(const std::optional<CloudUser> &)>;

    AuthSession(IdentityConfig config, std::shared_ptr<http::SocketHttpTransport> transport,
                std::shared_ptr<SessionStore> store, SessionTimings timings = {});

    // Takes up the session a previous run kept; none when there is none or it cannot be read.
    QCoro::Task<std::optional<CloudUser>> restore();

    QCoro::Task<CloudUser> signInWithGoogle(QString accessToken, std::optional<QString> idToken);
    QCoro::Task<QString> idToken(bool forceRefresh);
    QCoro::Task<void> signOut();

    std::optional<CloudUser> currentUser() const { return m_user; }

    // Called after every change of the signed-in user.
    void setStateListener(StateListener listener) { m_listener = std::move(listener); }

private:
    struct Tokens
    {
        QString idToken;
        QString refreshToken;
        QDateTime expiresAt;
    };

    QCoro::Task<http::HttpResponse> post(http::HttpRequest request);
    QCoro::Task<void> renew(quint64 generation);
    QCoro::Task<void> persist();
    void setUser(std::optional<CloudUser> user);

    IdentityConfig m_config;
    std::shared_ptr<http::SocketHttpTransport> m_transport;
    std::shared_ptr<SessionStore> m_store;
    SessionTimings m_timings;
    std::optional<CloudUser> m_user;
    std::optional<Tokens> m_tokens;
    // Bumped by every sign-in and sign-out, so an answer that arrives after either is dropped.
    quint64 m_generation = 0;
    StateListener m_listener;
};

} // namespace cloudkit::auth
