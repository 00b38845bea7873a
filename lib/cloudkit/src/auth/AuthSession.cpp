#include "cloudkit/auth/AuthSession.h"

#include "cloudkit/auth/AuthFailure.h"

#include <errors/Errors.h>

#include <nlohmann/json.hpp>
#include <safejson/SafeJson.h>

#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

namespace cloudkit::auth {

namespace {
using Json = nlohmann::ordered_json;

QString text(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return {};
    return QString::fromStdString(object[key].get<std::string>());
}

// The identity service gives lifetimes as decimal text ("3600"). A lifetime outside
// [0, a day] is cut to it: holding a token for less than it lasts only renews it earlier, and
// the expiry time stays far from any overflow.
std::chrono::seconds lifetimeOf(const Json &object, const char *key)
{
    constexpr qint64 kLongest = 24 * 3600;
    std::optional<qint64> value;
    if (object.contains(key) && object[key].is_number()) {
        const Json &number = object[key];
        value = safejson::integerOf(number);
        if (!value) // NaN cannot come from JSON; what is left is a number past either end
            value = number.get<double>() < 0 ? 0 : kLongest;
    } else {
        static const QRegularExpression wholeNumber(QStringLiteral("^\\s*([+-]?)[0-9]+\\s*$"));
        const QString digits = text(object, key);
        const QRegularExpressionMatch match = wholeNumber.match(digits);
        if (!match.hasMatch())
            return std::chrono::seconds(3600); // absent or unreadable: the service's usual hour
        bool ok = false;
        value = digits.trimmed().toLongLong(&ok);
        if (!ok) // more digits than 64 bits hold
            value = match.captured(1) == QLatin1String("-") ? 0 : kLongest;
    }
    return std::chrono::seconds(std::clamp<qint64>(*value, 0, kLongest));
}

// The service's error names, as the codes callers tell apart.
QString codeFor(const QString &serviceMessage)
{
    const QString name = serviceMessage.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0);
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("INVALID_IDP_RESPONSE"), QStringLiteral("invalid-credential")},
        {QStringLiteral("INVALID_CREDENTIAL"), QStringLiteral("invalid-credential")},
        {QStringLiteral("USER_DISABLED"), QStringLiteral("user-disabled")},
        {QStringLiteral("USER_NOT_FOUND"), QStringLiteral("user-not-found")},
        {QStringLiteral("OPERATION_NOT_ALLOWED"), QStringLiteral("operation-not-allowed")},
        {QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("user-token-expired")},
        {QStringLiteral("INVALID_REFRESH_TOKEN"), QStringLiteral("invalid-user-token")},
        {QStringLiteral("INVALID_GRANT_TYPE"), QStringLiteral("invalid-user-token")},
        {QStringLiteral("MISSING_REFRESH_TOKEN"), QStringLiteral("invalid-user-token")},
        {QStringLiteral("TOO_MANY_ATTEMPTS_TRY_LATER"), QStringLiteral("too-many-requests")},
    };
    for (const auto &[service, code] : table)
        if (name == service)
            return code;
    if (serviceMessage.contains(QStringLiteral("API key not valid")))
        return QStringLiteral("invalid-api-key");
    return QStringLiteral("internal-error");
}

Json parseReply(const http::HttpResponse &response)
{
    const std::optional<Json> parsed = safejson::parseOrdered(
        std::string_view(response.body.constData(), size_t(response.body.size())));
    if (!parsed || !parsed->is_object())
        throw AuthFailure(QStringLiteral("internal-error"),
                          QStringLiteral("The identity service sent an unreadable reply (HTTP %1).")
                              .arg(response.status));
    const Json &reply = *parsed;
    if (response.status != 200) {
        const Json error = reply.value("error", Json::object());
        const QString message = text(error, "message");
        throw AuthFailure(codeFor(message),
                          message.isEmpty() ? QStringLiteral("HTTP %1").arg(response.status)
                                            : message);
    }
    return reply;
}

QUrl withKey(QUrl endpoint, const QString &path, const QString &apiKey)
{
    QString base = endpoint.path();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    endpoint.setPath(base + path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"),
                       QString::fromLatin1(QUrl::toPercentEncoding(apiKey)));
    endpoint.setQuery(query);
    return endpoint;
}

bool sessionEnded(const QString &code)
{
    return code == QStringLiteral("user-token-expired") ||
           code == QStringLiteral("invalid-user-token") ||
           code == QStringLiteral("user-disabled") || code == QStringLiteral("user-not-found");
}
} // namespace

AuthSession::AuthSession(IdentityConfig config, std::shared_ptr<http::SocketHttpTransport> transport,
                         std::shared_ptr<SessionStore> store, SessionTimings timings)
    : m_config(std::move(config)), m_transport(std::move(transport)), m_store(std::move(store)),
      m_timings(timings)
{
}

QCoro::Task<http::HttpResponse> AuthSession::post(http::HttpRequest request)
{
    try {
        co_return co_await m_transport->send(std::move(request), m_timings.requestTimeout);
    } catch (const errors::TimeoutError &e) {
        throw AuthFailure(QStringLiteral("network-request-failed"), e.message());
    } catch (const errors::TransportError &e) {
        throw AuthFailure(QStringLiteral("network-request-failed"), e.message());
    }
}

void AuthSession::setUser(std::optional<CloudUser> user)
{
    const bool changed = user != m_user;
    m_user = std::move(user);
    if (changed && m_listener)
        m_listener(m_user);
}

QCoro::Task<std::optional<CloudUser>> AuthSession::restore()
{
    const quint64 generation = m_generation;
    std::optional<QString> saved;
    try {
        saved = co_await m_store->load();
    } catch (...) {
        // An unreadable store means no session to take up; signing in again puts one back.
        co_return currentUser();
    }
    if (!saved || generation != m_generation)
        co_return currentUser();
    const Json value =
        safejson::parseOrdered(saved->toStdString()).value_or(Json(Json::value_t::discarded));
    const QString refreshToken = text(value, "refreshToken");
    const QString uid = text(value, "uid");
    if (refreshToken.isEmpty() || uid.isEmpty())
        co_return currentUser();
    // The ID token is not kept; the first request for one renews it.
    m_tokens = Tokens{QString(), refreshToken, QDateTime()};
    setUser(CloudUser{uid, text(value, "email"), text(value, "displayName")});
    co_return currentUser();
}

QCoro::Task<CloudUser> AuthSession::signInWithGoogle(QString accessToken,
                                                     std::optional<QString> idToken)
{
    const quint64 generation = ++m_generation;
    QUrlQuery credential;
    credential.addQueryItem(QStringLiteral("access_token"),
                            QString::fromLatin1(QUrl::toPercentEncoding(accessToken)));
    if (idToken && !idToken->isEmpty())
        credential.addQueryItem(QStringLiteral("id_token"),
                                QString::fromLatin1(QUrl::toPercentEncoding(*idToken)));
    credential.addQueryItem(QStringLiteral("providerId"), QStringLiteral("google.com"));
    Json body = Json::object();
    body["postBody"] = credential.query(QUrl::FullyEncoded).toStdString();
    body["requestUri"] = "http://localhost";
    body["returnIdpCredential"] = true;
    body["returnSecureToken"] = true;

    http::HttpRequest request;
    request.method = "POST";
    request.url = withKey(m_config.identityEndpoint, QStringLiteral("/v1/accounts:signInWithIdp"),
                          m_config.apiKey);
    request.setHeader("Content-Type", "application/json");
    request.body = QByteArray::fromStdString(body.dump());
    const http::HttpResponse response = co_await post(request);
    const Json reply = parseReply(response);
    if (generation != m_generation)
        throw AuthFailure(QStringLiteral("cancelled"), QStringLiteral("Sign-in was superseded."));

    CloudUser user{text(reply, "localId"), text(reply, "email"), text(reply, "displayName")};
    if (user.uid.isEmpty() || text(reply, "idToken").isEmpty())
        throw AuthFailure(QStringLiteral("internal-error"),
                          QStringLiteral("The identity service returned no user."));
    m_tokens = Tokens{text(reply, "idToken"), text(reply, "refreshToken"),
                      QDateTime::currentDateTimeUtc().addSecs(
                          lifetimeOf(reply, "expiresIn").count())};
    m_user = user; // announced once the session is kept
    co_await persist();
    if (generation != m_generation) {
        // Signed out while the session was being kept: that write may have landed after the
        // sign-out's clear, and the next run must not take the session up again.
        if (!m_user)
            co_await m_store->clear();
        throw AuthFailure(QStringLiteral("cancelled"), QStringLiteral("Sign-in was superseded."));
    }
    if (m_listener)
        m_listener(m_user);
    co_return user;
}

QCoro::Task<void> AuthSession::persist()
{
    if (!m_user || !m_tokens || m_tokens->refreshToken.isEmpty())
        co_return;
    Json value = Json::object();
    value["uid"] = m_user->uid.toStdString();
    value["email"] = m_user->email.toStdString();
    value["displayName"] = m_user->displayName.toStdString();
    value["refreshToken"] = m_tokens->refreshToken.toStdString();
    co_await m_store->save(QString::fromStdString(value.dump()));
}

QCoro::Task<void> AuthSession::renew(quint64 generation)
{
    const QByteArray form = "grant_type=refresh_token&refresh_token=" +
                            QUrl::toPercentEncoding(m_tokens->refreshToken);
    http::HttpRequest request;
    request.method = "POST";
    request.url = withKey(m_config.secureTokenEndpoint, QStringLiteral("/v1/token"),
                          m_config.apiKey);
    request.setHeader("Content-Type", "application/x-www-form-urlencoded");
    request.body = form;
    Json reply;
    std::exception_ptr failure;
    bool ended = false;
    try {
        const http::HttpResponse response = co_await post(request);
        reply = parseReply(response);
    } catch (const AuthFailure &e) {
        failure = std::current_exception();
        ended = sessionEnded(e.code());
    }
    if (failure) {
        // A refused refresh token ends the session: the user must sign in again.
        if (ended && generation == m_generation) {
            ++m_generation;
            m_tokens.reset();
            setUser(std::nullopt);
            co_await m_store->clear();
        }
        std::rethrow_exception(failure);
    }
    if (generation != m_generation || !m_tokens)
        throw AuthFailure(QStringLiteral("no-current-user"), QStringLiteral("Signed out."));
    m_tokens->idToken = text(reply, "id_token");
    const QString rotated = text(reply, "refresh_token");
    m_tokens->expiresAt =
        QDateTime::currentDateTimeUtc().addSecs(lifetimeOf(reply, "expires_in").count());
    if (!rotated.isEmpty() && rotated != m_tokens->refreshToken) {
        m_tokens->refreshToken = rotated;
        co_await persist();
    }
}

QCoro::Task<QString> AuthSession::idToken(bool forceRefresh)
{
    if (!m_user || !m_tokens)
        throw AuthFailure(QStringLiteral("no-current-user"), QStringLiteral("No user is signed in."));
    const QDateTime renewAfter = m_tokens->expiresAt.addSecs(-m_timings.idTokenRenewBefore.count());
    if (forceRefresh || m_tokens->idToken.isEmpty() || !m_tokens->expiresAt.isValid() ||
        QDateTime::currentDateTimeUtc() >= renewAfter)
        co_await renew(m_generation);
    const QString token = m_tokens->idToken; // a copy: co_return would move the member out
    co_return token;
}

QCoro::Task<void> AuthSession::signOut()
{
    ++m_generation;
    m_tokens.reset();
    co_await m_store->clear();
    setUser(std::nullopt);
}

} // namespace cloudkit::auth
