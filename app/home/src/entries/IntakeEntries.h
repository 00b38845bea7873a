#pragma once

// The home's entries into intake's screens: the pre-scan page and the device import with its
// progress on the home screen.

#include "home/HomeContext.h"
#include "home/HomeDestinations.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace home {

class HomeScreen;

// The pre-scan screen over the app's controller; "Back" closes it (a run goes on).
QWidget *buildPreScanPage(const HomeContext &context, PageClose close);

// "Import Receipts From Device": the choice screen, then the picked-files or folder import,
// each with its own progress on the home screen, the first failure in its banner and the
// "Remaining" count refreshed.
QCoro::Task<void> importFromDeviceAction(HomeScreen &home);

// "Scan Receipt With WiFi Scanner": the scanner screen, then its receipts uploaded into the inbox
// under the day's next free "WIFI_Scan_<date>_<n>.jpg" names, with the tile's progress. Without
// a project or its inbox, or when the screen gives nothing, nothing happens.
QCoro::Task<void> importWifiScan(HomeScreen &home);

} // namespace home
