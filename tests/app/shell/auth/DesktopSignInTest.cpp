/*
 * Runs a desktop sign-in from start to end against the fixture's fakes: a browser that records
 * what it was asked to open and shown, an OAuth server whose consent outcome a test can choose, an
 * identity endpoint, a keychain and a log. A test adjusts the fakes, runs signIn() to its end,
 * then compares what the fakes recorded. The page shown after the redirect may arrive later than
 * the end of signIn(), so tests wait for lastPageStatus to leave 0 before they read it. Failures
 * are checked by exception type and message, and by what must not have happened, such as a code
 * exchange, a stored token or a port left open.
 */
#include "AuthFixture.h"

#include <shell/auth/AuthErrors.h>
#include <shell/auth/RefreshTokenStore.h>

#include <testsupport/RunTask.h>

#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace shell::auth;
using testsupport::runTask;
using testsupport::waitUntil;

namespace authtest {
namespace {

using Outcome = fakes::FakeOAuthServer::ConsentOutcome;

// Adds nothing to AuthFixture; the subclass gives these tests their own suite name.
class DesktopSignIn : public AuthFixture
{
};

// Keeps order and duplicates, so comparing the result with a list catches a parameter that is
// missing, added, repeated or out of place.
QStringList keys(const QList<QPair<QString, QString>> &pairs)
{
    QStringList out;
    for (const auto &p : pairs)
        out << p.first;
    return out;
}

// Returns the first match. A missing key gives a null string, so callers compare with a non-empty
// text, a pattern or a length to notice that it is absent.
QString value(const QList<QPair<QString, QString>> &pairs, const QString &key)
{
    for (const auto &p : pairs)
        if (p.first == key)
            return p.second;
    return {};
}

TEST_F(DesktopSignIn, WholeSignInThroughTheBrowserSignsInToGoogleAndTheCloud)
{
    auto service = makeService();
    std::vector<std::optional<CloudUser>> events;
    // Connected before the sign-in so that the signed-out state reported at the start is recorded
    // too; the count of two events below depends on it.
    QObject::connect(service.get(), &AuthService::authStateChanged,
                     [&events](const std::optional<CloudUser> &u) { events.push_back(u); });

    signInFully(*service);

    // The consent page was asked for exactly as Google documents it.
    EXPECT_EQ(keys(oauth.lastConsentQuery),
              (QStringList{"client_id", "redirect_uri", "response_type", "scope", "code_challenge",
                           "code_challenge_method", "access_type", "prompt", "state"}));
    const QString redirectUri = value(oauth.lastConsentQuery, QStringLiteral("redirect_uri"));
    // The test does not fix the port, so only the shape of the address is matched. The anchors
    // rule out any path beyond "/", and the host has to be the numeric loopback address rather
    // than "localhost".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:\\d+/$"))
                    .match(redirectUri)
                    .hasMatch())
        << redirectUri.toStdString();
    EXPECT_EQ(value(oauth.lastConsentQuery, QStringLiteral("scope")),
              QStringLiteral("openid email profile https://www.googleapis.com/auth/drive.file"));
    EXPECT_EQ(value(oauth.lastConsentQuery, QStringLiteral("prompt")),
              QStringLiteral("select_account consent"));
    EXPECT_EQ(value(oauth.lastConsentQuery, QStringLiteral("access_type")), QStringLiteral("offline"));
    // 43 base64url characters of six bits each are what 32 bytes need without padding: 256 / 6,
    // rounded up.
    EXPECT_EQ(value(oauth.lastConsentQuery, QStringLiteral("state")).size(), 43);
    // Spaces travel as %20, never as "+".
    EXPECT_TRUE(browser.launched.value(0).contains(QStringLiteral("scope=openid%20email")));

    // The code exchange's form, in order; the fake checked the PKCE verifier against the
    // challenge and the redirect URI against the consent request.
    EXPECT_EQ(keys(oauth.lastTokenForm), (QStringList{"client_id", "client_secret", "code",
                                                      "code_verifier", "grant_type",
                                                      "redirect_uri"}));
    EXPECT_EQ(oauth.exchangeCount, 1);
    // Asserted rather than expected, because the checks of status and text below mean nothing
    // until the page has arrived.
    ASSERT_TRUE(waitUntil([this] { return browser.lastPageStatus != 0; }));
    EXPECT_EQ(browser.lastPageStatus, 200);
    EXPECT_EQ(browser.lastPage,
              QStringLiteral("<html><body>Signed in — you can close this tab and return to the "
                             "app.</body></html>"));

    // Google tokens kept, the cloud signed in with the Google credential.
    EXPECT_TRUE(keychainValue(QString::fromLatin1(kRefreshTokenKey)).startsWith("1//fake-refresh"));
    // Ties the two halves together: the cloud must receive the very access token that the OAuth
    // fake handed out.
    EXPECT_EQ(identity.lastGoogleAccessToken, oauth.lastAccessToken());
    EXPECT_EQ(identity.lastGoogleIdToken, QStringLiteral("fake-google-id-token"));
    ASSERT_TRUE(service->currentUser());
    EXPECT_EQ(service->currentUser()->uid, QStringLiteral("uid-sam"));
    // The state at start (nobody), then the user.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0]);
    ASSERT_TRUE(events[1]);
    EXPECT_EQ(events[1]->email, QStringLiteral("sam@example.com"));

    // The cached token is handed out without a refresh.
    const QString cached = runTask(service->getAccessToken());
    EXPECT_EQ(cached, oauth.lastAccessToken());
    EXPECT_EQ(oauth.refreshCount, 0);

    EXPECT_TRUE(log.any(QStringLiteral("Auth: sign-in requested (platform=windows)")));
    EXPECT_TRUE(log.any(QStringLiteral("Auth: Windows — listening on ") + redirectUri +
                        QStringLiteral(" for the OAuth redirect")));
    EXPECT_TRUE(log.any(QStringLiteral("Auth: authStateChanges emitted uid=uid-sam")));
    EXPECT_TRUE(log.any(QStringLiteral("Auth: sign-in succeeded")));
    // Neither the client secret nor the access token may reach the log. The offending line is
    // printed so that its source can be found.
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("GOCSPX-test-secret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(oauth.lastAccessToken())) << line.toStdString();
    }
}

TEST_F(DesktopSignIn, RefusedOrForgedRedirectsShowTheFailurePageAndExchangeNothing)
{
    // message is the full text of the exception, while pageReason is only a fragment looked for in
    // the page, as the two are worded differently.
    struct Case
    {
        Outcome outcome;
        QString message;
        QString pageReason;
    };
    // A redirect without a code and one without any parameters are expected to end in the same
    // message. Only Deny carries the server's own error text into the exception and the page.
    const Case cases[] = {
        {Outcome::Deny, QStringLiteral("Google sign-in was cancelled or failed: access_denied"),
         QStringLiteral("access_denied")},
        {Outcome::WrongState, QStringLiteral("OAuth state mismatch — possible interception."),
         QStringLiteral("could not be verified")},
        {Outcome::NoCode, QStringLiteral("Google did not return an authorization code."),
         QStringLiteral("no authorization code")},
        {Outcome::NoParameters, QStringLiteral("Google did not return an authorization code."),
         QStringLiteral("no authorization code")},
    };
    // One service runs the four cases in turn, so they also show that a failed attempt does not
    // stop the next one from starting.
    auto service = makeService();
    for (const Case &c : cases) {
        oauth.consentOutcome = c.outcome;
        // Without this reset the wait below would end at once on the status of the previous case,
        // and the checks would read the previous page.
        browser.lastPageStatus = 0;
        try {
            runTask(service->signIn());
            // ADD_FAILURE records the problem and lets the loop go on, where FAIL would leave the
            // test before the remaining cases.
            ADD_FAILURE() << "signed in with " << c.message.toStdString();
        } catch (const AuthError &e) {
            // what() is decoded as UTF-8 because one expected message holds a dash outside ASCII.
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
        }
        ASSERT_TRUE(waitUntil([this] { return browser.lastPageStatus != 0; }));
        EXPECT_TRUE(browser.lastPage.startsWith(QStringLiteral("<html><body>Sign-in failed: ")))
            << browser.lastPage.toStdString();
        EXPECT_TRUE(browser.lastPage.contains(c.pageReason)) << browser.lastPage.toStdString();
        EXPECT_FALSE(browser.lastPage.contains(QStringLiteral("Signed in")));
    }
    // These checks cover the whole loop: no case may have reached the token exchange or stored
    // anything, and the log must hold one failure line for each of the four cases.
    EXPECT_EQ(oauth.exchangeCount, 0);
    EXPECT_TRUE(keychain.isEmpty());
    EXPECT_FALSE(service->currentUser());
    EXPECT_EQ(log.count(QStringLiteral("Auth: sign-in failed — ")), 4);
}

TEST_F(DesktopSignIn, ErrorTextWithMarkupIsShownAsText)
{
    oauth.consentOutcome = Outcome::Deny;
    // This text travels as the error of the refused consent, so it comes from outside the app and
    // ends up in the HTML page.
    oauth.denyError = QStringLiteral("<script>x</script>");
    auto service = makeService();
    EXPECT_THROW(runTask(service->signIn()), AuthError);
    ASSERT_TRUE(waitUntil([this] { return browser.lastPageStatus != 0; }));
    // Both checks are needed: the escaped form proves that the reason is still shown, and the
    // absent raw tag proves that it is not also written as markup.
    EXPECT_TRUE(browser.lastPage.contains(QStringLiteral("&lt;script&gt;x&lt;/script&gt;")));
    EXPECT_FALSE(browser.lastPage.contains(QStringLiteral("<script>")));
}

TEST_F(DesktopSignIn, OtherRequestsToTheListenerAreIgnored)
{
    // The listener has to answer these requests without taking them for the redirect, and must
    // still be there when the real one comes.
    browser.strayPathsFirst = {QStringLiteral("/favicon.ico"), QStringLiteral("/other")};
    auto service = makeService();
    signInFully(*service);
    EXPECT_EQ(browser.strayStatus, 404);
    ASSERT_TRUE(waitUntil([this] { return browser.lastPageStatus != 0; }));
    EXPECT_TRUE(browser.lastPage.contains(QStringLiteral("Signed in")));
}

TEST_F(DesktopSignIn, NoRedirectInTimeFailsAndClosesTheListener)
{
    // The browser opens but never follows the consent page, so the time limit is what ends the
    // sign-in. 200 ms keeps the test short.
    browser.followLinks = false;
    SignInTimings timings;
    timings.redirectWait = std::chrono::milliseconds(200);
    auto service = makeService(timings);
    try {
        runTask(service->signIn());
        FAIL() << "signed in without a redirect";
    } catch (const SignInTimeoutError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sign-in timed out."));
    }
    const QUrl consent(browser.launched.value(0));
    // The port is known only from the redirect address inside the consent URL. The value has to be
    // fully decoded before QUrl can find the port in it.
    const QUrl redirect(QUrlQuery(consent).queryItemValue(QStringLiteral("redirect_uri"),
                                                          QUrl::FullyDecoded));
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(redirect.port()));
    // A connection would mean that something still listens on the port after the timeout.
    EXPECT_FALSE(probe.waitForConnected(500));
}

TEST_F(DesktopSignIn, ABrowserThatCannotOpenFailsTheSignIn)
{
    // The exact message tells this failure from a timeout: the sign-in must report the failed
    // launch, not wait for a redirect that cannot come.
    browser.launchSucceeds = false;
    auto service = makeService();
    try {
        runTask(service->signIn());
        FAIL() << "signed in without a browser";
    } catch (const AuthError &e) {
        EXPECT_STREQ(e.what(), "Could not open the browser to sign in.");
    }
}

TEST_F(DesktopSignIn, WithoutAClientIdSignInFailsAtOnceWithoutBrowserOrListener)
{
    // An id made only of spaces must count as missing, just like an empty one.
    for (const QString &clientId : {QString(), QStringLiteral("  ")}) {
        shell::OAuthClientConfig config = oauthConfig();
        config.clientId = clientId;
        config.clientSecret.clear();
        // Were the listener opened, the sign-in would wait far longer than the test may run.
        SignInTimings timings;
        timings.redirectWait = std::chrono::hours(1);
        auto service = makeService(timings, {}, config);
        // Cleared after the service is built and before it signs in, so the log checks see only
        // this attempt and not lines from the earlier pass.
        log.clear();
        try {
            runTask(service->signIn());
            FAIL() << "signed in without a client id";
        } catch (const SignInNotConfiguredError &e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("This build has no Google sign-in client configured")));
            // The message has to name the build option that supplies the id, so that whoever built
            // the app can act on it.
            EXPECT_TRUE(e.message().contains(QStringLiteral("-DBRINDLE_OAUTH_CLIENT_ID=")));
        }
        EXPECT_TRUE(browser.launched.isEmpty());
        EXPECT_FALSE(log.any(QStringLiteral("Auth: Windows — listening")));
        EXPECT_TRUE(log.any(QStringLiteral("Auth: no OAuth client id")));
        EXPECT_EQ(oauth.exchangeCount, 0);
    }
}

TEST_F(DesktopSignIn, RefusedCodeExchangeFailsWithGooglesMessage)
{
    // The fault is limited to the token path, so the consent step still succeeds and the sign-in
    // gets as far as exchanging its code.
    oauth.http().faults().pathPrefix = QStringLiteral("/token");
    oauth.http().faults().forceStatus = 400;
    oauth.http().faults().forceBody = R"({"error":"invalid_grant","error_description":"Bad code"})";
    auto service = makeService();
    try {
        runTask(service->signIn());
        FAIL() << "signed in with a refused code";
    } catch (const AuthError &e) {
        // The description "Bad code" is preferred to the bare error name "invalid_grant".
        EXPECT_STREQ(e.what(), "Google token sign-in failed: Bad code");
    }
    EXPECT_TRUE(keychain.isEmpty());
}

} // namespace
} // namespace authtest
