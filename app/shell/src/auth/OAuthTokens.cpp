#include "shell/auth/OAuthTokens.h"

#include "shell/auth/AuthErrors.h"
#include "shell/auth/JsonReply.h"

#include <safejson/SafeJson.h>

#include <algorithm>
#include <cmath>

namespace shell::auth {

nlohmann::ordered_json checkTokenResponse(const http::HttpResponse &response, const QString &step)
{
    nlohmann::ordered_json reply = parseJsonObject(response);
    if (response.status == 200)
        return reply;
    // A key holding JSON null is as good as absent: the message never reads "… failed: null".
    const auto present = [&reply](const char *key) {
        return reply.contains(key) && !reply[key].is_null();
    };
    QString message;
    if (present("error_description"))
        message = jsonText(reply["error_description"]);
    else if (present("error"))
        message = jsonText(reply["error"]);
    else
        message = decodeResponseText(response);
    throw AuthError(QStringLiteral("Google token %1 failed: %2").arg(step, message));
}

namespace {
std::optional<QString> optionalText(const nlohmann::ordered_json &reply, const char *key,
                                    const QString &step)
{
    if (!reply.contains(key) || reply[key].is_null())
        return std::nullopt;
    if (!reply[key].is_string())
        throw AuthError(QStringLiteral("Google token %1 reply has a malformed \"%2\".")
                            .arg(step, QLatin1String(key)));
    return QString::fromStdString(reply[key].get<std::string>());
}
} // namespace

OAuthTokens tokensFromReply(const nlohmann::ordered_json &reply, const QString &step,
                            bool withIdToken)
{
    OAuthTokens tokens;
    const std::optional<QString> access = optionalText(reply, "access_token", step);
    if (!access)
        throw AuthError(
            QStringLiteral("Google token %1 reply has no \"access_token\".").arg(step));
    tokens.accessToken = *access;
    if (!reply.contains("expires_in") || !reply["expires_in"].is_number())
        throw AuthError(QStringLiteral("Google token %1 reply has no \"expires_in\".").arg(step));
    // Google answers whole seconds; a fraction is dropped so the token is never held too long.
    // A number past 64 bits is a broken reply; a lifetime past a day is cut to one (holding a
    // token for less than it lasts only refreshes it earlier, and its expiry time cannot
    // overflow).
    const nlohmann::ordered_json &expiresIn = reply["expires_in"];
    const std::optional<std::int64_t> seconds =
        expiresIn.is_number_float() ? safejson::integerOf(std::floor(expiresIn.get<double>()))
                                    : safejson::integerOf(expiresIn);
    if (!seconds)
        throw AuthError(
            QStringLiteral("Google token %1 reply has a malformed \"expires_in\".").arg(step));
    tokens.lifetime = std::chrono::seconds(std::clamp<std::int64_t>(
        *seconds, 0, std::chrono::seconds(kLongestTokenLifetime).count()));
    tokens.refreshToken = optionalText(reply, "refresh_token", step);
    if (withIdToken)
        tokens.idToken = optionalText(reply, "id_token", step);
    return tokens;
}

} // namespace shell::auth
