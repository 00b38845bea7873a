#pragma once

// The whole sign-in path on loopback: the fake OAuth, identity and functions servers, an
// in-memory keychain and a URL launcher that plays the browser, on a messenger of the test's own.

#include <fakes/FakeFunctionsServer.h>
#include <fakes/FakeIdentityService.h>
#include <fakes/FakeOAuthServer.h>

#include <shell/auth/AuthService.h>
#include <shell/auth/CloudAuth.h>
#include <shell/auth/DesktopGoogleOAuth.h>

#include <viewhost/Engine.h>
#include <viewhost/MethodChannel.h>

#include <gtest/gtest.h>

#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>

namespace authtest {

// Collects the diagnostics log's lines for the life of the object.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    int count(const QString &prefix) const;
    bool any(const QString &prefix) const { return count(prefix) > 0; }
    void clear();
};

// Plays the user's browser: follows the consent URL (and the fake's redirect to the loopback
// listener), after optional stray requests to the listener.
class FakeBrowser
{
public:
    bool launchSucceeds = true;
    bool followLinks = true;
    QStringList strayPathsFirst; // requested on the listener before the consent page is opened
    QStringList launched;
    QString lastPage;     // the body the listener answered the redirect with
    int lastPageStatus = 0;
    int strayStatus = 0;  // status the listener gave the last stray request
};

class AuthFixture : public ::testing::Test
{
protected:
    AuthFixture();
    ~AuthFixture() override;

    // config: the OAuth client; none: oauthConfig().
    std::unique_ptr<shell::auth::AuthService>
    makeService(shell::auth::SignInTimings signIn = {}, shell::auth::AuthTimings auth = {},
                std::optional<shell::OAuthClientConfig> config = std::nullopt);
    shell::OAuthClientConfig oauthConfig() const;
    // Signs in the whole way; fails the test when it does not succeed.
    void signInFully(shell::auth::AuthService &service);
    // Plays the browser for the last launched consent page (with followLinks off).
    void followLastConsentPage();

    QString keychainValue(const QString &key) const { return keychain.value(key); }

    // The OAuth client of the last makeService(); it expires once no refresh holds it.
    std::weak_ptr<shell::auth::DesktopGoogleOAuth> lastOAuth;

    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scopedMessenger{&messenger};
    fakes::FakeOAuthServer oauth{QStringLiteral("client-123.apps"),
                                 QStringLiteral("GOCSPX-test-secret-do-not-log-0000")};
    fakes::FakeIdentityService identity{QStringLiteral("api-key-1")};
    fakes::FakeFunctionsServer functions;
    QHash<QString, QString> keychain;
    FakeBrowser browser;
    LogCapture log;
    std::unique_ptr<viewhost::PluginRegistrar> authRegistrar;
    std::unique_ptr<shell::auth::CloudAuth> cloud;
};

} // namespace authtest
