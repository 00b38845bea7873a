#pragma once

// Finding or making the logbook spreadsheet of a workspace, and moving queued trips into it.

#include "logbook/LogbookSheet.h"
#include "logbook/PendingTripStore.h"

#include <workspace/AppWorkspace.h>
#include <workspace/GatewayPair.h>

#include <QCoro/QCoroTask>
#include <QString>

namespace logbook {

// The workspace's logbook spreadsheet: the one in its root folder marked as the logbook, else
// a new "Vehicle Logbook" spreadsheet moved into the root, marked, and holding only the
// logbook tab. Trips of an old "Vehicle Logbook" tab in the cashbook are copied into the new
// tab; that old tab is deleted only when every row under its header was copied, else kept
// (logged). One run at a time per workspace: a second call waits and then finds the first's
// spreadsheet.
QCoro::Task<QString> findOrCreateLogbookSpreadsheet(workspace::AppWorkspace workspace,
                                                    workspace::GatewayPair gateways,
                                                    std::shared_ptr<LogbookSheet> sheet);

// Appends the spreadsheet's queued trips in queue order, removing each from the queue right
// after it landed; a trip already in the sheet (its earlier append was answered too late) is
// only removed. Stops at the first failure (logged), leaving that trip and the ones after it
// queued. True when at least one trip left the queue. One run at a time per spreadsheet; never
// fails.
QCoro::Task<bool> syncPendingTrips(std::shared_ptr<LogbookSheet> sheet, QString spreadsheetId,
                                   std::shared_ptr<PendingTripStore> store);

} // namespace logbook
