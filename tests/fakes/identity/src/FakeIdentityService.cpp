#include "fakes/FakeIdentityService.h"

#include <nlohmann/json.hpp>

namespace fakes {

namespace {
FakeResponse serviceError(int status, const std::string &message)
{
    nlohmann::ordered_json body = {{"error", {{"code", status}, {"message", message}}}};
    return FakeResponse::json(status, QByteArray::fromStdString(body.dump()));
}
} // namespace

FakeIdentityService::FakeIdentityService(QString apiKey) : m_apiKey(std::move(apiKey))
{
    acceptGoogleToken = [](const QString &token) { return !token.isEmpty(); };
    m_http.setHandler([this](const FakeRequest &request) {
        if (request.query().queryItemValue(QStringLiteral("key")) != m_apiKey)
            return serviceError(400, "API key not valid. Please pass a valid API key.");
        if (request.method == "POST" && request.path() == QStringLiteral("/v1/accounts:signInWithIdp"))
            return signInWithIdp(request);
        if (request.method == "POST" && request.path() == QStringLiteral("/v1/token"))
            return refresh(request);
        return serviceError(404, "NOT_FOUND");
    });
}

nlohmann::ordered_json FakeIdentityService::lifetime() const
{
    // The service writes the lifetime as decimal text.
    return expiresInJson ? nlohmann::ordered_json::parse(*expiresInJson)
                         : nlohmann::ordered_json(std::to_string(expiresIn));
}

QString FakeIdentityService::issueIdToken()
{
    const QString token = QStringLiteral("cloud-id-%1").arg(++m_serial);
    m_idTokens.insert(token);
    return token;
}

FakeResponse FakeIdentityService::signInWithIdp(const FakeRequest &request)
{
    ++signInCount;
    const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
    if (!body.is_object() || !body.contains("postBody") || !body["postBody"].is_string() ||
        body.value("returnSecureToken", false) != true)
        return serviceError(400, "INVALID_REQUEST");
    const QUrlQuery post(QString::fromStdString(body["postBody"].get<std::string>()));
    lastGoogleAccessToken = post.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    lastGoogleIdToken = post.queryItemValue(QStringLiteral("id_token"), QUrl::FullyDecoded);
    if (post.queryItemValue(QStringLiteral("providerId")) != QStringLiteral("google.com") ||
        !acceptGoogleToken(lastGoogleAccessToken))
        return serviceError(400, "INVALID_IDP_RESPONSE : The supplied auth credential is invalid.");
    const QString refreshToken = QStringLiteral("cloud-refresh-%1").arg(++m_serial);
    m_refreshTokens.insert(refreshToken);
    nlohmann::ordered_json reply = {{"kind", "identitytoolkit#VerifyAssertionResponse"},
                                    {"providerId", "google.com"},
                                    {"localId", uid.toStdString()},
                                    {"email", email.toStdString()},
                                    {"displayName", displayName.toStdString()},
                                    {"idToken", issueIdToken().toStdString()},
                                    {"refreshToken", refreshToken.toStdString()},
                                    {"expiresIn", lifetime()}};
    return FakeResponse::json(200, QByteArray::fromStdString(reply.dump()));
}

FakeResponse FakeIdentityService::refresh(const FakeRequest &request)
{
    ++refreshCount;
    QString grant;
    QString refreshToken;
    for (const auto &[k, v] : request.form()) {
        if (k == QStringLiteral("grant_type"))
            grant = v;
        else if (k == QStringLiteral("refresh_token"))
            refreshToken = v;
    }
    if (grant != QStringLiteral("refresh_token"))
        return serviceError(400, "INVALID_GRANT_TYPE");
    if (!m_refreshTokens.contains(refreshToken))
        return serviceError(400, "TOKEN_EXPIRED");
    nlohmann::ordered_json reply = {{"access_token", "unused"},
                                    {"expires_in", lifetime()},
                                    {"token_type", "Bearer"},
                                    {"refresh_token", refreshToken.toStdString()},
                                    {"id_token", issueIdToken().toStdString()},
                                    {"user_id", uid.toStdString()}};
    return FakeResponse::json(200, QByteArray::fromStdString(reply.dump()));
}

} // namespace fakes
