/*
 * Asks the user what to do about unsynced trips before an action that uses the spreadsheet.
 * ensurePendingTripsSynced answers true when the caller may go on and false when it should stop.
 * It repeats dialog, sync and recount until the queue is empty, the user decides otherwise or the
 * screen goes away.
 */
#include "logbook/SyncPrompt.h"

#include "logbook/LogbookProviders.h"
#include "logbook/LogbookSync.h"

#include <shell/Async.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <shell/widgets/SnackMessage.h>

#include <state/ProviderScope.h>

#include <QLabel>
#include <QVBoxLayout>

namespace logbook {

QString notSyncedTitle(int count)
{
    return QString::number(count) + QStringLiteral(" trip") + (count == 1 ? QString() : QStringLiteral("s"))
           + QStringLiteral(" not yet synced");
}

QString notSyncedText(const QString &verb)
{
    return QStringLiteral("These were saved on this device but haven't reached the spreadsheet "
                          "yet — they won't show up in what you ")
           + verb + QStringLiteral(" until they sync.");
}

// Each button returns a NotSyncedChoice as an int, which ensurePendingTripsSynced compares; keep
// the two in step.
shell::AppDialog *buildNotSyncedDialog(QWidget *context, int count, const QString &verb)
{
    auto *dialog = new shell::AppDialog(context, notSyncedTitle(count), true);
    auto *text = new QLabel(notSyncedText(verb));
    text->setWordWrap(true);
    dialog->body()->addWidget(text);
    dialog->addButton(QStringLiteral("Cancel"), static_cast<int>(NotSyncedChoice::cancel));
    dialog->addButton(QStringLiteral("Continue anyway"),
                      static_cast<int>(NotSyncedChoice::continueAnyway));
    dialog->addButton(QStringLiteral("Sync now"), static_cast<int>(NotSyncedChoice::syncNow), true);
    return dialog;
}

QCoro::Task<bool> ensurePendingTripsSynced(QWidget *screen, QString verb,
                                           state::ProviderContainer *container)
{
    // The scope around the screen wins over the container passed in. With neither, the queue can't
    // be looked up and the caller goes on.
    state::ProviderContainer *scope = screen ? state::ProviderScope::containerOf(screen) : nullptr;
    state::ProviderContainer *providers = scope ? scope : container;
    if (!providers)
        co_return true;
    const shell::ScreenGuard guard(screen);
    // Takes the value at hand without waiting; if none has settled, the count is 0 and no dialog
    // appears.
    const std::optional<QList<LogbookTrip>> current =
        providers->read(pendingTripsProvider).settledValue();
    int count = current ? static_cast<int>(current->size()) : 0;
    if (count == 0)
        co_return true;

    // The screen can vanish during any co_await, so the guard is tested again before the screen is
    // next used.
    while (guard) {
        const int choice = co_await shell::runDialog(buildNotSyncedDialog(screen, count, verb));
        if (!guard)
            co_return false;
        if (choice == static_cast<int>(NotSyncedChoice::continueAnyway))
            co_return true;
        // Any result other than the two known choices counts as cancel.
        if (choice != static_cast<int>(NotSyncedChoice::syncNow))
            co_return false;

        std::optional<QString> id;
        try {
            id = co_await state::future(*providers, logbookSpreadsheetIdProvider);
        } catch (...) {
            id.reset();
        }
        if (!id || !guard)
            co_return false;

        std::shared_ptr<LogbookSheet> sheet = providers->read(logbookSheetProvider);
        std::shared_ptr<PendingTripStore> store = providers->read(pendingTripStoreProvider);
        const QString spreadsheetId = *id;
        // The captures are copies, so the sheet and the store stay alive for as long as the sync
        // function does.
        std::function<QCoro::Task<bool>()> sync = [sheet, spreadsheetId, store] {
            return syncPendingTrips(sheet, spreadsheetId, store);
        };
        // The dialog closes when the sync ends, however it ends; the queue below tells the
        // outcome.
        auto syncing = shell::runWithBlockingProgressDialog(std::move(sync), kSyncingMessage, screen);
        try {
            co_await std::move(syncing);
        } catch (...) {
        }
        if (!guard)
            co_return false;

        // Without this, the read below could return the list from before the sync.
        providers->invalidate(syncedTripsProvider);
        providers->invalidate(pendingTripsProvider);
        std::optional<QList<LogbookTrip>> left;
        try {
            left = co_await state::future(*providers, pendingTripsProvider);
        } catch (...) {
            left.reset();
        }
        // Tested before the guard, so an emptied queue gives true even if the screen has gone.
        if (left && left->isEmpty())
            co_return true;
        if (!guard)
            co_return false;
        // If the reload failed, the next dialog repeats the previous count.
        if (left)
            count = static_cast<int>(left->size());
        shell::showSnackMessage(screen, kStillOfflineMessage);
    }
    co_return false;
}

} // namespace logbook
