/*
 * Builds the sign-in world the auth tests run in and gathers the info messages they check. The
 * constructor hangs an in-memory keychain and a URL launcher on the fixture's messenger, registers
 * the auth plug-in there and makes the fake servers vouch for each other's tokens. A launch is
 * answered at once while a detached coroutine plays the browser and writes what it saw into the
 * fixture's browser object. Log capture goes through one file-wide list guarded by a mutex, so one
 * capture may live at a time.
 */
#include "AuthFixture.h"

#include <http/SocketHttpTransport.h>

#include <firebase_auth/FirebaseAuthPlugin.h>

#include <testsupport/RunTask.h>

#include <QCoroNetworkReply>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace authtest {

namespace {
QMutex logMutex;
QStringList *capturedLines = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The lock covers just the list and is released before the earlier handler runs, so slow
        // output there does not hold up a thread that is reading the captured lines.
        QMutexLocker lock(&logMutex);
        if (capturedLines && type == QtInfoMsg)
            capturedLines->append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

// The consent URL is taken by value because the coroutine outlives the caller's expression. The
// browser is a plain pointer and must stay alive until the last write below.
QCoro::Task<void> browse(FakeBrowser *browser, QUrl consent)
{
    QNetworkAccessManager manager;
    // The redirect address sits percent-encoded inside the consent URL's query, so it is fully
    // decoded before it can serve as a URL of its own.
    const QUrl redirect(QUrlQuery(consent).queryItemValue(QStringLiteral("redirect_uri"),
                                                          QUrl::FullyDecoded));
    for (const QString &path : browser->strayPathsFirst) {
        QUrl stray = redirect;
        stray.setPath(path);
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(stray)));
        co_await qCoro(reply.get()).waitForFinished();
        browser->strayStatus =
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(consent)));
    co_await qCoro(reply.get()).waitForFinished();
    browser->lastPage = QString::fromUtf8(reply->readAll());
    // Set last, after the body: the fixture's destructor takes a non-zero value as the sign that
    // the browser has finished. A reply without an HTTP status leaves it at 0.
    browser->lastPageStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}
} // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&logMutex);
    capturedLines = new QStringList;
    previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    // The earlier handler goes back before the list is deleted. A message already on its way in
    // another thread then finds either the list or null under the lock.
    qInstallMessageHandler(previousHandler);
    QMutexLocker lock(&logMutex);
    delete capturedLines;
    capturedLines = nullptr;
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&logMutex);
    return capturedLines ? *capturedLines : QStringList();
}

int LogCapture::count(const QString &prefix) const
{
    int n = 0;
    for (const QString &line : lines())
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

void LogCapture::clear()
{
    QMutexLocker lock(&logMutex);
    if (capturedLines)
        capturedLines->clear();
}

AuthFixture::AuthFixture()
{
    // The channel objects are locals; the handlers stay registered with the messenger under the
    // channel's name after the constructor returns.
    viewhost::MethodChannel keychainChannel(QStringLiteral("brindlecourt/keychain"), &messenger);
    keychainChannel.setMethodCallHandler([this](viewhost::MethodCall call) -> QCoro::Task<QVariant> {
        const QString key = call.argument(QStringLiteral("key")).toString();
        // A missing key reads as a null QVariant, which a caller can tell from a stored empty
        // string.
        if (call.method == QStringLiteral("read"))
            co_return keychain.contains(key) ? QVariant(keychain.value(key)) : QVariant();
        if (call.method == QStringLiteral("write"))
            keychain.insert(key, call.argument(QStringLiteral("value")).toString());
        else if (call.method == QStringLiteral("delete"))
            keychain.remove(key);
        else if (call.method == QStringLiteral("containsKey"))
            co_return keychain.contains(key);
        co_return QVariant();
    });

    viewhost::MethodChannel launcher(QStringLiteral("brindlecourt/url_launcher"), &messenger);
    launcher.setMethodCallHandler([this](viewhost::MethodCall call) -> QCoro::Task<QVariant> {
        const QUrl url(call.argument(QStringLiteral("url")).toString());
        // Recorded before the outcome is decided, so a test can also see a launch that was
        // refused.
        browser.launched.append(url.toString(QUrl::FullyEncoded));
        if (!browser.launchSucceeds)
            co_return false;
        if (browser.followLinks)
            browse(&browser, url); // the browser runs on by itself
        co_return true;
    });

    authRegistrar = std::make_unique<viewhost::PluginRegistrar>(
        QStringLiteral("FirebaseAuthPluginCApi"), &messenger, nullptr);
    FirebaseAuthPluginCApiRegisterWithRegistrar(authRegistrar.get());

    cloudkit::auth::IdentityConfig identityConfig;
    identityConfig.apiKey = QStringLiteral("api-key-1");
    identityConfig.identityEndpoint = identity.endpoint();
    identityConfig.secureTokenEndpoint = identity.endpoint();
    cloud = std::make_unique<shell::auth::CloudAuth>(identityConfig);
    // Each server checks tokens with the one that issued them, so a made-up token fails here too.
    functions.acceptIdToken = [this](const QString &t) { return identity.isValidIdToken(t); };
    identity.acceptGoogleToken = [this](const QString &t) { return oauth.isValidAccessToken(t); };
}

AuthFixture::~AuthFixture()
{
    // Let a browser still reading its page finish before the servers go away.
    testsupport::waitUntil([this] { return !browser.followLinks || !browser.launchSucceeds ||
                                           browser.launched.isEmpty() ||
                                           browser.lastPageStatus != 0; },
                           std::chrono::seconds(2));
}

shell::OAuthClientConfig AuthFixture::oauthConfig() const
{
    shell::OAuthClientConfig config;
    config.clientId = QStringLiteral("client-123.apps");
    config.clientSecret = QStringLiteral("GOCSPX-test-secret-do-not-log-0000");
    config.authorizationEndpoint = oauth.authorizationEndpoint();
    config.tokenEndpoint = oauth.tokenEndpoint();
    return config;
}

// Each call makes a new transport and OAuth client, but the cloud facade is the fixture's own and
// is shared by the services of one test. The fixture keeps just a weak pointer to the OAuth
// client, so it does not prolong its life.
std::unique_ptr<shell::auth::AuthService>
AuthFixture::makeService(shell::auth::SignInTimings signIn, shell::auth::AuthTimings auth,
                         std::optional<shell::OAuthClientConfig> config)
{
    auto client = std::make_shared<http::SocketHttpTransport>();
    auto desktop = std::make_shared<shell::auth::DesktopGoogleOAuth>(
        config.value_or(oauthConfig()), client, signIn);
    lastOAuth = desktop;
    return std::make_unique<shell::auth::AuthService>(desktop, cloud.get(), auth);
}

void AuthFixture::followLastConsentPage()
{
    ASSERT_FALSE(browser.launched.isEmpty());
    browse(&browser, QUrl(browser.launched.last())); // runs on by itself
}

void AuthFixture::signInFully(shell::auth::AuthService &service)
{
    // A fatal assertion leaves this helper alone: the test is marked as failed, but its body goes
    // on after the call.
    ASSERT_NO_THROW(testsupport::runTask(service.signIn()));
}

} // namespace authtest
