/*
 * Keeps an access token ready for callers and carries sign-in and sign-out through both the OAuth
 * client and the cloud account. getAccessToken hands out the cached token or joins one shared
 * refresh, which passes through runRefresh, refreshAccessToken and refreshWithin. Sign-in and
 * sign-out advance m_generation, and suspended work compares its own number with it before keeping
 * tokens, so a late result of an earlier session is dropped. The refresh and sign-in coroutines
 * can outlive the object, so they hold m_alive, which the destructor sets to false, and test it
 * before they touch members again.
 */
#include "shell/auth/AuthService.h"

#include "shell/DiagnosticsLog.h"
#include "shell/TextForms.h"
#include "shell/auth/AuthErrors.h"
#include "shell/auth/RefreshTokenStore.h"
#include "shell/auth/StackText.h"

#include <QCoroFuture>
#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>
#include <QFutureWatcher>
#include <QPromise>

namespace shell::auth {

namespace {
void log(const QString &line)
{
    DiagnosticsLog::instance().append(line);
}

QString describe(const std::exception_ptr &error)
{
    return shell::errorText(error);
}

// Runs the refresh exchange on its own, holding the client alive, so that a refresh abandoned
// at its time-out can still finish safely in the background.
QCoro::Task<void> fulfilRefresh(std::shared_ptr<DesktopGoogleOAuth> oauth, QString refreshToken,
                                std::shared_ptr<QPromise<OAuthTokens>> promise)
{
    try {
        OAuthTokens tokens = co_await oauth->refresh(refreshToken);
        promise->addResult(tokens);
    } catch (...) {
        promise->setException(std::current_exception());
    }
    // Needed on both paths: the watcher in refreshWithin reports an end only once the future has
    // finished, whether it holds a result or an exception.
    promise->finish();
}

// Limits the wait, not the exchange. fulfilRefresh has its own references to the client and the
// promise, so after a time-out it runs on and its late result lands in a future that nobody reads.
QCoro::Task<OAuthTokens> refreshWithin(std::shared_ptr<DesktopGoogleOAuth> oauth,
                                       QString refreshToken, std::chrono::milliseconds bound)
{
    auto promise = std::make_shared<QPromise<OAuthTokens>>();
    QFuture<OAuthTokens> future = promise->future();
    promise->start();
    fulfilRefresh(std::move(oauth), std::move(refreshToken), promise);
    // A refresh that ended without suspending has its outcome in the future already, so the wait
    // is skipped.
    if (!future.isFinished()) {
        QFutureWatcher<OAuthTokens> watcher;
        const signalwait::SignalWait watched(&watcher, &QFutureWatcherBase::finished);
        watcher.setFuture(future);
        const bool finished = co_await watched.emittedWithin(bound);
        // The watcher's signal comes through the event loop and can lag behind the future. Asking
        // the future as well keeps a result that arrived right at the bound.
        if (!finished && !future.isFinished())
            throw TimeoutError(QStringLiteral("Token refresh timed out."), bound);
    }
    // Rethrows here whatever exception fulfilRefresh stored in the promise.
    co_return future.result();
}
} // namespace

std::optional<QString> cloudUserEmail(const CloudUser &user)
{
    if (user.email.isEmpty())
        return std::nullopt;
    return user.email;
}

// The cloud account is used without a null check, so the caller must pass a real object that stays
// alive as long as this service uses it.
AuthService::AuthService(std::shared_ptr<DesktopGoogleOAuth> oauth, CloudAuth *cloudAuth,
                         AuthTimings timings, QObject *parent)
    : QObject(parent), m_oauth(std::move(oauth)), m_cloud(cloudAuth), m_timings(timings),
      m_alive(std::make_shared<bool>(true))
{
    connect(m_cloud, &CloudAuth::authStateChanged, this, &AuthService::onAuthStateChanged);
}

AuthService::~AuthService()
{
    *m_alive = false;
}

QStringList AuthService::googleSignInScopes()
{
    return {QStringLiteral("openid"), QStringLiteral("email"), QStringLiteral("profile"),
            QStringLiteral("https://www.googleapis.com/auth/drive.file")};
}

// The two values belong together: getAccessToken ignores a token without an expiry, and passing
// nullopt for both empties the cache.
void AuthService::setCachedToken(std::optional<QString> token, std::optional<QDateTime> expiry)
{
    m_cachedToken = std::move(token);
    m_cachedExpiry = std::move(expiry);
}

void AuthService::setCrashReportUserSink(std::function<void(std::optional<CrashReportUser>)> sink)
{
    m_crashUserSink = std::move(sink);
}

QCoro::Task<QString> AuthService::getAccessToken()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The minute of margin keeps a token from running out on its way to the server. With an expiry
    // of 12:01:30, a call at 12:00:00 gets the cached token, while one at 12:00:40 starts a
    // refresh.
    if (m_cachedToken && m_cachedExpiry && *m_cachedExpiry > now.addSecs(60)) {
        const QString token = *m_cachedToken; // a copy: co_return would move the cache out
        co_return token;
    }

    // A refresh begun before the last sign-in or sign-out belongs to someone else's session.
    if (!m_inFlight || m_inFlight->generation != m_generation) {
        log(QStringLiteral("Auth: token requested — starting new refresh (cached=%1, expiry=%2). "
                           "Trigger:\n%3")
                .arg(m_cachedToken ? QStringLiteral("true") : QStringLiteral("false"),
                     m_cachedExpiry ? textforms::dateTimeText(*m_cachedExpiry)
                                    : QStringLiteral("null"),
                     currentStackText()));
        auto promise = std::make_shared<QPromise<QString>>();
        promise->start();
        QFuture<QString> result = promise->future();
        const quint64 serial = ++m_refreshSerial;
        // Must be set before runRefresh is called, which can end without suspending. It would then
        // find nothing to clear, and the finished refresh would be stored afterwards and shared
        // with later callers.
        m_inFlight = InFlight{result, m_generation, serial};
        runRefresh(m_generation, serial, promise);
        co_return co_await result;
    }
    log(QStringLiteral("Auth: token requested — sharing in-flight refresh"));
    // A copy of the future, because runRefresh resets m_inFlight before the waiters resume.
    QFuture<QString> shared = m_inFlight->result;
    co_return co_await shared;
}

// getAccessToken drops this task, so both outcomes must travel through the promise. The serial
// protects a newer refresh: if number 4 ends while number 5 is in flight, the numbers differ and
// m_inFlight stays.
QCoro::Task<void> AuthService::runRefresh(quint64 generation, quint64 serial,
                                          std::shared_ptr<QPromise<QString>> promise)
{
    const std::shared_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    QString token;
    try {
        token = co_await refreshAccessToken(generation);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before the waiters resume, so that a caller retrying at once starts afresh.
    if (*alive && m_inFlight && m_inFlight->serial == serial)
        m_inFlight.reset();
    if (failure)
        promise->setException(failure);
    else
        promise->addResult(token);
    promise->finish();
}

QCoro::Task<QString> AuthService::refreshAccessToken(quint64 generation)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<QString> refreshToken = co_await readStoredRefreshToken();
    if (!*alive || !refreshToken)
        throw NotSignedInError();
    const OAuthTokens tokens = co_await refreshWithin(m_oauth, *refreshToken, m_timings.refreshBound);
    // Signed out (or someone else signed in) meanwhile: these tokens must not be kept.
    if (!*alive || generation != m_generation)
        throw NotSignedInError();
    // The lifetime counts from the arrival of the reply. A token of 3600 seconds received at 10:00
    // expires at 11:00, and getAccessToken replaces it from 10:59 on.
    setCachedToken(tokens.accessToken, QDateTime::currentDateTime().addSecs(tokens.lifetime.count()));
    // A reply may carry no new refresh token; the stored one then stays in use.
    if (tokens.refreshToken)
        co_await storeRefreshToken(tokens.refreshToken);
    co_return tokens.accessToken;
}

QCoro::Task<void> AuthService::signIn()
{
    log(QStringLiteral("Auth: sign-in requested (platform=windows)"));
    // Taken before the first wait, so that of two overlapping sign-ins only the later can
    // complete. If the first holds 4 and the second 5, the first finds the mismatch when its
    // browser reply comes and throws SignInSupersededError.
    const quint64 generation = ++m_generation;
    const std::shared_ptr<bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        co_await signInWithGoogle(generation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        log(QStringLiteral("Auth: sign-in succeeded"));
        co_return;
    }
    if (*alive)
        log(QStringLiteral("Auth: sign-in failed — %1\n%2").arg(describe(failure),
                                                                currentStackText()));
    std::rethrow_exception(failure);
}

QCoro::Task<void> AuthService::signInWithGoogle(quint64 generation)
{
    const std::shared_ptr<bool> alive = m_alive;
    const QStringList scopes = googleSignInScopes();
    const OAuthTokens tokens = co_await m_oauth->signIn(scopes);
    if (!*alive || generation != m_generation)
        throw SignInSupersededError();
    // The new account's tokens begin a generation of their own: a refresh started during the
    // browser sign-in still holds the earlier refresh token and must not overwrite them.
    generation = ++m_generation;
    setCachedToken(tokens.accessToken, QDateTime::currentDateTime().addSecs(tokens.lifetime.count()));
    if (tokens.refreshToken)
        co_await storeRefreshToken(tokens.refreshToken);
    if (!*alive || generation != m_generation)
        throw SignInSupersededError();
    std::exception_ptr cloudFailure;
    try {
        co_await signInToCloud(tokens.accessToken, tokens.idToken);
    } catch (...) {
        cloudFailure = std::current_exception();
    }
    // The cloud sign-in given up because of a sign-out or a newer sign-in is no failure to show.
    if (cloudFailure && *alive && generation != m_generation)
        throw SignInSupersededError();
    if (cloudFailure)
        std::rethrow_exception(cloudFailure);
    if (!*alive)
        throw SignInSupersededError();
    // Example: this sign-in holds 6. A sign-out sets both counters to 7, so the cloud session is
    // closed again. If a newer sign-in has since moved m_generation to 8, the counters differ and
    // its session is left alone.
    if (generation != m_generation) {
        // A sign-out came while the cloud sign-in ran: undo it, unless a newer sign-in owns it.
        if (m_signOutGeneration == m_generation)
            co_await m_cloud->signOut();
        throw SignInSupersededError();
    }
}

// Turns a reply without a user into an exception, so that signInWithGoogle has a single failure
// path.
QCoro::Task<CloudUser> AuthService::signInToCloud(QString accessToken,
                                                  std::optional<QString> idToken)
{
    const std::optional<CloudUser> user = co_await m_cloud->signInWithGoogle(accessToken, idToken);
    if (!user)
        throw AuthError(QStringLiteral("Firebase sign-in did not return a user."));
    co_return *user;
}

QCoro::Task<void> AuthService::signOut()
{
    // Advanced before anything is awaited, so a refresh that returns while the stored token is
    // being deleted cannot put its tokens back. The counters stay equal until the next sign-in
    // begins.
    m_signOutGeneration = ++m_generation;
    co_await deleteStoredRefreshToken();
    setCachedToken(std::nullopt, std::nullopt);
    co_await m_cloud->signOut();
}

void AuthService::onAuthStateChanged(const std::optional<CloudUser> &user)
{
    log(QStringLiteral("Auth: authStateChanges emitted uid=%1")
            .arg(user ? user->uid : QStringLiteral("null")));
    // The sink is told before the signal goes out, and a signed-out state passes nullopt so that
    // the former user is cleared. A missing email becomes an empty string.
    if (m_crashUserSink) {
        if (user)
            m_crashUserSink(CrashReportUser{user->uid, cloudUserEmail(*user).value_or(QString())});
        else
            m_crashUserSink(std::nullopt);
    }
    Q_EMIT authStateChanged(user);
}

} // namespace shell::auth
