/*
 * Checks how the default cloud app is set up through the CloudProject facade and, in the last
 * test, how cloudkit::App keeps apps by name. Apps are held in a registry reached through static
 * calls, so they outlast the fixture that made them. The fixture therefore registers the plug-in
 * before each of its tests and removes the default app afterwards.
 */
#include "PluginTestSupport.h"

#include <cloudkit/App.h>
#include <firebase_core/FirebaseCorePlugin.h>
#include <shell/platform/CloudProject.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// Returns a fresh copy on each call, so a test can change one field and leave the rest equal.
shell::CloudProjectOptions options()
{
    shell::CloudProjectOptions o;
    o.apiKey = QStringLiteral("key-1");
    o.appId = QStringLiteral("1:42:web:abc");
    o.messagingSenderId = QStringLiteral("42");
    o.projectId = QStringLiteral("books");
    o.authDomain = QStringLiteral("books.example.com");
    o.storageBucket = QStringLiteral("books.bucket");
    return o;
}

class FirebaseCorePluginTest : public ::testing::Test
{
protected:
    void SetUp() override { FirebaseCorePluginCApiRegisterWithRegistrar(harness.registrar()); }
    // A default app left behind would meet the next test's first initialisation as an existing
    // app.
    void TearDown() override { cloudkit::App::remove(QString::fromLatin1(cloudkit::kDefaultAppName)); }
    plugintest::PluginHarness harness{"FirebaseCorePluginCApi"};
};

TEST_F(FirebaseCorePluginTest, InitialisesTheDefaultAppOnceAndAcceptsTheSameOptionsAgain)
{
    runTask(shell::CloudProject::initializeDefaultApp(options()));
    const std::shared_ptr<cloudkit::App> app = cloudkit::App::defaultApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->name(), QStringLiteral("[DEFAULT]"));
    EXPECT_EQ(app->options().projectId, QStringLiteral("books"));

    runTask(shell::CloudProject::initializeDefaultApp(options()));
    // Only the key and the bucket must match; the descriptive fields may differ.
    shell::CloudProjectOptions renamed = options();
    renamed.authDomain = QStringLiteral("other.example.com");
    runTask(shell::CloudProject::initializeDefaultApp(renamed));
    // Compares pointers: the repeated calls must leave the first app in place, not build an equal
    // one.
    EXPECT_EQ(cloudkit::App::defaultApp(), app);
}

TEST_F(FirebaseCorePluginTest, ADifferentKeyOrBucketIsADuplicateApp)
{
    runTask(shell::CloudProject::initializeDefaultApp(options()));
    shell::CloudProjectOptions otherKey = options();
    // Shares the prefix key- with the first key, so the one search of the error text below covers
    // both.
    otherKey.apiKey = QStringLiteral("key-2");
    shell::CloudProjectOptions otherBucket = options();
    otherBucket.storageBucket = QStringLiteral("elsewhere");
    // Each variant differs from the first options in a single field, which shows that either
    // difference is enough on its own.
    for (const shell::CloudProjectOptions &o : {otherKey, otherBucket}) {
        try {
            runTask(shell::CloudProject::initializeDefaultApp(o));
            // Reached only when nothing was thrown. It records the failure and lets the loop go on
            // to the next variant.
            ADD_FAILURE() << "no duplicate-app error";
        } catch (const viewhost::PlatformException &e) {
            EXPECT_EQ(e.code(), QStringLiteral("duplicate-app"));
            // The options carry the API key; no error text may repeat them.
            EXPECT_FALSE(e.message().contains(QStringLiteral("key-")));
        }
    }
    // The refused calls must not have overwritten the options of the existing app.
    EXPECT_EQ(cloudkit::App::defaultApp()->options().apiKey, QStringLiteral("key-1"));
}

TEST(CloudKitApp, AppsAreKeptByName)
{
    cloudkit::AppOptions a;
    a.apiKey = QStringLiteral("a");
    cloudkit::AppOptions b;
    b.apiKey = QStringLiteral("b");
    const auto first = cloudkit::App::initialize(QStringLiteral("first"), a);
    const auto second = cloudkit::App::initialize(QStringLiteral("second"), b);
    EXPECT_NE(first, second);
    EXPECT_EQ(cloudkit::App::get(QStringLiteral("first")), first);
    EXPECT_EQ(cloudkit::App::get(QStringLiteral("none")), nullptr);
    EXPECT_THROW(cloudkit::App::initialize(QStringLiteral("first"), b), cloudkit::DuplicateAppError);
    EXPECT_TRUE(cloudkit::App::remove(QStringLiteral("first")));
    EXPECT_FALSE(cloudkit::App::remove(QStringLiteral("first")));
    // Once removed, the name is free again, even for other options. The test still holds the old
    // app through first, so the new one cannot reappear at the same address and the comparison is
    // sound.
    EXPECT_NE(cloudkit::App::initialize(QStringLiteral("first"), b), first);
}

} // namespace
