#include "url_launcher/UrlLauncherPlugin.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

// Only absolute, well-formed URLs go to the desktop; a bare word would otherwise be guessed at.
QUrl urlArgument(const viewhost::MethodCall &call)
{
    const QVariant raw = call.argument(QStringLiteral("url"));
    if (raw.typeId() != QMetaType::QString)
        throw viewhost::PlatformException(QStringLiteral("invalid-argument"),
                                          QStringLiteral("The url argument must be text."));
    return QUrl(raw.toString(), QUrl::StrictMode);
}

bool launchable(const QUrl &url)
{
    return url.isValid() && !url.isRelative() && !url.scheme().isEmpty();
}

QCoro::Task<QVariant> handle(viewhost::MethodCall call)
{
    if (call.method == QLatin1String("launch")) {
        const QUrl url = urlArgument(call);
        // The desktop hands the URL to its handler (the browser for web links) and returns
        // without waiting for it.
        co_return launchable(url) && QDesktopServices::openUrl(url);
    }
    if (call.method == QLatin1String("canLaunch"))
        co_return launchable(urlArgument(call));
    throw viewhost::NotImplemented();
}

} // namespace

void UrlLauncherPluginRegisterWithRegistrar(viewhost::PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    viewhost::MethodChannel channel(QString::fromLatin1(kUrlLauncherChannel), registrar->messenger());
    channel.setMethodCallHandler(handle);
}
