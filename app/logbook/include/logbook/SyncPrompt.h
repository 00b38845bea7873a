#pragma once

// The question an action asks before it works on the logbook spreadsheet (the download asks
// it) while trips wait in the queue on this device: they are not in the sheet yet.

#include <shell/widgets/Dialogs.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

namespace state {
class ProviderContainer;
}

namespace logbook {

// "1 trip not yet synced", "3 trips not yet synced".
QString notSyncedTitle(int count);
// "These were saved on this device but haven't reached the spreadsheet yet — they won't show
// up in what you <verb> until they sync."
QString notSyncedText(const QString &verb);
inline const QString kStillOfflineMessage = QStringLiteral(
    "Still couldn't reach the spreadsheet — check your connection and try again.");

// The dialog's answers.
enum class NotSyncedChoice { cancel = 0, continueAnyway = 1, syncNow = 2 };

// Dismissible; "Cancel" and "Continue anyway" as text buttons, "Sync now" filled. Its result is
// a NotSyncedChoice (dismissing it is cancel).
shell::AppDialog *buildNotSyncedDialog(QWidget *context, int count, const QString &verb);
// The message of the blocking progress dialog the sync runs behind.
inline const QString kSyncingMessage = QStringLiteral("Syncing…");

// Yes to go on with the action, no to stop. With nothing queued it answers yes at once.
// Otherwise it asks: "Continue anyway" goes on, "Cancel" stops, and "Sync now" syncs behind
// the "Syncing…" dialog, reloads both trip lists and goes on when the queue is empty, or shows
// kStillOfflineMessage and asks again. Stops (no) as soon as the screen is gone. The providers
// are those of the screen's scope, else `container`.
QCoro::Task<bool> ensurePendingTripsSynced(QWidget *screen, QString verb,
                                           state::ProviderContainer *container = nullptr);

} // namespace logbook
