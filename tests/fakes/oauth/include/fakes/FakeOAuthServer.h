#pragma once

#include "fakes/LoopbackHttpServer.h"

#include <QSet>
#include <QStringList>
#include <QString>

#include <optional>

namespace fakes {

// Paths: "/o/oauth2/v2/auth" (consent) and "/token".
class FakeOAuthServer
{
public:
    // What the consent page sends back to the redirect URI.
    enum class ConsentOutcome { Grant, Deny, WrongState, NoCode, NoParameters };

    FakeOAuthServer(QString clientId, QString clientSecret);

    LoopbackHttpServer &http() { return m_http; }
    QUrl authorizationEndpoint() const { return m_http.url(QStringLiteral("/o/oauth2/v2/auth")); }
    QUrl tokenEndpoint() const { return m_http.url(QStringLiteral("/token")); }

    ConsentOutcome consentOutcome = ConsentOutcome::Grant;
    QString denyError = QStringLiteral("access_denied");
    bool issueRefreshTokenOnExchange = true;
    bool rotateRefreshTokenOnRefresh = false;
    int expiresIn = 3599;

    // The last consent request's query, in the order sent.
    QList<QPair<QString, QString>> lastConsentQuery;
    // The form fields of the last token request, in the order sent.
    QList<QPair<QString, QString>> lastTokenForm;
    int exchangeCount = 0;
    int refreshCount = 0;

    QString lastAccessToken() const { return m_lastAccessToken; }
    bool isValidAccessToken(const QString &token) const { return m_accessTokens.contains(token); }
    // Makes a refresh token valid, as a previous run would have left it.
    void addRefreshToken(const QString &token) { m_refreshTokens.insert(token); }
    void revokeRefreshTokens() { m_refreshTokens.clear(); }
    // The refresh tokens that work now (to be given to addRefreshToken in a later run).
    QStringList refreshTokens() const { return QStringList(m_refreshTokens.begin(), m_refreshTokens.end()); }

private:
    FakeResponse consent(const FakeRequest &request);
    FakeResponse token(const FakeRequest &request);
    QByteArray issueAccessToken();

    LoopbackHttpServer m_http;
    QString m_clientId;
    QString m_clientSecret;
    // code -> (challenge, redirect URI)
    QHash<QString, QPair<QString, QString>> m_codes;
    QSet<QString> m_refreshTokens;
    QSet<QString> m_accessTokens;
    QString m_lastAccessToken;
    int m_serial = 0;
};

} // namespace fakes
