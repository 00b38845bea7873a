#pragma once

#include <http/HttpTransport.h>

#include <nlohmann/json.hpp>

#include <QString>

#include <chrono>
#include <optional>

namespace shell::auth {

// What one exchange at Google's token endpoint gives back.
struct OAuthTokens
{
    QString accessToken;
    std::chrono::seconds lifetime{0};
    std::optional<QString> refreshToken;
    std::optional<QString> idToken; // the code exchange only
};

// The reply check shared by the code exchange and the refresh: the reply's JSON object on 200,
// otherwise AuthError "Google token <step> failed: <message>". A body that is not a JSON object
// throws the parse or type error itself.
nlohmann::ordered_json checkTokenResponse(const http::HttpResponse &response, const QString &step);

// The longest a token is held; a reply claiming more is cut to it.
inline constexpr std::chrono::hours kLongestTokenLifetime{24};

// The tokens of a checked reply; the ID token is read only when withIdToken. A lifetime that
// is not a number, or does not fit 64 bits, is an AuthError.
OAuthTokens tokensFromReply(const nlohmann::ordered_json &reply, const QString &step,
                            bool withIdToken);

} // namespace shell::auth
