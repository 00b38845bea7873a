#include <cloudkit/auth/AuthFailure.h>
#include <cloudkit/auth/AuthSession.h>

#include <fakes/FakeIdentityService.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QCoroSignal>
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
        ++savesWaiting;
        co_await qCoro(&gate, &QTimer::timeout);
        --savesWaiting;
        value = std::move(text);
    }
    QCoro::Task<void> clear() override
    {
        value.reset();
        co_return;
    }

    QTimer gate;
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

} // namespace
