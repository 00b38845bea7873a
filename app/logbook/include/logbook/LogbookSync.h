#pragma once

// Finding or making the logbook spreadsheet of a workspace, and moving queued trips into it.

#include "logbook/LogbookSheet.h"
#include "logbook/PendingTripStore.h"

#include <workspace/AppWorkspace.h>
#include <workspace/GatewayPair.h>
#include <workspace/settings/DriveSettings.h>

#include <QCoro/QCoroTask>
#include <QString>

namespace logbook {

// The workspace's logbook spreadsheet: the oldest of those in its root folder marked as the
// logbook (more than one is logged: "N logbook spreadsheets found; using <id> (the oldest)"),
// else a new "Vehicle Logbook" spreadsheet moved into the root, marked, and holding only the
// logbook tab. Trips of an old "Vehicle Logbook" tab in the cashbook are copied into the new
// tab; that old tab is deleted only when every row under its header was copied, else kept
// (logged). A later look-up that finds the spreadsheet copies what is not in it yet and tries
// the delete again, and finishes a set-up of this process that did not end. One run at a time per workspace: a second call waits and then finds the first's
// spreadsheet. The other marked spreadsheets are remembered for syncPendingTrips.
QCoro::Task<QString> findOrCreateLogbookSpreadsheet(workspace::AppWorkspace workspace,
                                                    workspace::GatewayPair gateways,
                                                    std::shared_ptr<LogbookSheet> sheet);

// First moves the trips this device queued under the workspace's other logbook spreadsheets
// (as the last look-up found them) into this spreadsheet's queue. Then appends the queued
// trips in queue order, each only while it is still queued and removed from the queue right
// after it landed; a trip already in the sheet (its earlier append was answered too late) is
// only removed. Stops at the first failure (logged), leaving that trip and the ones after it
// queued. True when the spreadsheet's queue changed (a trip left it or was moved into it).
// One run at a time per spreadsheet; never fails.
QCoro::Task<bool> syncPendingTrips(std::shared_ptr<LogbookSheet> sheet, QString spreadsheetId,
                                   std::shared_ptr<PendingTripStore> store);

// The screen's delete of a queued trip. It waits for an append of the sync under way, so the
// trip is never appended after it; when that append was the trip's own, the trip is deleted
// from the sheet instead (a gateway failure propagates then).
QCoro::Task<void> deleteQueuedTrip(std::shared_ptr<LogbookSheet> sheet, QString spreadsheetId,
                                   std::shared_ptr<PendingTripStore> store, QString tripId);

// "Reset Logbook": clears the tab, removes the stored unit and every queued trip of the
// spreadsheet, after an append of the sync under way and before the next. Failures propagate
// (what was done stays done).
QCoro::Task<void> resetLogbook(std::shared_ptr<LogbookSheet> sheet,
                               std::shared_ptr<workspace::DriveSettings> settings,
                               QString spreadsheetId, std::shared_ptr<PendingTripStore> store);

} // namespace logbook
