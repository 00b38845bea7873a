#pragma once

// Clearing whole financial years: for each chosen year, its processed receipt files moved out
// of "Processed Receipts" (to "Rubbish" or back to "Receipts To Be Processed") and then its tab
// deleted; and its quotes and invoices removed from the Invoices tab with their PDFs moved to
// "Rubbish". Strictly in order: a year's tab goes only after all of its files have moved, and
// the run stops at the first year that fails, so a failure never loses a file.

#include <invoicing/records/InvoiceRepository.h>
#include <shell/RegionConfig.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>
#include <workspace/SpreadsheetGateway.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace home {

enum class ReceiptFileDestination { rubbish, inbox };

enum class ClearPhase { listingFiles, movingFiles, updatingSpreadsheet, clearingInvoices };
// "Looking for files", "Moving files", "Updating the spreadsheet", "Clearing quotes & invoices".
QString clearPhaseLabel(ClearPhase phase);

struct MoveProgress
{
    QString item; // the year tab being cleared
    int index = 0; // 1-based among the chosen years
    int total = 0;
    ClearPhase phase = ClearPhase::listingFiles;
    int done = 0;
    int count = 0;
    bool operator==(const MoveProgress &) const = default;
};

// The waits before the second and third attempt of a Drive move.
struct ClearTimings
{
    std::chrono::milliseconds firstRetry{1000};
    std::chrono::milliseconds secondRetry{3000};
};
// The run's waits (tests shrink them).
ClearTimings &clearTimings();

// Runs the move up to three times, logging the first two failures and waiting between tries;
// the third failure reaches the caller.
QCoro::Task<void> withMoveRetries(std::function<QCoro::Task<void>()> move,
                                  ClearTimings timings = clearTimings());

struct ClearRequest
{
    bool clearInvoices = false;
    bool clearReceipts = true;
    QStringList years; // in list order
    workspace::AppWorkspace workspace;
    ReceiptFileDestination destination = ReceiptFileDestination::rubbish;
    std::optional<shell::RegionConfig> config;
};

struct ClearOutcome
{
    int movedFiles = 0;
    int clearedRecords = 0;
    int outstandingInvoices = 0;
};

struct ClearServices
{
    workspace::DriveGateway &drive;
    workspace::SpreadsheetGateway &sheets;
    invoicing::InvoiceRepository &invoices;
    ClearTimings timings = clearTimings();
};

// The work. Failures (a gateway's, or a stop with its message as a shell::StateError) end the
// run where they happen; what was done before stays done.
QCoro::Task<ClearOutcome> clearYears(ClearServices services, ClearRequest request,
                                     std::function<void(const MoveProgress &)> progress);

// "Cleared <year or n financial years> — moved …, deleted …, kept … ."
QString clearSummaryText(const QStringList &years, ReceiptFileDestination destination,
                         const ClearOutcome &outcome);

} // namespace home
