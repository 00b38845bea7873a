/*
 * Drives the auth service through silent refresh, sign-in, sign-out and restart against the
 * loopback servers, and judges it by the token handed out, the keychain, the fake's refresh count
 * and the log. Many tests start a call without awaiting it, wait until a fake server has counted
 * the request, then step in with a sign-out or a second sign-in. Fault settings on the servers
 * hold an answer back long enough for that. Clearing the cached token is the usual way to force a
 * refresh.
 */
#include "AuthFixture.h"

#include <shell/auth/AuthErrors.h>
#include <shell/auth/RefreshTokenStore.h>

#include <firebase_auth/FirebaseAuthPlugin.h>

#include <testsupport/RunTask.h>

#include <QRegularExpression>

using namespace shell::auth;
using testsupport::runTask;
using testsupport::waitUntil;

namespace authtest {
namespace {

// Keeps the order of the pairs, so comparing the result with a list checks the order of the form
// fields as well as their names.
QStringList keys(const QList<QPair<QString, QString>> &pairs)
{
    QStringList out;
    for (const auto &p : pairs)
        out << p.first;
    return out;
}

class AuthServiceTest : public AuthFixture
{
protected:
    // A previous run left a refresh token behind.
    void storeRefreshTokenOfEarlierRun()
    {
        // The token has to be known on both sides: the fake server must accept it and the keychain
        // must hold it. A token placed in the keychain alone is refused, which is how a revoked
        // one is played further down.
        oauth.addRefreshToken(QStringLiteral("1//earlier-run"));
        keychain.insert(QString::fromLatin1(kRefreshTokenKey), QStringLiteral("1//earlier-run"));
    }
    QString storedRefreshToken() const
    {
        return keychainValue(QString::fromLatin1(kRefreshTokenKey));
    }
};

TEST_F(AuthServiceTest, SilentRefreshKeepsOrReplacesTheStoredRefreshToken)
{
    storeRefreshTokenOfEarlierRun();
    auto service = makeService();
    const QString refreshed = runTask(service->getAccessToken());
    EXPECT_EQ(refreshed, oauth.lastAccessToken());
    EXPECT_EQ(oauth.refreshCount, 1);
    EXPECT_EQ(keys(oauth.lastTokenForm),
              (QStringList{"client_id", "client_secret", "refresh_token", "grant_type"}));
    EXPECT_EQ(storedRefreshToken(), QStringLiteral("1//earlier-run"));
    EXPECT_TRUE(log.any(QStringLiteral("Auth: token requested — starting new refresh "
                                       "(cached=false, expiry=null). Trigger:\n")));
    EXPECT_TRUE(log.any(QStringLiteral("Auth: Windows — refreshing access token silently")));
    EXPECT_TRUE(log.any(QStringLiteral("Auth: Windows — silent refresh succeeded")));

    // Cached now: no second refresh.
    EXPECT_EQ(runTask(service->getAccessToken()), refreshed);
    EXPECT_EQ(oauth.refreshCount, 1);

    oauth.rotateRefreshTokenOnRefresh = true;
    // Empties the cached token but not the keychain, so the next call has to refresh and still has
    // a refresh token to do it with. With rotation on, the answer brings a new refresh token,
    // which must replace the stored one.
    service->setCachedToken(std::nullopt, std::nullopt);
    runTask(service->getAccessToken());
    EXPECT_NE(storedRefreshToken(), QStringLiteral("1//earlier-run"));
    EXPECT_TRUE(storedRefreshToken().startsWith(QStringLiteral("1//fake-refresh-")));
}

TEST_F(AuthServiceTest, TokensWithinTheSixtySecondMarginAreRefreshed)
{
    storeRefreshTokenOfEarlierRun();
    auto service = makeService();
    // With 61 seconds left the token is still handed out, and the two calls have about a second to
    // run before it falls inside the margin. With 60 seconds set below, a little less remains by
    // the time of the check, so it is refreshed.
    service->setCachedToken(QStringLiteral("cached"), QDateTime::currentDateTime().addSecs(61));
    EXPECT_EQ(runTask(service->getAccessToken()), QStringLiteral("cached"));
    // Handing the token out leaves it in the cache for the next caller.
    EXPECT_EQ(runTask(service->getAccessToken()), QStringLiteral("cached"));
    EXPECT_EQ(oauth.refreshCount, 0);
    service->setCachedToken(QStringLiteral("cached"), QDateTime::currentDateTime().addSecs(60));
    EXPECT_NE(runTask(service->getAccessToken()), QStringLiteral("cached"));
    EXPECT_EQ(oauth.refreshCount, 1);
}

TEST_F(AuthServiceTest, ConcurrentCallersShareOneRefresh)
{
    storeRefreshTokenOfEarlierRun();
    // Keeps the first refresh open for 100 ms. Both calls are made before either is awaited, so
    // the second finds the first still in flight.
    oauth.http().faults().latencyMs = 100;
    auto service = makeService();
    auto first = service->getAccessToken();
    auto second = service->getAccessToken();
    const QString a = runTask(std::move(first));
    const QString b = runTask(std::move(second));
    EXPECT_EQ(a, b);
    EXPECT_EQ(oauth.refreshCount, 1);
    EXPECT_EQ(log.count(QStringLiteral("Auth: token requested — starting new refresh")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Auth: token requested — sharing in-flight refresh")), 1);
}

TEST_F(AuthServiceTest, FailedRefreshesReachTheCallerAndTheNextCallStartsAfresh)
{
    auto service = makeService();
    try {
        // The keychain is empty here, so the refresh ends without a request to the token endpoint
        // having anything to send.
        runTask(service->getAccessToken());
        FAIL() << "a token without a refresh token";
    } catch (const NotSignedInError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Not signed in."));
        EXPECT_STREQ(e.what(), "Bad state: Not signed in.");
    }
    keychain.insert(QString::fromLatin1(kRefreshTokenKey), QStringLiteral("1//revoked"));
    try {
        runTask(service->getAccessToken());
        FAIL() << "a token from a revoked refresh token";
    } catch (const AuthError &e) {
        EXPECT_STREQ(e.what(), "Google token refresh failed: Token has been expired or revoked.");
    }
    EXPECT_EQ(storedRefreshToken(), QStringLiteral("1//revoked")); // not removed
    // One start for each call: a failed refresh is not kept and shared with the caller that comes
    // after it.
    EXPECT_EQ(log.count(QStringLiteral("Auth: token requested — starting new refresh")), 2);
}

TEST_F(AuthServiceTest, RefreshIsBoundedAndKeepsTheStaleCache)
{
    storeRefreshTokenOfEarlierRun();
    oauth.http().faults().latencyMs = 1000;
    AuthTimings timings;
    // The bound of 100 ms is far below the server's delay of 1000 ms, so the caller gives up long
    // before the answer comes.
    timings.refreshBound = std::chrono::milliseconds(100);
    auto service = makeService({}, timings);
    // Ten seconds is inside the 60 second margin, so this token is present in the cache yet calls
    // for a refresh.
    const QDateTime stale = QDateTime::currentDateTime().addSecs(10);
    service->setCachedToken(QStringLiteral("stale"), stale);
    EXPECT_THROW(runTask(service->getAccessToken()), TimeoutError);
    // Still the stale values; the next call tries again.
    oauth.http().clearFaults();
    EXPECT_NE(runTask(service->getAccessToken()), QStringLiteral("stale"));
    // The abandoned refresh still waits for its slow answer and holds the OAuth client until
    // then; the test ends only after it has.
    service.reset();
    // The weak pointer expires when the last holder lets go. Waiting for that keeps the fake
    // servers alive for as long as the abandoned request needs them.
    EXPECT_TRUE(waitUntil([this] { return lastOAuth.expired(); }));
}

TEST_F(AuthServiceTest, ARefreshThatEndsAfterSignOutKeepsNothing)
{
    auto service = makeService();
    signInFully(*service);
    // With rotation on, the late answer carries a new refresh token, so the keychain check below
    // would notice if it were stored after the sign-out.
    oauth.rotateRefreshTokenOnRefresh = true;
    oauth.http().faults().pathPrefix = QStringLiteral("/token");
    oauth.http().faults().latencyMs = 200;
    service->setCachedToken(std::nullopt, std::nullopt);

    auto pending = service->getAccessToken();
    // The sign-out must come after the request has reached the server; earlier, the test would not
    // cover a refresh already under way.
    ASSERT_TRUE(waitUntil([this] { return oauth.refreshCount == 1; }));
    runTask(service->signOut());
    EXPECT_THROW(runTask(std::move(pending)), NotSignedInError);

    // The rotated refresh token and the new access token were dropped.
    EXPECT_FALSE(keychain.contains(QString::fromLatin1(kRefreshTokenKey)));
    EXPECT_FALSE(service->currentUser());
    EXPECT_THROW(runTask(service->getAccessToken()), NotSignedInError);
}

TEST_F(AuthServiceTest, ARefreshBegunDuringASignInCannotOverwriteTheNewTokens)
{
    // The earlier run's account, whose refresh is still under way when the user signs in anew.
    storeRefreshTokenOfEarlierRun();
    oauth.rotateRefreshTokenOnRefresh = true;
    // Holds the sign-in at the consent page, so that the refresh can be started in the middle of
    // it.
    browser.followLinks = false;
    auto service = makeService();
    auto signIn = service->signIn();
    ASSERT_TRUE(waitUntil([this] { return browser.launched.size() == 1; }));

    oauth.http().faults().pathPrefix = QStringLiteral("/token");
    // Slows the refresh by 800 ms. The faults are cleared once the server has counted it, so the
    // sign-in's own token exchange is quick and can finish first.
    oauth.http().faults().latencyMs = 800;
    auto pending = service->getAccessToken();
    ASSERT_TRUE(waitUntil([this] { return oauth.refreshCount == 1; }));
    oauth.http().clearFaults();

    followLastConsentPage();
    ASSERT_NO_THROW(runTask(std::move(signIn)));
    // Noted before the pending refresh is awaited, as the reference for what must survive it.
    const QString signedInToken = oauth.lastAccessToken();
    const QString signedInRefreshToken = storedRefreshToken();
    EXPECT_NE(signedInRefreshToken, QStringLiteral("1//earlier-run"));

    // The old refresh fails for its caller even though a user is signed in by now, because its
    // tokens belong to the earlier account.
    EXPECT_THROW(runTask(std::move(pending)), NotSignedInError);
    EXPECT_EQ(storedRefreshToken(), signedInRefreshToken);
    EXPECT_EQ(runTask(service->getAccessToken()), signedInToken);
    // Still the one dropped refresh: the last call was served from the tokens of the new sign-in.
    EXPECT_EQ(oauth.refreshCount, 1);
}

TEST_F(AuthServiceTest, ASignOutDuringTheCloudSignInSupersedesIt)
{
    auto service = makeService();
    identity.http().faults().pathPrefix = QStringLiteral("/v1/accounts");
    identity.http().faults().latencyMs = 300;
    auto signIn = service->signIn();
    // By this point the Google part is done and the cloud sign-in has reached the identity server,
    // where 300 ms of delay leave room for the sign-out.
    ASSERT_TRUE(waitUntil([this] { return identity.signInCount == 1; }));
    runTask(service->signOut());
    // The screens end their busy state quietly for this one; nothing is kept.
    EXPECT_THROW(runTask(std::move(signIn)), SignInSupersededError);
    EXPECT_FALSE(service->currentUser());
    EXPECT_TRUE(keychain.isEmpty());
    EXPECT_THROW(runTask(service->getAccessToken()), NotSignedInError);
}

TEST_F(AuthServiceTest, SignOutClearsEverythingAndAnnouncesNoUser)
{
    auto service = makeService();
    std::vector<std::optional<CrashReportUser>> crashUsers;
    service->setCrashReportUserSink(
        [&crashUsers](std::optional<CrashReportUser> u) { crashUsers.push_back(u); });
    signInFully(*service);
    // The state at start (nobody), then the user.
    ASSERT_EQ(crashUsers.size(), 2u);
    EXPECT_FALSE(crashUsers[0]);
    ASSERT_TRUE(crashUsers[1]);
    EXPECT_EQ(crashUsers[1]->id, QStringLiteral("uid-sam"));
    EXPECT_EQ(crashUsers[1]->email, QStringLiteral("sam@example.com"));

    runTask(service->signOut());
    EXPECT_TRUE(keychain.isEmpty()); // refresh token and cloud session both gone
    EXPECT_FALSE(service->currentUser());
    ASSERT_EQ(crashUsers.size(), 3u);
    EXPECT_FALSE(crashUsers[2]);
    EXPECT_TRUE(log.any(QStringLiteral("Auth: authStateChanges emitted uid=null")));
    EXPECT_THROW(runTask(service->getAccessToken()), NotSignedInError);
}

TEST_F(AuthServiceTest, TheFirstStateAtStartIsLoggedAndClearsTheCrashReportUserEvenSignedOut)
{
    auto service = makeService();
    std::vector<std::optional<CrashReportUser>> crashUsers;
    service->setCrashReportUserSink(
        [&crashUsers](std::optional<CrashReportUser> u) { crashUsers.push_back(u); });
    // The sink is set before this call, so it receives the first state, and nobody signed in
    // counts as a state to announce.
    EXPECT_FALSE(runTask(service->cloudAuth()->initialize()));
    EXPECT_EQ(log.count(QStringLiteral("Auth: authStateChanges emitted uid=null")), 1);
    ASSERT_EQ(crashUsers.size(), 1u);
    EXPECT_FALSE(crashUsers[0]);
    // Later events only for changes.
    runTask(service->cloudAuth()->initialize());
    EXPECT_EQ(log.count(QStringLiteral("Auth: authStateChanges emitted uid=null")), 1);
}

TEST_F(AuthServiceTest, TheRefreshLineGivesTheExpiryAsARecordTimeAndAFormattedStack)
{
    storeRefreshTokenOfEarlierRun();
    auto service = makeService();
    // The 42 milliseconds must appear padded to three digits, as .042 in the text looked for
    // below.
    const QDateTime expiry = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 42));
    service->setCachedToken(QStringLiteral("stale"), expiry);
    runTask(service->getAccessToken());
    const QString prefix = QStringLiteral("Auth: token requested — starting new refresh "
                                          "(cached=true, expiry=2026-03-05 14:07:09.042). "
                                          "Trigger:\n");
    QString line;
    for (const QString &l : log.lines())
        if (l.startsWith(prefix))
            line = l;
    ASSERT_FALSE(line.isEmpty()) << qPrintable(log.lines().join(QLatin1Char('\n')));
    // The whole stack is part of a single log message, one frame to a line after the prefix.
    const QStringList frames = line.mid(prefix.size()).split(QLatin1Char('\n'));
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_LE(frames.size(), 24);
    // The diagnostics log's formatter: numbered, function, then module and offset, and the
    // stack begins at the caller of the formatter (no frame of the stack capture itself).
    const QRegularExpression frame(QStringLiteral(R"(^#\d+ +\S.* \(\S+\+0x[0-9a-f]+\)$)"));
    // A frame such as "#3 run (app+0x1f4)" matches; upper-case hex digits or a missing offset do
    // not.
    for (const QString &f : frames)
        EXPECT_TRUE(frame.match(f).hasMatch()) << qPrintable(f);
    EXPECT_FALSE(line.contains(QStringLiteral("currentStackText")));
    EXPECT_FALSE(line.contains(QStringLiteral("StackTrace::current")));
}

TEST_F(AuthServiceTest, CloudSessionSurvivesARestartAndEndsWhenRevoked)
{
    {
        auto service = makeService();
        signInFully(*service);
    }
    // A new run: a fresh plug-in and facade over the same secure store.
    authRegistrar = std::make_unique<viewhost::PluginRegistrar>(
        QStringLiteral("FirebaseAuthPluginCApi"), &messenger, nullptr);
    // The old plug-in's handler is removed before the new one registers. The other way round, this
    // would take away the new handler.
    messenger.removeHandler(QStringLiteral("brindlecourt/firebase_auth"));
    FirebaseAuthPluginCApiRegisterWithRegistrar(authRegistrar.get());
    cloudkit::auth::IdentityConfig config;
    config.apiKey = QStringLiteral("api-key-1");
    config.identityEndpoint = identity.endpoint();
    config.secureTokenEndpoint = identity.endpoint();
    CloudAuth restarted(config);
    // No sign-in happens here: the user comes from the session that the first run left in the
    // keychain.
    const auto user = runTask(restarted.initialize());
    ASSERT_TRUE(user);
    EXPECT_EQ(user->uid, QStringLiteral("uid-sam"));
    const QString idToken = runTask(restarted.idToken());
    EXPECT_TRUE(identity.isValidIdToken(idToken));

    identity.revokeSessions();
    try {
        runTask(restarted.idToken(true));
        FAIL() << "an ID token from a revoked session";
    } catch (const CloudAuthException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("user-token-expired"));
    }
    // The failed call also drops the user, so code that catches the error finds nobody signed in.
    EXPECT_FALSE(restarted.currentUser());
}

} // namespace
} // namespace authtest
