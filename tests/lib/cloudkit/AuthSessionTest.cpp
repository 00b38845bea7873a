#include <cloudkit/auth/AuthFailure.h>
#include <cloudkit/auth/AuthSession.h>

#include <fakes/FakeIdentityService.h>

#include <signalwait/SignalWait.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QTimer>

#include <memory>

using cloudkit::auth::AuthFailure;
using cloudkit::auth::AuthSession;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

// A secret store whose writes wait until the test lets them through.
class GatedSessionStore : public cloudkit::auth::SessionStore
{
public:
    GatedSessionStore() { gate.setSingleShot(true); }

    QCoro::Task<std::optional<QString>> load() override
    {
        const std::optional<QString> copy = value;
        co_return copy;
    }
    QCoro::Task<void> save(QString text) override
    {
        if (!open) {
            ++savesWaiting;
            signalwait::SignalWait opened(&gate, &QTimer::timeout);
            co_await opened.emitted();
            --savesWaiting;
        }
        value = std::move(text);
    }
    QCoro::Task<void> clear() override
    {
        value.reset();
        co_return;
    }

    QTimer gate;
    bool open = false; // writes land at once
    int savesWaiting = 0;
    std::optional<QString> value;
};

TEST(AuthSession, ASignOutWhileTheSessionIsBeingKeptEndsTheSignInAndKeepsNothing)
{
    fakes::FakeIdentityService identity(QStringLiteral("api-key-1"));
    cloudkit::auth::IdentityConfig config;
    config.apiKey = QStringLiteral("api-key-1");
    config.identityEndpoint = identity.endpoint();
    config.secureTokenEndpoint = identity.endpoint();
    auto store = std::make_shared<GatedSessionStore>();
    AuthSession session(config, std::make_shared<http::SocketHttpTransport>(), store);
    int announcedUsers = 0;
    session.setStateListener([&](const std::optional<cloudkit::auth::CloudUser> &user) {
        announcedUsers += user ? 1 : 0;
    });

    auto signIn = session.signInWithGoogle(QStringLiteral("google-access-token"), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return store->savesWaiting == 1; }));
    runTask(session.signOut());
    store->gate.start(0); // the write lands after the sign-out's clear

    try {
        runTask(std::move(signIn));
        FAIL() << "a sign-in overtaken by a sign-out succeeded";
    } catch (const AuthFailure &e) {
        EXPECT_EQ(e.code(), QStringLiteral("cancelled"));
    }
    EXPECT_FALSE(session.currentUser());
    EXPECT_EQ(announcedUsers, 0);
    EXPECT_FALSE(store->value); // the next run finds no session to take up

    AuthSession nextRun(config, std::make_shared<http::SocketHttpTransport>(), store);
    EXPECT_FALSE(runTask(nextRun.restore()));
}

// The identity service's lifetimes are read with range checks: one past either end of 64 bits,
// as a number or as text, is cut to [0, a day] and the session goes on. A token whose lifetime
// reads as zero is renewed at its next use; one of a day is not.
TEST(AuthSession, LifetimesPastAnyIntegerAreCut)
{
    struct Case
    {
        const char *lifetime;
        bool renewedAtOnce;
    };
    const Case cases[] = {{"1e300", false},
                          {"-1e300", true},
                          {"\"123456789012345678901234567890123456789012345678\"", false},
                          {"\"-123456789012345678901234567890123456789012345678\"", true},
                          {"18446744073709551615", false},
                          {"\"-5\"", true},
                          {"\"3600\"", false}};
    for (const Case &c : cases) {
        fakes::FakeIdentityService identity(QStringLiteral("api-key-1"));
        identity.expiresInJson = c.lifetime;
        cloudkit::auth::IdentityConfig config;
        config.apiKey = QStringLiteral("api-key-1");
        config.identityEndpoint = identity.endpoint();
        config.secureTokenEndpoint = identity.endpoint();
        auto store = std::make_shared<GatedSessionStore>();
        store->open = true;
        AuthSession session(config, std::make_shared<http::SocketHttpTransport>(), store);
        runTask(session.signInWithGoogle(QStringLiteral("google-access-token"), std::nullopt));
        EXPECT_FALSE(runTask(session.idToken(false)).isEmpty()) << c.lifetime;
        EXPECT_EQ(identity.refreshCount, c.renewedAtOnce ? 1 : 0) << c.lifetime;
    }
}

} // namespace
