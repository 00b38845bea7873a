#pragma once

#include "fakes/LoopbackHttpServer.h"

#include <nlohmann/json.hpp>

#include <QSet>
#include <QStringList>

#include <optional>
#include <string>

#include <functional>

namespace fakes {

// Paths: "/v1/accounts:signInWithIdp" and "/v1/token", both with "?key=<apiKey>". One account.
class FakeIdentityService
{
public:
    explicit FakeIdentityService(QString apiKey);

    LoopbackHttpServer &http() { return m_http; }
    QUrl endpoint() const { return m_http.url(QStringLiteral("/")); }

    // Decides whether a Google access token is genuine (all non-empty tokens by default).
    std::function<bool(const QString &)> acceptGoogleToken;

    QString uid = QStringLiteral("uid-sam");
    QString email = QStringLiteral("sam@example.com");
    QString displayName = QStringLiteral("Sam Trader");
    int expiresIn = 3600;
    // When set, the lifetime both answers carry instead, as this raw JSON value ("1e300").
    std::optional<std::string> expiresInJson;

    int signInCount = 0;
    int refreshCount = 0;
    QString lastGoogleAccessToken;
    QString lastGoogleIdToken;

    bool isValidIdToken(const QString &token) const { return m_idTokens.contains(token); }
    // Refresh tokens stop working, as when the account is disabled or the session revoked.
    void revokeSessions() { m_refreshTokens.clear(); }
    // The refresh tokens that work now, and one made valid as a previous run would have left it.
    QStringList refreshTokens() const { return QStringList(m_refreshTokens.begin(), m_refreshTokens.end()); }
    void addRefreshToken(const QString &token) { m_refreshTokens.insert(token); }

private:
    FakeResponse signInWithIdp(const FakeRequest &request);
    FakeResponse refresh(const FakeRequest &request);
    QString issueIdToken();
    nlohmann::ordered_json lifetime() const;

    LoopbackHttpServer m_http;
    QString m_apiKey;
    QSet<QString> m_idTokens;
    QSet<QString> m_refreshTokens;
    int m_serial = 0;
};

} // namespace fakes
