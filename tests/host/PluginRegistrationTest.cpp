/*
 * Plug-in registration is driven two ways: through a recording registry that needs no window, and
 * through a real window with its engine. The deferred PDF plug-ins are then followed from
 * registration to loading to their first answered call. Whether a library is loaded is state of
 * the whole process, not of one test, so tests that need it unloaded check that first and either
 * fail or skip. Each test here that needs its own registry builds a fresh one.
 */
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

#include <testsupport/RunTask.h>
#include <viewhost/OnDemand.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include <chrono>

using namespace host;

namespace {

// Both the recorded lookups and the real engine's registrar names are compared with this list, so
// a new plug-in has to be added here at its sorted place; the first test also checks the sorting.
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
        // The registry owns the registrars and hands out plain pointers. Holding them by
        // unique_ptr keeps those pointers valid when the vector grows and moves its elements.
        registrars.push_back(std::make_unique<viewhost::PluginRegistrar>(name, &messenger, nullptr));
        return registrars.back().get();
    }
    std::vector<QString> asked;
    // Declared before the registrars, which are given its address: members are destroyed in
    // reverse order, so the messenger outlives them.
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

    // Nine channels for ten registrars: SentryPlugin stands in kOrder but has no channel in this
    // list.
    const char *channels[] = {kAppLinksChannel,   kCloudFirestoreChannel, kFilePickerChannel,
                              kFirebaseAuthChannel, kFirebaseCoreChannel,  kKeychainChannel,
                              kPdfRasterChannel,  kPrintingChannel,       kUrlLauncherChannel};
    for (const char *channel : channels)
        EXPECT_TRUE(engine->messenger()->hasHandler(QString::fromLatin1(channel))) << channel;
}

// The PDF plug-ins are loaded from the program's library folder on their first call: the first
// call gets the plug-in's own answer, and the other one stays unloaded.
TEST(PluginRegistration, ThePdfPluginsLoadOnTheirFirstCall)
{
    RecordingRegistry registry;
    RegisterAllPlugins(&registry);
    // Asserted rather than expected, because a library already loaded would make the checks after
    // the call prove nothing.
    ASSERT_FALSE(viewhost::isLoaded("libpdf_raster_plugin.so"));
    ASSERT_FALSE(viewhost::isLoaded("libprinting_plugin.so"));

    // The channel must use the registry's own messenger, the one its registrars were given, or the
    // call would not reach the handlers set up through them.
    viewhost::MethodChannel channel(QString::fromLatin1(kPdfRasterChannel), &registry.messenger);
    QString code;
    try {
        testsupport::runTask(channel.invokeMethod(
            QStringLiteral("open"), QVariantMap{{QStringLiteral("bytes"), QByteArray("no PDF")}}));
    } catch (const viewhost::PlatformException &e) {
        code = e.code();
    }
    // An empty code would mean that the call ended without a PlatformException; this one shows
    // that the plug-in itself looked at the bytes.
    EXPECT_EQ(code, QStringLiteral("invalid-pdf"));
    EXPECT_TRUE(viewhost::isLoaded("libpdf_raster_plugin.so"));
    EXPECT_FALSE(viewhost::isLoaded("libprinting_plugin.so"));
}

// Turns the event loop until `done` holds or ten seconds have passed.
template <typename F> bool spinUntil(F done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Asked once more after the loop, so a condition that comes true just as the time runs out
    // still counts.
    return done();
}

// Loaded in the background after its delay, the PDF plug-in is not yet registered: its first
// call registers it and gets its answer. With the registrar gone first, nothing is loaded.
TEST(PluginRegistration, ThePdfPluginLoadsInTheBackgroundAndRegistersOnItsFirstCall)
{
    if (viewhost::isLoaded("libpdf_raster_plugin.so"))
        GTEST_SKIP() << "needs a process that has not loaded the plug-in yet";
    {
        // Held by pointer so that the registry, and the registrar with it, can be destroyed after
        // the deferral is set up but before the event loop runs.
        auto gone = std::make_unique<RecordingRegistry>();
        viewhost::registerDeferredPlugin(gone->registrarForPlugin(QStringLiteral("PdfRasterPlugin")),
                                         {"libpdf_raster_plugin.so",
                                          "PdfRasterPluginRegisterWithRegistrar",
                                          {kPdfRasterChannel},
                                          std::chrono::milliseconds(0)});
        gone.reset();
        QCoreApplication::processEvents();
        // Turning the event loop lets the zero delay expire, and waiting for the pool lets any
        // load started there finish. Without both, the check below could pass merely because it
        // came too early.
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_FALSE(viewhost::isLoaded("libpdf_raster_plugin.so"));
    }

    RecordingRegistry registry;
    viewhost::registerDeferredPlugin(registry.registrarForPlugin(QStringLiteral("PdfRasterPlugin")),
                                     {"libpdf_raster_plugin.so",
                                      "PdfRasterPluginRegisterWithRegistrar",
                                      {kPdfRasterChannel},
                                      std::chrono::milliseconds(0)});
    EXPECT_FALSE(viewhost::isLoaded("libpdf_raster_plugin.so")); // not before the event loop runs
    ASSERT_TRUE(spinUntil([] { return viewhost::isLoaded("libpdf_raster_plugin.so"); }));

    viewhost::MethodChannel channel(QString::fromLatin1(kPdfRasterChannel), &registry.messenger);
    QString code;
    try {
        testsupport::runTask(channel.invokeMethod(
            QStringLiteral("open"), QVariantMap{{QStringLiteral("bytes"), QByteArray("no PDF")}}));
    } catch (const viewhost::PlatformException &e) {
        code = e.code();
    }
    EXPECT_EQ(code, QStringLiteral("invalid-pdf"));
}

// The program's own registration loads nothing before its delay.
TEST(PluginRegistration, TheProgramLoadsThePdfPluginOnlyAfterItsDelay)
{
    if (viewhost::isLoaded("libpdf_raster_plugin.so"))
        GTEST_SKIP() << "needs a process that has not loaded the plug-in yet";
    // This lower bound makes the 300 ms watch below meaningful: it ends well before the shortest
    // delay allowed here.
    EXPECT_GE(kPdfRasterBackgroundLoad, std::chrono::seconds(2));
    RecordingRegistry registry;
    RegisterAllPlugins(&registry);
    QElapsedTimer clock;
    clock.start();
    // Events are processed instead of just sleeping, since a timer set too short could only fire
    // while the loop turns.
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(viewhost::isLoaded("libpdf_raster_plugin.so"));
}

TEST(PluginRegistration, NoRegistrarWithoutARunningEngine)
{
    // The engine is created but never run, and in that state it must answer a registrar request
    // with null.
    std::unique_ptr<viewhost::Engine> engine =
        viewhost::Engine::create(projectIn(testModuleFolder("recorder")));
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->registrarForPlugin(QStringLiteral("AppLinksPlugin")), nullptr);
}

} // namespace
