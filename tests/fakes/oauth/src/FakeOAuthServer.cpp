/*
 * Plays an OAuth authorization server over loopback HTTP: a consent page that redirects straight
 * back, and a token endpoint that trades a code, and later refresh tokens, for access tokens. The
 * consent step files each code with its PKCE challenge and redirect URI, and the token step looks
 * it up there, so an exchange needs an earlier consent on the same object. Both steps record what
 * they received before checking it, so a test can inspect a refused request too.
 */
#include "fakes/FakeOAuthServer.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>

namespace fakes {

namespace {
// The first field of that name wins when a name is repeated. A missing field reads as a null
// string, which Qt compares equal to an empty one.
QString field(const QList<QPair<QString, QString>> &fields, const QString &name)
{
    for (const auto &[k, v] : fields)
        if (k == name)
            return v;
    return {};
}

FakeResponse tokenError(const char *error, const char *description)
{
    nlohmann::ordered_json body = {{"error", error}, {"error_description", description}};
    return FakeResponse::json(400, QByteArray::fromStdString(body.dump()));
}
} // namespace

FakeOAuthServer::FakeOAuthServer(QString clientId, QString clientSecret)
    : m_clientId(std::move(clientId)), m_clientSecret(std::move(clientSecret))
{
    // The path and the method must both match: a GET on "/token" is answered 404, not 405. The
    // lambda keeps this object's address, so the object must stay where it was built.
    m_http.setHandler([this](const FakeRequest &request) {
        if (request.path() == QStringLiteral("/o/oauth2/v2/auth") && request.method == "GET")
            return consent(request);
        if (request.path() == QStringLiteral("/token") && request.method == "POST")
            return token(request);
        return FakeResponse::json(404, R"({"error":"not_found"})");
    });
}

QByteArray FakeOAuthServer::issueAccessToken()
{
    // Codes, access tokens and refresh tokens draw on the same counter. On a new server a granted
    // consent gives "4/fake-code-1", its exchange "ya29.fake-access-2" and then
    // "1//fake-refresh-3". Earlier access tokens stay valid, since nothing here removes them and
    // expiresIn is only reported.
    m_lastAccessToken = QStringLiteral("ya29.fake-access-%1").arg(++m_serial);
    m_accessTokens.insert(m_lastAccessToken);
    return m_lastAccessToken.toUtf8();
}

FakeResponse FakeOAuthServer::consent(const FakeRequest &request)
{
    const QUrlQuery query = request.query();
    lastConsentQuery.clear();
    for (const auto &[k, v] : query.queryItems(QUrl::FullyDecoded))
        lastConsentQuery.append({k, v});
    // A request that fails here gets a plain 400 and no redirect, so nothing reaches the redirect
    // URI.
    if (query.queryItemValue(QStringLiteral("client_id")) != m_clientId ||
        query.queryItemValue(QStringLiteral("response_type")) != QStringLiteral("code") ||
        query.queryItemValue(QStringLiteral("code_challenge_method")) != QStringLiteral("S256"))
        return FakeResponse::json(400, R"({"error":"invalid_request"})");

    const QString redirectUri = query.queryItemValue(QStringLiteral("redirect_uri"),
                                                     QUrl::FullyDecoded);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    QUrl back(redirectUri);
    QUrlQuery reply;
    switch (consentOutcome) {
    case ConsentOutcome::Grant:
    // WrongState stores a working code just as Grant does. Only the state differs, so the client's
    // own state check is what has to stop the login.
    case ConsentOutcome::WrongState: {
        const QString code = QStringLiteral("4/fake-code-%1").arg(++m_serial);
        m_codes.insert(code, {query.queryItemValue(QStringLiteral("code_challenge")), redirectUri});
        // Encoded first because QUrlQuery takes items in encoded form: "4/fake-code-1" goes out as
        // "4%2Ffake-code-1".
        reply.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
        reply.addQueryItem(QStringLiteral("state"), consentOutcome == ConsentOutcome::Grant
                                                        ? state
                                                        : QStringLiteral("forged-state"));
        break;
    }
    case ConsentOutcome::Deny:
        reply.addQueryItem(QStringLiteral("error"),
                           QString::fromLatin1(QUrl::toPercentEncoding(denyError)));
        reply.addQueryItem(QStringLiteral("state"), state);
        break;
    case ConsentOutcome::NoCode:
        reply.addQueryItem(QStringLiteral("state"), state);
        break;
    case ConsentOutcome::NoParameters:
        break;
    }
    // Replaces any query the redirect URI already had.
    back.setQuery(reply);
    return FakeResponse::redirect(back);
}

FakeResponse FakeOAuthServer::token(const FakeRequest &request)
{
    lastTokenForm = request.form();
    if (field(lastTokenForm, QStringLiteral("client_id")) != m_clientId ||
        field(lastTokenForm, QStringLiteral("client_secret")) != m_clientSecret)
        return tokenError("invalid_client", "The OAuth client was not found.");

    const QString grant = field(lastTokenForm, QStringLiteral("grant_type"));
    nlohmann::ordered_json body;
    if (grant == QStringLiteral("authorization_code")) {
        // Counted before the code is looked up, so failed exchanges count too, but requests with
        // wrong client credentials do not.
        ++exchangeCount;
        const QString code = field(lastTokenForm, QStringLiteral("code"));
        const auto issued = m_codes.find(code);
        if (issued == m_codes.end())
            return tokenError("invalid_grant", "Malformed auth code.");
        // Repeats the S256 computation on the verifier: the 32 bytes of SHA-256 make 43 base64url
        // characters once the one trailing "=" is left off. Padding or the plain base64 alphabet
        // would break the match with the stored challenge.
        const QByteArray verifier = field(lastTokenForm, QStringLiteral("code_verifier")).toUtf8();
        const QString challenge = QString::fromLatin1(
            QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        // Worked out before the erase, which invalidates the iterator. The code is spent even when
        // this check fails, so a retry with the right verifier needs a new consent.
        const bool ok = challenge == issued->first &&
                        field(lastTokenForm, QStringLiteral("redirect_uri")) == issued->second;
        m_codes.erase(issued); // a code is good once
        if (!ok)
            return tokenError("invalid_grant", "Bad Request");
        body["access_token"] = issueAccessToken().toStdString();
        body["expires_in"] = expiresIn;
        if (issueRefreshTokenOnExchange) {
            const QString refresh = QStringLiteral("1//fake-refresh-%1").arg(++m_serial);
            m_refreshTokens.insert(refresh);
            body["refresh_token"] = refresh.toStdString();
        }
        body["scope"] = "openid email profile https://www.googleapis.com/auth/drive.file";
        body["token_type"] = "Bearer";
        body["id_token"] = "fake-google-id-token";
    } else if (grant == QStringLiteral("refresh_token")) {
        ++refreshCount;
        const QString refresh = field(lastTokenForm, QStringLiteral("refresh_token"));
        // Tokens that were revoked, rotated out or never issued all end here with the same error.
        if (!m_refreshTokens.contains(refresh))
            return tokenError("invalid_grant", "Token has been expired or revoked.");
        body["access_token"] = issueAccessToken().toStdString();
        body["expires_in"] = expiresIn;
        // Without rotation the reply has no refresh_token and the client must keep the old one.
        // With it the old token stops working at once, so a client that does not save the new one
        // fails at its next refresh.
        if (rotateRefreshTokenOnRefresh) {
            const QString rotated = QStringLiteral("1//fake-refresh-%1").arg(++m_serial);
            m_refreshTokens.remove(refresh);
            m_refreshTokens.insert(rotated);
            body["refresh_token"] = rotated.toStdString();
        }
        body["token_type"] = "Bearer";
    } else {
        return tokenError("unsupported_grant_type", "Invalid grant_type.");
    }
    return FakeResponse::json(200, QByteArray::fromStdString(body.dump()));
}

} // namespace fakes
