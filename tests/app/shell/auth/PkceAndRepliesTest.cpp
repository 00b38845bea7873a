/*
 * Checks the helpers beneath the sign-in by direct calls, with replies built in memory.
 * checkTokenResponse takes a reply and a word for the action, and returns the parsed JSON object
 * or throws; tokensFromReply then reads the tokens and lifetime out of that object. The action
 * word ends up in the message, as in "Google token refresh failed: ...". Two kinds of failure are
 * kept apart: AuthError for a refused or unusable reply, and the nlohmann exceptions for a body
 * that is not a JSON object.
 */
#include <shell/auth/AuthErrors.h>
#include <shell/auth/AuthorisedHttpClient.h>
#include <shell/auth/OAuthTokens.h>
#include <shell/auth/Pkce.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace shell::auth;

namespace {

TEST(Pkce, TokensAre43Base64UrlCharactersAndDiffer)
{
    // The anchors make the length exact and leave no room for "=" padding or for the "+" and "/"
    // of plain base64.
    const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    const QString a = randomUrlSafeToken();
    const QString b = randomUrlSafeToken();
    EXPECT_TRUE(alphabet.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(alphabet.match(b).hasMatch()) << b.toStdString();
    EXPECT_NE(a, b);
}

TEST(Pkce, ChallengeMatchesThePublishedS256Example)
{
    // The verifier and challenge pair given as the example in RFC 7636.
    EXPECT_EQ(pkceChallengeS256(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    // The bits 11111011 11111111 split into 62, 63 and, filled up with zeros, 60, which are "-",
    // "_" and "8". This covers both characters that differ from plain base64, and the dropped
    // padding.
    EXPECT_EQ(encodeBase64Url(QByteArray("\xfb\xff", 2)), QStringLiteral("-_8"));
}

TEST(RequestTimeout, GrowsBySecondPerWhole100KiB)
{
    using std::chrono::seconds;
    // The limit is 40 s plus one second per whole 102400 bytes. 102399 bytes add nothing and
    // 102400 add one; 1048576 / 102400 is 10.24, so ten are added; 10485760 gives 102.4, so 102
    // are added. An unknown length gets the bare 40 s.
    const std::pair<std::optional<qint64>, seconds> cases[] = {
        {std::nullopt, seconds(40)}, {102399, seconds(40)},   {102400, seconds(41)},
        {1048576, seconds(50)},      {10485760, seconds(142)},
    };
    for (const auto &[length, expected] : cases)
        EXPECT_EQ(AuthorisedHttpClient::requestTimeoutFor(length), expected)
            << (length ? *length : -1);
}

// Content-Type defaults to JSON, so a test names a type only where the type or its charset
// matters.
http::HttpResponse reply(int status, QByteArray body, QByteArray contentType = "application/json")
{
    http::HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers.append({"Content-Type", contentType});
    return r;
}

TEST(CheckTokenResponse, FailureMessagesPreferDescriptionThenErrorThenBody)
{
    // The order is description, then error, then the raw body. A null counts as absent at both
    // steps, so when both are null the whole body is quoted.
    const std::pair<QByteArray, QString> cases[] = {
        {R"({"error":"invalid_grant","error_description":"Bad Request"})",
         QStringLiteral("Google token sign-in failed: Bad Request")},
        {R"({"error":"invalid_grant"})",
         QStringLiteral("Google token sign-in failed: invalid_grant")},
        // A null description counts as none.
        {R"({"error":"invalid_grant","error_description":null})",
         QStringLiteral("Google token sign-in failed: invalid_grant")},
        {R"({"error":null,"error_description":null})",
         QStringLiteral(
             "Google token sign-in failed: {\"error\":null,\"error_description\":null}")},
        {R"({"detail":"nope"})",
         QStringLiteral("Google token sign-in failed: {\"detail\":\"nope\"}")},
    };
    for (const auto &[body, message] : cases) {
        try {
            checkTokenResponse(reply(400, body), QStringLiteral("sign-in"));
            ADD_FAILURE() << "no failure for " << body.toStdString();
        } catch (const AuthError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), message);
        }
    }
}

TEST(CheckTokenResponse, NonObjectBodiesAreParseOrTypeErrors)
{
    // Parsing comes before the status is reported, so an HTML error page gives a parse error even
    // with status 502. A caller that catches only AuthError will not catch this.
    EXPECT_THROW(checkTokenResponse(reply(502, "<html>Bad gateway</html>", "text/html"),
                                    QStringLiteral("refresh")),
                 nlohmann::json::parse_error);
    // Valid JSON with a successful status still fails when its top level is an array.
    EXPECT_THROW(checkTokenResponse(reply(200, "[1,2]"), QStringLiteral("refresh")),
                 nlohmann::json::type_error);
}

TEST(CheckTokenResponse, ReplyWithoutRefreshTokenYieldsNone)
{
    // The same object serves both calls below. It does hold an id_token, so only the last argument
    // decides whether that is read.
    const auto object = checkTokenResponse(
        reply(200, R"({"access_token":"a","expires_in":3599,"id_token":"i"})"),
        QStringLiteral("refresh"));
    const OAuthTokens refreshed = tokensFromReply(object, QStringLiteral("refresh"), false);
    EXPECT_EQ(refreshed.accessToken, QStringLiteral("a"));
    EXPECT_EQ(refreshed.lifetime, std::chrono::seconds(3599));
    EXPECT_FALSE(refreshed.refreshToken);
    EXPECT_FALSE(refreshed.idToken); // never read after a refresh
    EXPECT_EQ(tokensFromReply(object, QStringLiteral("sign-in"), true).idToken, QStringLiteral("i"));
    // A reply without an access token is refused, even though its lifetime is valid.
    EXPECT_THROW(tokensFromReply(nlohmann::ordered_json::parse(R"({"expires_in":1})"),
                                 QStringLiteral("refresh"), false),
                 AuthError);
}

TEST(CheckTokenResponse, DeeplyNestedRepliesAreParseErrors)
{
    // The brackets balance, so this is well-formed JSON and only a limit on nesting can reject it.
    const QByteArray deep = "{\"access_token\":\"a\",\"x\":" + QByteArray(25'000, '[') +
                            QByteArray(25'000, ']') + "}";
    EXPECT_THROW(checkTokenResponse(reply(200, deep), QStringLiteral("refresh")),
                 nlohmann::json::parse_error);
    // A refused reply is parsed under the same limit, before its error text is looked up.
    EXPECT_THROW(checkTokenResponse(reply(400, deep), QStringLiteral("refresh")),
                 nlohmann::json::parse_error);
}

// Lifetimes are converted with range checks: past 64 bits is a broken reply, past a day is cut to
// a day, below zero to zero, and a fraction is dropped.
TEST(TokensFromReply, LifetimesOutOfRange)
{
    struct Case
    {
        const char *body;
        std::optional<long long> seconds; // none: AuthError
    };
    const long long day = std::chrono::seconds(kLongestTokenLifetime).count();
    // 18446744073709551615 is 2^64 - 1, too large for a signed 64-bit count, so it is an error.
    // 9223372036854775807 is 2^63 - 1, which just fits and is then cut to a day. 86401 is one
    // second past a day. A number given as text is not converted.
    const Case cases[] = {
        {R"({"access_token":"a","expires_in":3599.9})", 3599},
        {R"({"access_token":"a","expires_in":1e300})", std::nullopt},
        {R"({"access_token":"a","expires_in":-1e300})", std::nullopt},
        {R"({"access_token":"a","expires_in":12345678901234567890123456789012345678901234567})",
         std::nullopt},
        {R"({"access_token":"a","expires_in":18446744073709551615})", std::nullopt},
        {R"({"access_token":"a","expires_in":9223372036854775807})", day},
        {R"({"access_token":"a","expires_in":86401})", day},
        {R"({"access_token":"a","expires_in":-5})", 0},
        {R"({"access_token":"a","expires_in":"3600"})", std::nullopt},
    };
    for (const Case &c : cases) {
        // Called outside the expectations on purpose: the reply itself must be accepted, so the
        // error can only come from reading the lifetime.
        const auto object = checkTokenResponse(reply(200, c.body), QStringLiteral("refresh"));
        if (!c.seconds) {
            EXPECT_THROW(tokensFromReply(object, QStringLiteral("refresh"), false), AuthError)
                << c.body;
            continue;
        }
        // Catching here names the failing body and lets the remaining cases run.
        try {
            EXPECT_EQ(tokensFromReply(object, QStringLiteral("refresh"), false).lifetime.count(),
                      *c.seconds)
                << c.body;
        } catch (const AuthError &e) {
            ADD_FAILURE() << c.body << ": " << e.what();
        }
    }
}

TEST(CheckTokenResponse, BodyIsDecodedByItsCharset)
{
    try {
        // The byte e9 is "é" in ISO-8859-1 but is not valid UTF-8 before a quote, so the body must
        // be converted by its charset before it is parsed as JSON.
        checkTokenResponse(reply(400, "{\"error\":\"caf\xe9\"}",
                                 "application/json; charset=ISO-8859-1"),
                           QStringLiteral("refresh"));
        ADD_FAILURE() << "no failure";
    } catch (const AuthError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Google token refresh failed: caf\u00e9"));
    }
}

} // namespace
