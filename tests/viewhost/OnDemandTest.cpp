// Libraries loaded on first use: a missing library gives no symbol, and a plug-in deferred onto
// it answers its channel as a channel without a plug-in. (The host's tests load the real PDF
// plug-in this way.)
#include <testsupport/RunTask.h>
#include <viewhost/OnDemand.h>

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

TEST(OnDemand, TheLibraryFolderIsTheEngineLibrarys)
{
    EXPECT_TRUE(QFileInfo::exists(viewhost::programLibraryFolder() + QStringLiteral("/libviewhost.so")));
    EXPECT_TRUE(viewhost::isLoaded("libviewhost.so"));
}

TEST(OnDemand, AMissingLibraryGivesNoSymbolAndItsPluginAnswersAsMissing)
{
    EXPECT_EQ(viewhost::resolveOnDemand("libbrindle_missing.so", "anything"), nullptr);
    EXPECT_EQ(viewhost::resolveOnDemand("libbrindle_missing.so", "anything"), nullptr);
    EXPECT_FALSE(viewhost::isLoaded("libbrindle_missing.so"));

    viewhost::BinaryMessenger messenger;
    viewhost::PluginRegistrar registrar(QStringLiteral("MissingPlugin"), &messenger, nullptr);
    viewhost::registerDeferredPlugin(
        &registrar, {"libbrindle_missing.so", "MissingPluginRegister", {"test/missing"}, {}});
    EXPECT_TRUE(messenger.hasHandler(QStringLiteral("test/missing")));
    viewhost::MethodChannel channel(QStringLiteral("test/missing"), &messenger);
    EXPECT_THROW(testsupport::runTask(channel.invokeMethod(QStringLiteral("ping"))),
                 viewhost::MissingPluginException);
    // Asked again, the same answer (the library is not looked for twice).
    EXPECT_THROW(testsupport::runTask(channel.invokeMethod(QStringLiteral("ping"))),
                 viewhost::MissingPluginException);
}

} // namespace
