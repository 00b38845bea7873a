#pragma once

// The three receipt counts of the home screen. Each is an app-wide cached value, fetched on its
// first read and again after each invalidation; whoever changes what a count counts invalidates
// it through invalidateHomeCounts (the table of who does so is in docs/architecture.md).

#include <state/Providers.h>
#include <workspace/AppWorkspace.h>
#include <workspace/DriveGateway.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace home {

// Where a count's log lines go (the diagnostics log in the app; tests capture them).
using StatsLog = std::function<void(const QString &line)>;
StatsLog diagnosticsStatsLog();

// Files waiting in "Receipts To Be Processed"; 0 without a workspace or that folder.
QCoro::Task<int> fetchRemainingCount(workspace::DriveGateway &drive,
                                     std::optional<workspace::AppWorkspace> workspace,
                                     StatsLog log);
// Files in "Rubbish"; 0 without a workspace or that folder.
QCoro::Task<int> fetchDeletedCount(workspace::DriveGateway &drive,
                                   std::optional<workspace::AppWorkspace> workspace, StatsLog log);
// Files in the year folders of "Processed Receipts", all folders counted at once; files lying
// directly in "Processed Receipts" are not counted.
QCoro::Task<int> fetchProcessedCount(workspace::DriveGateway &drive,
                                     std::optional<workspace::AppWorkspace> workspace,
                                     StatsLog log);

extern const state::FutureProvider<int> homeRemainingCountProvider;
extern const state::FutureProvider<int> homeProcessedCountProvider;
extern const state::FutureProvider<int> homeDeletedCountProvider;

// Which counts an event changes.
struct HomeCounts
{
    bool remaining = false;
    bool processed = false;
    bool deleted = false;

    static HomeCounts all() { return {true, true, true}; }
    bool operator==(const HomeCounts &) const = default;
};

// Empties the named counts, so their next read fetches again.
void invalidateHomeCounts(state::ProviderContainer &container, HomeCounts counts);

} // namespace home
