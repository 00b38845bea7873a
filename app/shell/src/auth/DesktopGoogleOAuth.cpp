/*
 * Obtains Google OAuth tokens for a desktop program, either through the system browser or from a
 * refresh token. signIn listens on a loopback port, opens the consent page, checks the redirect
 * that comes back and trades its code for tokens through exchangeCode. refresh posts to the same
 * token endpoint without any browser. Nothing is stored here: the tokens go to the caller, who
 * also has to put a limit on how long a refresh may take.
 */
#include "shell/auth/DesktopGoogleOAuth.h"

#include "shell/DiagnosticsLog.h"
#include "shell/auth/AuthErrors.h"
#include "shell/auth/ExternalUrl.h"
#include "shell/auth/LoopbackRedirectListener.h"
#include "shell/auth/Pkce.h"

#include <QUrlQuery>

namespace shell::auth {

namespace {
void log(const QString &line)
{
    DiagnosticsLog::instance().append(line);
}

QByteArray pageSignedIn()
{
    return QByteArrayLiteral(
        "<html><body>Signed in \xE2\x80\x94 you can close this tab and return to the app."
        "</body></html>");
}

// The reason can be text taken from the redirect's query, so it is escaped and shows up as plain
// text in the page.
QByteArray pageFailed(const QString &reason)
{
    return "<html><body>Sign-in failed: " + reason.toHtmlEscaped().toUtf8() +
           " \xE2\x80\x94 you can close this tab and return to the app.</body></html>";
}

// Keeps a missing key apart from an empty value: nullopt for the first, an empty string for the
// second. signIn relies on this, since an "error" key counts as a failure even without a value.
std::optional<QString> queryValue(const QUrlQuery &query, const QString &key)
{
    if (!query.hasQueryItem(key))
        return std::nullopt;
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

// Compares without an early exit, so the time taken says nothing about how much matched.
bool sameSecret(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    // Collects every differing bit, and a bit once set stays set. For 'a' (0x61) against 'b'
    // (0x62) the XOR is 0x03, so the result is false whatever the later bytes hold.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff == 0;
}

// The body must already be form-encoded, as formEncode returns it; it is sent unchanged.
http::HttpRequest formPost(const QUrl &url, const QByteArray &body)
{
    http::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.setHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    request.setHeader("Accept", "application/json");
    request.body = body;
    return request;
}
} // namespace

// Encodes names and values separately, so that only the separators added here act as separators.
// The fields scope "a b" and state "x&y" become "scope=a%20b&state=x%26y". The order of the fields
// is kept, and an empty list gives an empty body.
QByteArray formEncode(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

DesktopGoogleOAuth::DesktopGoogleOAuth(OAuthClientConfig config,
                                       std::shared_ptr<http::HttpTransport> transport,
                                       SignInTimings timings)
    : m_config(std::move(config)), m_transport(std::move(transport)), m_timings(timings)
{
}

QUrl DesktopGoogleOAuth::authorizationUrl(const QString &redirectUri, const QStringList &scopes,
                                          const QString &challenge, const QString &state) const
{
    QList<QPair<QString, QString>> params;
    params.append({QStringLiteral("client_id"), m_config.clientId});
    params.append({QStringLiteral("redirect_uri"), redirectUri});
    params.append({QStringLiteral("response_type"), QStringLiteral("code")});
    params.append({QStringLiteral("scope"), scopes.join(QLatin1Char(' '))});
    params.append({QStringLiteral("code_challenge"), challenge});
    params.append({QStringLiteral("code_challenge_method"), QStringLiteral("S256")});
    // Offline access asks Google for a refresh token as well. "consent" in the prompt makes it
    // issue one again for an account that has already granted access, and "select_account" lets
    // the user choose another account.
    params.append({QStringLiteral("access_type"), QStringLiteral("offline")});
    params.append({QStringLiteral("prompt"), QStringLiteral("select_account consent")});
    params.append({QStringLiteral("state"), state});
    QUrl url = m_config.authorizationEndpoint;
    // The query is already percent-encoded and pure ASCII, so the Latin-1 conversion loses
    // nothing. It replaces any query the configured endpoint had.
    url.setQuery(QString::fromLatin1(formEncode(params)), QUrl::StrictMode);
    return url;
}

SignInNotConfiguredError::SignInNotConfiguredError()
    : StateError(QStringLiteral(
          "This build has no Google sign-in client configured, so it cannot sign in. Build it "
          "with your own OAuth desktop client: make build CMAKE_FLAGS=\"-DBRINDLE_OAUTH_CLIENT_ID="
          "<client id> -DBRINDLE_OAUTH_CLIENT_SECRET=<client secret>\" (see “Using your own "
          "Google account” in the README). The demo works without one."))
{
}

QCoro::Task<OAuthTokens> DesktopGoogleOAuth::signIn(QStringList scopes)
{
    // Without a client id Google can only answer with an error page, and the listener would wait
    // for a redirect that never comes: fail before opening either.
    if (m_config.clientId.trimmed().isEmpty()) {
        log(QStringLiteral("Auth: no OAuth client id in this build — sign-in not attempted"));
        throw SignInNotConfiguredError();
    }

    // The verifier stays in this process until the code exchange; only its hash goes through the
    // browser. A code picked up by another program is therefore of no use without it.
    const QString verifier = randomUrlSafeToken();
    const QString challenge = pkceChallengeS256(verifier);
    // Ties the redirect to this attempt: it goes out with the consent URL and must come back
    // unchanged.
    const QString state = randomUrlSafeToken();

    LoopbackRedirectListener listener;
    // Must come before redirectUri(), because the port is known only once the server listens, and
    // before the browser opens, so that a quick redirect finds it ready.
    listener.listen();
    const QString redirectUri = listener.redirectUri();
    log(QStringLiteral("Auth: Windows — listening on %1 for the OAuth redirect").arg(redirectUri));

    // Every way out closes the listener (its destructor), dropping any connection still open.
    const QUrl consent = authorizationUrl(redirectUri, scopes, challenge, state);
    if (!co_await openUrlExternally(consent))
        throw AuthError(QStringLiteral("Could not open the browser to sign in."));

    // Throws SignInTimeoutError if the user closes the page or never finishes; the browser gives
    // no sign of that by itself.
    const QUrl redirect = co_await listener.waitForRedirect(m_timings.redirectWait);
    const QUrlQuery query(redirect);
    const std::optional<QString> error = queryValue(query, QStringLiteral("error"));
    const std::optional<QString> code = queryValue(query, QStringLiteral("code"));
    const std::optional<QString> returnedState = queryValue(query, QStringLiteral("state"));

    // Everything is checked before the browser is told anything, so it never says "Signed in"
    // for a reply this program is about to refuse.
    if (error) {
        // Awaited before the throw, since leaving the function destroys the listener and would cut
        // off the page still being sent.
        co_await listener.answer(pageFailed(*error));
        throw AuthError(QStringLiteral("Google sign-in was cancelled or failed: %1").arg(*error));
    }
    if (!code || code->isEmpty()) {
        co_await listener.answer(pageFailed(QStringLiteral("no authorization code was returned")));
        throw AuthError(QStringLiteral("Google did not return an authorization code."));
    }
    // A missing state is refused just like a wrong one. The code is not exchanged until this check
    // has passed.
    if (!returnedState || !sameSecret(*returnedState, state)) {
        co_await listener.answer(pageFailed(QStringLiteral("the reply could not be verified")));
        throw AuthError(QStringLiteral("OAuth state mismatch — possible interception."));
    }
    co_await listener.answer(pageSignedIn());

    OAuthTokens tokens = co_await exchangeCode(*code, verifier, redirectUri);
    listener.close();
    co_return tokens;
}

// The redirect URI must be the very one used in the consent URL, port included, or the token
// endpoint refuses the code. The verifier lets the endpoint recompute the challenge it was given
// earlier.
QCoro::Task<OAuthTokens> DesktopGoogleOAuth::exchangeCode(QString code, QString verifier,
                                                          QString redirectUri)
{
    QList<QPair<QString, QString>> fields;
    fields.append({QStringLiteral("client_id"), m_config.clientId});
    fields.append({QStringLiteral("client_secret"), m_config.clientSecret});
    fields.append({QStringLiteral("code"), code});
    fields.append({QStringLiteral("code_verifier"), verifier});
    fields.append({QStringLiteral("grant_type"), QStringLiteral("authorization_code")});
    fields.append({QStringLiteral("redirect_uri"), redirectUri});
    const http::HttpRequest request = formPost(m_config.tokenEndpoint, formEncode(fields));
    const http::HttpResponse response = co_await m_transport->send(request);
    const QString step = QStringLiteral("sign-in");
    co_return tokensFromReply(checkTokenResponse(response, step), step, true);
}

// Makes one attempt without retrying. Transport errors and errors from the reply checks go to the
// caller as exceptions, and the success line is logged only after checkTokenResponse has returned.
QCoro::Task<OAuthTokens> DesktopGoogleOAuth::refresh(QString refreshToken)
{
    log(QStringLiteral("Auth: Windows — refreshing access token silently"));
    QList<QPair<QString, QString>> fields;
    fields.append({QStringLiteral("client_id"), m_config.clientId});
    fields.append({QStringLiteral("client_secret"), m_config.clientSecret});
    fields.append({QStringLiteral("refresh_token"), refreshToken});
    fields.append({QStringLiteral("grant_type"), QStringLiteral("refresh_token")});
    const http::HttpRequest request = formPost(m_config.tokenEndpoint, formEncode(fields));
    const http::HttpResponse response = co_await m_transport->send(request);
    const QString step = QStringLiteral("refresh");
    const nlohmann::ordered_json reply = checkTokenResponse(response, step);
    log(QStringLiteral("Auth: Windows — silent refresh succeeded"));
    co_return tokensFromReply(reply, step, false);
}

} // namespace shell::auth
