/*
 * Opens the scanner screen as a page and waits for the files it returns. The screen's signals pop
 * the page with a value, and that value, coming back from push, becomes the result;
 * openWifiScanScreen() is a shortcut through the shared launcher.
 */
#include "wifidevices/WifiScanLauncher.h"

#include "wifidevices/ScanFiles.h"

namespace wifidevices {

const state::Provider<WifiScanScreenOptions> wifiScanScreenOptionsProvider(
    [](state::Ref &) { return WifiScanScreenOptions{}; },
    QStringLiteral("wifiScanScreenOptions"));

WifiScanLauncher &WifiScanLauncher::shared()
{
    static WifiScanLauncher launcher;
    return launcher;
}

// The result is empty if no page can be pushed or the user goes back.
QCoro::Task<std::optional<QStringList>> WifiScanLauncher::openScanner(PageNavigation navigation,
                                                                      WifiScanScreenOptions options)
{
    std::optional<QStringList> paths;
    if (!navigation.push)
        co_return paths;
    // The crop screens of the pages open over the scanner screen the same way.
    if (!options.navigation.push)
        options.navigation = navigation;
    auto *screen = new WifiScanScreen(std::move(options));
    auto pop = navigation.pop;
    QObject::connect(screen, &WifiScanScreen::finished, screen,
                     [pop](QStringList files) { pop(QVariant(files)); });
    QObject::connect(screen, &WifiScanScreen::backRequested, screen, [pop] { pop(QVariant()); });
    auto pushing = navigation.push(screen);
    const QVariant result = co_await std::move(pushing);
    // Back pops an invalid QVariant, which fails this test. Checking the type keeps "went back"
    // apart from an empty list of files, which toStringList() alone would not.
    if (result.typeId() == QMetaType::QStringList)
        paths = result.toStringList();
    co_return paths;
}

QCoro::Task<QByteArray> WifiScanLauncher::readPageBytes(QString path)
{
    auto reading = readScannedPageBytes(std::move(path));
    QByteArray bytes = co_await std::move(reading);
    co_return bytes;
}

QCoro::Task<std::optional<QStringList>> openWifiScanScreen(PageNavigation navigation,
                                                           WifiScanScreenOptions options)
{
    auto opening = WifiScanLauncher::shared().openScanner(std::move(navigation), std::move(options));
    std::optional<QStringList> paths = co_await std::move(opening);
    co_return paths;
}

} // namespace wifidevices
