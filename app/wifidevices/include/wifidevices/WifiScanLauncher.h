#pragma once

// Opening the scanner screen and reading back what it wrote: one launcher for the whole app,
// made on first use and holding nothing of its own.

#include "wifidevices/PageNavigation.h"
#include "wifidevices/WifiScanScreen.h"

#include <state/Providers.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace wifidevices {

class WifiScanLauncher
{
public:
    // The app's one launcher.
    static WifiScanLauncher &shared();

    // Opens WifiScanScreen as a full page; the receipts' file paths once Done was pressed, none
    // when the screen was left another way.
    QCoro::Task<std::optional<QStringList>> openScanner(PageNavigation navigation,
                                                        WifiScanScreenOptions options = {});
    // The whole file; a read failure is thrown.
    QCoro::Task<QByteArray> readPageBytes(QString path);
};

// The scanner screen's settings as the home opens it: the product's by default; tests put in
// their own timings, search and folder.
extern const state::Provider<WifiScanScreenOptions> wifiScanScreenOptionsProvider;

// The same through the shared launcher.
QCoro::Task<std::optional<QStringList>> openWifiScanScreen(PageNavigation navigation,
                                                           WifiScanScreenOptions options = {});

} // namespace wifidevices
