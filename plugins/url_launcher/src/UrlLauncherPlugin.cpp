#include "url_launcher/UrlLauncherPlugin.h"

void UrlLauncherPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    viewhost::MethodChannel channel(QString::fromLatin1(kUrlLauncherChannel), registrar->messenger());
    // The channel answers from registration on; methods arrive with the plug-in's features.
    channel.setMethodCallHandler([](viewhost::MethodCall) -> QCoro::Task<QVariant> {
        throw viewhost::NotImplemented();
        co_return QVariant();
    });
}
