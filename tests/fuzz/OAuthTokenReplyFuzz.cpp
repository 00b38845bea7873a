// A reply of Google's token endpoint (or of whatever answers in its place). The first byte picks
// the status (200 or 400) and whether a charset is named. The reply check and the token reading
// give tokens or their documented errors; a lifetime is never negative or past the longest.
#include "FuzzText.h"

#include <shell/auth/AuthErrors.h>
#include <shell/auth/OAuthTokens.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace shell::auth;
    if (size == 0)
        return 0;
    http::HttpResponse response;
    response.status = (data[0] & 1) ? 400 : 200;
    const QByteArray type = (data[0] & 2) ? "application/json; charset=ISO-8859-1"
                                          : "application/json";
    response.headers.append(qMakePair(QByteArray("Content-Type"), type));
    response.body = fuzz::bytesOf(data + 1, size - 1);
    try {
        const nlohmann::ordered_json reply = checkTokenResponse(response, QStringLiteral("refresh"));
        const OAuthTokens tokens = tokensFromReply(reply, QStringLiteral("refresh"), data[0] & 4);
        if (tokens.lifetime.count() < 0 || tokens.lifetime > kLongestTokenLifetime)
            std::abort();
    } catch (const AuthError &) {
    } catch (const nlohmann::ordered_json::exception &) {
    }
    return 0;
}
