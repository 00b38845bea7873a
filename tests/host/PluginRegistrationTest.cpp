#include "HostTestSupport.h"

#include <host/HostWindow.h>
#include <host/PluginRegistration.h>

#include <app_links/AppLinksPlugin.h>
#include <cloud_firestore/CloudFirestorePlugin.h>
#include <file_picker/FilePickerPlugin.h>
#include <firebase_auth/FirebaseAuthPlugin.h>
#include <firebase_core/FirebaseCorePlugin.h>
#include <keychain/KeychainPlugin.h>
#include <pdf_raster/PdfRasterPlugin.h>
#include <printing/PrintingPlugin.h>
#include <url_launcher/UrlLauncherPlugin.h>

#include <gtest/gtest.h>

using namespace host;

namespace {

const std::vector<QString> kOrder = {
    QStringLiteral("AppLinksPlugin"),       QStringLiteral("CloudFirestorePluginCApi"),
    QStringLiteral("FilePickerPlugin"),     QStringLiteral("FirebaseAuthPluginCApi"),
    QStringLiteral("FirebaseCorePluginCApi"), QStringLiteral("KeychainPlugin"),
    QStringLiteral("PdfRasterPlugin"),      QStringLiteral("PrintingPlugin"),
    QStringLiteral("SentryPlugin"),         QStringLiteral("UrlLauncherPlugin"),
};

// Records every lookup; hands out real registrars on its own messenger.
class RecordingRegistry : public viewhost::PluginRegistry
{
public:
    viewhost::PluginRegistrar *registrarForPlugin(const QString &name) override
    {
        asked.push_back(name);
        registrars.push_back(std::make_unique<viewhost::PluginRegistrar>(name, &messenger, nullptr));
        return registrars.back().get();
    }
    std::vector<QString> asked;
    viewhost::BinaryMessenger messenger;
    std::vector<std::unique_ptr<viewhost::PluginRegistrar>> registrars;
};

TEST(PluginRegistration, TenLookupsInAlphabeticalOrder)
{
    RecordingRegistry registry;
    RegisterAllPlugins(&registry);
    EXPECT_EQ(registry.asked, kOrder);
    EXPECT_TRUE(std::is_sorted(kOrder.begin(), kOrder.end()));
}

TEST(PluginRegistration, OncePerEngineAndEveryPluginAnswers)
{
    ViewHostWindow window(projectIn(realDataFolder()));
    ASSERT_TRUE(window.createTopLevel(QStringLiteral("Brindlecourt"), {10, 10}, {640, 480}));
    viewhost::Engine *engine = window.viewController()->engine();
    EXPECT_EQ(engine->registrarNames(), kOrder);

    const char *channels[] = {kAppLinksChannel,   kCloudFirestoreChannel, kFilePickerChannel,
                              kFirebaseAuthChannel, kFirebaseCoreChannel,  kKeychainChannel,
                              kPdfRasterChannel,  kPrintingChannel,       kUrlLauncherChannel};
    for (const char *channel : channels)
        EXPECT_TRUE(engine->messenger()->hasHandler(QString::fromLatin1(channel))) << channel;
}

TEST(PluginRegistration, NoRegistrarWithoutARunningEngine)
{
    std::unique_ptr<viewhost::Engine> engine =
        viewhost::Engine::create(projectIn(testModuleFolder("recorder")));
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->registrarForPlugin(QStringLiteral("AppLinksPlugin")), nullptr);
}

} // namespace
