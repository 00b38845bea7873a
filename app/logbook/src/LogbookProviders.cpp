/*
 * Builds the logbook's shared state as providers that feed one another. The spreadsheet id is the
 * hub: both trip lists, the automatic sync and the distance unit wait for it, and they settle on
 * an empty answer (no trips, false, no unit) when there is no workspace and so no id. The sheet
 * and the queue store are handed out as shared pointers, so a running load holds its own reference
 * across suspensions. Changes flow back by invalidation: a sync that returns true makes both lists
 * load again, and storing a unit makes the unit load again.
 */
#include "logbook/LogbookProviders.h"

#include "logbook/LogbookSync.h"

#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <shell/WriteRefresh.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/settings/DriveSettings.h>

namespace logbook {

namespace {

std::shared_ptr<PendingTripStore> documentsQueue(state::Ref &)
{
    std::shared_ptr<PendingTripStore> store = PendingTripStore::inDocumentsFolder();
    // Without a documents folder nothing can be queued: every add fails to its caller.
    return store ? store : std::make_shared<PendingTripStore>(QString());
}

// The sheet gets a callback instead of a name, so the signed-in user is looked up at the moment
// the sheet asks, not when the sheet is made.
std::shared_ptr<LogbookSheet> makeSheet(state::Ref &ref)
{
    std::shared_ptr<workspace::SpreadsheetGateway> gateway =
        ref.watch(workspace::spreadsheetGatewayProvider);
    // Held weakly so that the sheet does not keep the sign-in object alive; once that object is
    // gone the callback answers none.
    std::weak_ptr<shell::auth::CloudAuth> auth = ref.watch(shell::cloudAuthProvider);
    return std::make_shared<LogbookSheet>(std::move(gateway), [auth] {
        const auto current = auth.lock();
        return current ? shell::auth::currentUserDisplayName(current->currentUser())
                       : std::nullopt;
    });
}

// No workspace gives none as a normal result, which the dependents treat as "nothing to show"; a
// failure of the look-up itself is thrown on to them instead.
QCoro::Task<std::optional<QString>> findLogbook(state::Ref ref)
{
    const workspace::GatewayPair gateways = ref.watch(workspace::gatewaysProvider);
    std::shared_ptr<LogbookSheet> sheet = ref.watch(logbookSheetProvider);
    const std::optional<workspace::AppWorkspace> workspace =
        co_await state::watchFuture(ref, workspace::workspaceProvider);
    if (!workspace)
        co_return std::nullopt;
    const QString id = co_await findOrCreateLogbookSpreadsheet(*workspace, gateways, sheet);
    co_return std::optional<QString>(id);
}

// The date order for Date cells the sheet shows in the user's own form; the default order
// while the settings are not there.
QCoro::Task<shell::RegionConfig> currentRegionConfig(state::ProviderContainer &container)
{
    // A failing settings read must not take the trip list down with it, so an error and an absent
    // config both end in the default date order.
    try {
        const std::optional<shell::RegionConfig> config =
            co_await state::future(container, shell::regionConfigProvider);
        co_return config.value_or(shell::RegionConfig());
    } catch (...) {
        co_return shell::RegionConfig();
    }
}

QCoro::Task<QList<LogbookTrip>> loadSyncedTrips(state::Ref ref)
{
    std::shared_ptr<LogbookSheet> sheet = ref.watch(logbookSheetProvider);
    // Registered ahead of the first co_await, so the tie to later writes exists before this load
    // is suspended.
    shell::readAgainAfter(ref, shell::Shown::syncedTrips);
    const std::optional<QString> id = co_await state::watchFuture(ref, logbookSpreadsheetIdProvider);
    if (!id)
        co_return QList<LogbookTrip>();
    // Read through the container and not watched through ref; the region serves this one read of
    // the rows.
    const shell::RegionConfig config = co_await currentRegionConfig(ref.container());
    co_return co_await sheet->readTrips(*id, config);
}

QCoro::Task<QList<LogbookTrip>> loadPendingTrips(state::Ref ref)
{
    std::shared_ptr<PendingTripStore> store = ref.watch(pendingTripStoreProvider);
    shell::readAgainAfter(ref, shell::Shown::queuedTrips);
    const std::optional<QString> id = co_await state::watchFuture(ref, logbookSpreadsheetIdProvider);
    if (!id)
        co_return QList<LogbookTrip>();
    // The queue file can hold trips of several spreadsheets; the id picks out those of the current
    // logbook.
    co_return co_await store->load(*id);
}

QCoro::Task<bool> autoSync(state::Ref ref)
{
    std::shared_ptr<LogbookSheet> sheet = ref.watch(logbookSheetProvider);
    std::shared_ptr<PendingTripStore> store = ref.watch(pendingTripStoreProvider);
    shell::readAgainAfter(ref, shell::Shown::logbookSync);
    const std::optional<QString> id = co_await state::watchFuture(ref, logbookSpreadsheetIdProvider);
    if (!id)
        co_return false;
    const bool synced = co_await syncPendingTrips(sheet, *id, store);
    // The sync may have outlasted this run of the provider. A run that is no longer current leaves
    // the lists alone.
    if (synced && ref.isCurrent()) {
        ref.container().invalidate(syncedTripsProvider);
        ref.container().invalidate(pendingTripsProvider);
    }
    co_return synced;
}

// None stands both for "no logbook" and for "no unit stored"; the logbook screen answers a settled
// none by asking the user.
QCoro::Task<std::optional<shell::DistanceUnit>> loadDistanceUnit(state::Ref ref)
{
    std::shared_ptr<workspace::FilePropertyStore> store =
        ref.watch(workspace::filePropertyStoreProvider);
    std::shared_ptr<workspace::DriveGateway> drive = ref.watch(workspace::driveGatewayProvider);
    const std::optional<QString> logbook =
        co_await state::watchFuture(ref, logbookSpreadsheetIdProvider);
    if (!logbook)
        co_return std::nullopt;
    // A local of the coroutine, so it lives until the awaited read has finished.
    workspace::DriveSettings settings(std::move(store), std::move(drive));
    co_return co_await settings.readLogbookUnit(*logbook);
}

} // namespace

const state::Provider<std::shared_ptr<PendingTripStore>> pendingTripStoreProvider(
    documentsQueue, QStringLiteral("pendingTripStore"));

const state::FutureProvider<std::optional<QString>> logbookSpreadsheetIdProvider(
    findLogbook, QStringLiteral("logbookSpreadsheetId"), state::noRetry);

const state::Provider<std::shared_ptr<LogbookSheet>> logbookSheetProvider(
    makeSheet, QStringLiteral("logbookSheet"));

// The screen's data lives while watched: opening the logbook again reads the lists again and
// makes a new automatic sync attempt. The spreadsheet id stays for the run (a failed look-up is
// tried again on the next open).
const state::FutureProvider<QList<LogbookTrip>> syncedTripsProvider(
    loadSyncedTrips, QStringLiteral("syncedTrips"), state::noRetry, state::Lifetime::whileWatched);

const state::FutureProvider<QList<LogbookTrip>> pendingTripsProvider(
    loadPendingTrips, QStringLiteral("pendingTrips"), state::noRetry,
    state::Lifetime::whileWatched);

const state::FutureProvider<bool> logbookAutoSyncProvider(autoSync,
                                                          QStringLiteral("logbookAutoSync"),
                                                          state::noRetry,
                                                          state::Lifetime::whileWatched);

const state::FutureProvider<std::optional<shell::DistanceUnit>> distanceUnitProvider(
    loadDistanceUnit, QStringLiteral("distanceUnit"), state::noRetry,
    state::Lifetime::whileWatched);

// Without a logbook there is nowhere to keep the unit, and the call returns quietly. A failed
// write is thrown to the caller.
QCoro::Task<void> storeDistanceUnit(state::ProviderContainer &container, shell::DistanceUnit unit)
{
    std::shared_ptr<workspace::FilePropertyStore> store =
        container.read(workspace::filePropertyStoreProvider);
    std::shared_ptr<workspace::DriveGateway> drive = container.read(workspace::driveGatewayProvider);
    const std::optional<QString> logbook =
        co_await state::future(container, logbookSpreadsheetIdProvider);
    if (!logbook)
        co_return;
    workspace::DriveSettings settings(std::move(store), std::move(drive));
    co_await settings.writeLogbookUnit(*logbook, unit);
    // Comes after the write, so the new read finds the stored unit; when the write throws, this is
    // skipped and the provider keeps what it had.
    container.invalidate(distanceUnitProvider);
}

} // namespace logbook
