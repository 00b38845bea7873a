#include "host/PluginRegistration.h"

#include <app_links/AppLinksPlugin.h>
#include <cloud_firestore/CloudFirestorePlugin.h>
#include <file_picker/FilePickerPlugin.h>
#include <firebase_auth/FirebaseAuthPlugin.h>
#include <firebase_core/FirebaseCorePlugin.h>
#include <keychain/KeychainPlugin.h>
#include <pdf_raster/PdfRasterPlugin.h>
#include <printing/PrintingPlugin.h>
#include <url_launcher/UrlLauncherPlugin.h>

#include <viewhost/OnDemand.h>

namespace host {

void RegisterAllPlugins(viewhost::PluginRegistry *registry)
{
    using viewhost::PluginRegistrar;
    auto registrar = [registry](const char *name) {
        return registry->registrarForPlugin(QString::fromLatin1(name));
    };
    AppLinksPluginRegisterWithRegistrar(registrar("AppLinksPlugin"));
    CloudFirestorePluginCApiRegisterWithRegistrar(registrar("CloudFirestorePluginCApi"));
    FilePickerPluginRegisterWithRegistrar(registrar("FilePickerPlugin"));
    FirebaseAuthPluginCApiRegisterWithRegistrar(registrar("FirebaseAuthPluginCApi"));
    FirebaseCorePluginCApiRegisterWithRegistrar(registrar("FirebaseCorePluginCApi"));
    KeychainPluginRegisterWithRegistrar(registrar("KeychainPlugin"));
    // The two poppler plug-ins (poppler, NSS, the image codecs, Qt Print Support and CUPS) are
    // loaded on their first channel call: most runs never show a PDF page or print. The PDF
    // rasteriser's libraries are loaded in the background a few seconds after start, when the
    // first frame is long shown, so that the first receipt PDF does not wait for them.
    viewhost::registerDeferredPlugin(registrar("PdfRasterPlugin"),
                                     {"libpdf_raster_plugin.so",
                                      "PdfRasterPluginRegisterWithRegistrar",
                                      {kPdfRasterChannel},
                                      kPdfRasterBackgroundLoad});
    viewhost::registerDeferredPlugin(
        registrar("PrintingPlugin"),
        {"libprinting_plugin.so", "PrintingPluginRegisterWithRegistrar", {kPrintingChannel}, {}});
    // The crash reporter has no native side here: the registrar is fetched and left unused.
    (void)registrar("SentryPlugin");
    UrlLauncherPluginRegisterWithRegistrar(registrar("UrlLauncherPlugin"));
}

} // namespace host
