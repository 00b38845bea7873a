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

} // namespace home
