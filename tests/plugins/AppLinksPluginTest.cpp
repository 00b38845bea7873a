/*
 * Checks which launch argument becomes the app's initial link and which in-app location follows
 * from it. Each table row starts a harness with its own command line, registers the plug-in, then
 * asks the AppLinks facade for both values; registration has to come first, since the plug-in
 * supplies the answers. A last test calls a method the plug-in does not handle and expects the
 * missing-plugin error.
 */
#include "PluginTestSupport.h"

#include <app_links/AppLinksPlugin.h>
#include <shell/platform/AppLinks.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using testsupport::runTask;

namespace {

// One command line and its expected answers; nullopt means no argument qualified. The name becomes
// part of the test's name, so it must be unique and hold just letters, digits or underscores.
struct LinkCase
{
    const char *name;
    std::vector<std::string> arguments;
    std::optional<QString> link;
    std::optional<QString> location;
};

class InitialLink : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(InitialLink, ComesFromTheFirstWellFormedBrindlecourtArgument)
{
    const LinkCase &c = GetParam();
    plugintest::PluginHarness harness("AppLinksPlugin", c.arguments);
    AppLinksPluginRegisterWithRegistrar(harness.registrar());
    EXPECT_EQ(runTask(shell::AppLinks::initialLink()), c.link);
    EXPECT_EQ(runTask(shell::AppLinks::initialLocation()), c.location);
}

const QString kDemo = QStringLiteral("brindlecourt:///demo");

INSTANTIATE_TEST_SUITE_P(
    Arguments, InitialLink,
    ::testing::Values(
        LinkCase{"none", {}, std::nullopt, std::nullopt},
        LinkCase{"demo", {"brindlecourt:///demo"}, kDemo, QStringLiteral("/demo")},
        LinkCase{"afterOptionsAndForeignLinks",
                 {"--verbose", "https://example.com/x", "brindlecourt:///demo"}, kDemo,
                 QStringLiteral("/demo")},
        LinkCase{"schemeInCapitals", {"BrindleCourt:///demo"}, QStringLiteral("brindlecourt:///demo"),
                 QStringLiteral("/demo")},
        LinkCase{"queryKept", {"brindlecourt:///invoices?id=7"},
                 QStringLiteral("brindlecourt:///invoices?id=7"), QStringLiteral("/invoices?id=7")},
        LinkCase{"firstWins", {"brindlecourt:///a", "brindlecourt:///b"},
                 QStringLiteral("brindlecourt:///a"), QStringLiteral("/a")},
        LinkCase{"malformedSkipped", {"brindlecourt://[bad/x", "brindlecourt:///demo"}, kDemo,
                 QStringLiteral("/demo")},
        LinkCase{"onlyForeign", {"mailto:someone@example.com", "file:///tmp/x.pdf"}, std::nullopt,
                 std::nullopt},
        LinkCase{"onlyMalformed", {"brindlecourt://exa mple/%zz"}, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

TEST(AppLinksPlugin, OtherMethodsAreMissing)
{
    plugintest::PluginHarness harness("AppLinksPlugin");
    AppLinksPluginRegisterWithRegistrar(harness.registrar());
    viewhost::MethodChannel channel(QString::fromLatin1(kAppLinksChannel));
    EXPECT_THROW(runTask(channel.invokeMethod(QStringLiteral("getLatestLink"))),
                 viewhost::MissingPluginException);
}

} // namespace
