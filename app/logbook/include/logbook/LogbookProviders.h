#pragma once

// The logbook's app-wide state. Screens read these without waiting (loading or failed counts
// as absent) or await them, and invalidate them after changing the data behind them:
//
//   logbookSpreadsheetIdProvider  the workspace's logbook spreadsheet (found or made), or none
//   logbookSheetProvider          the LogbookSheet over the current spreadsheet gateway
//   syncedTripsProvider           the trips in the sheet, in sheet order ([] without a sheet)
//   pendingTripsProvider          the trips queued on this device for that sheet
//   logbookAutoSyncProvider       one sync attempt per spreadsheet id (true: trips moved);
//                                 reloads the two lists when it moved any
//   distanceUnitProvider          the logbook's stored unit, or none while none was chosen
//   pendingTripStoreProvider      the queue file of this device

#include "logbook/LogbookSheet.h"
#include "logbook/PendingTripStore.h"

#include <shell/Enums.h>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <state/Container.h>
#include <state/Providers.h>

#include <memory>
#include <optional>

namespace logbook {

extern const state::Provider<std::shared_ptr<PendingTripStore>> pendingTripStoreProvider;
extern const state::FutureProvider<std::optional<QString>> logbookSpreadsheetIdProvider;
extern const state::Provider<std::shared_ptr<LogbookSheet>> logbookSheetProvider;
extern const state::FutureProvider<QList<LogbookTrip>> syncedTripsProvider;
extern const state::FutureProvider<QList<LogbookTrip>> pendingTripsProvider;
extern const state::FutureProvider<bool> logbookAutoSyncProvider;
extern const state::FutureProvider<std::optional<shell::DistanceUnit>> distanceUnitProvider;

// Stores the unit on the logbook spreadsheet, then reloads distanceUnitProvider. Without a
// logbook spreadsheet nothing is stored. A failure of the store propagates.
QCoro::Task<void> storeDistanceUnit(state::ProviderContainer &container, shell::DistanceUnit unit);

} // namespace logbook
