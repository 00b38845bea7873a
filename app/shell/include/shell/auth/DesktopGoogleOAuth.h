#pragma once

#include "shell/AuthConfig.h"
#include "shell/auth/OAuthTokens.h"

#include <http/HttpTransport.h>

#include <QCoro/QCoroTask>
#include <QStringList>

#include <chrono>
#include <memory>

namespace shell::auth {

struct SignInTimings
{
    // How long the browser has to come back to the loopback listener.
    std::chrono::milliseconds redirectWait = std::chrono::seconds(300);
};

// Google's OAuth 2.0 flow for installed applications: consent in the system browser, the code
// on a loopback listener, the exchange with a PKCE (S256) verifier, and the refresh-token grant.
// Holds nothing between calls.
class DesktopGoogleOAuth
{
public:
    DesktopGoogleOAuth(OAuthClientConfig config, std::shared_ptr<http::HttpTransport> transport,
                       SignInTimings timings = {});

    QCoro::Task<OAuthTokens> signIn(QStringList scopes);
    QCoro::Task<OAuthTokens> refresh(QString refreshToken);

    // The consent page's URL, its query in the order Google documents.
    QUrl authorizationUrl(const QString &redirectUri, const QStringList &scopes,
                          const QString &challenge, const QString &state) const;

private:
    QCoro::Task<OAuthTokens> exchangeCode(QString code, QString verifier, QString redirectUri);

    OAuthClientConfig m_config;
    std::shared_ptr<http::HttpTransport> m_transport;
    SignInTimings m_timings;
};

// Encodes name=value pairs in the given order as an application/x-www-form-urlencoded body.
QByteArray formEncode(const QList<QPair<QString, QString>> &fields);

} // namespace shell::auth
