#include "logbook/SyncPrompt.h"

#include "logbook/LogbookProviders.h"
#include "logbook/LogbookSync.h"

#include <shell/Async.h>
#include <shell/screens/ScreenParts.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/SnackMessage.h>

#include <state/ProviderScope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVariantAnimation>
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

shell::AppDialog *buildSyncingDialog(QWidget *context)
{
    auto *dialog = new shell::AppDialog(context, QString(), false);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *spinner = new QLabel;
    const auto paint = [spinner](qreal turn) {
        spinner->setPixmap(
            shell::spinnerIcon(shell::appTheme().primary, turn).pixmap(QSize(28, 28)));
    };
    paint(0);
    auto *turning = new QVariantAnimation(spinner);
    turning->setStartValue(0.0);
    turning->setEndValue(1.0);
    turning->setDuration(900);
    turning->setLoopCount(-1);
    QObject::connect(turning, &QVariantAnimation::valueChanged, spinner,
                     [paint](const QVariant &value) { paint(value.toReal()); });
    turning->start();
    row->addWidget(spinner);
    row->addWidget(new QLabel(QStringLiteral("Syncing…")), 1);
    dialog->body()->addLayout(row);
    return dialog;
}

QCoro::Task<bool> ensurePendingTripsSynced(QWidget *screen, QString verb,
                                           state::ProviderContainer *container)
{
    state::ProviderContainer *scope = screen ? state::ProviderScope::containerOf(screen) : nullptr;
    state::ProviderContainer *providers = scope ? scope : container;
    if (!providers)
        co_return true;
    const shell::ScreenGuard guard(screen);
    const std::optional<QList<LogbookTrip>> current =
        providers->read(pendingTripsProvider).settledValue();
    int count = current ? static_cast<int>(current->size()) : 0;
    if (count == 0)
        co_return true;

    while (guard) {
        const int choice = co_await shell::runDialog(buildNotSyncedDialog(screen, count, verb));
        if (!guard)
            co_return false;
        if (choice == static_cast<int>(NotSyncedChoice::continueAnyway))
            co_return true;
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

        QPointer<shell::AppDialog> progress = buildSyncingDialog(screen);
        progress->open();
        const auto closeProgress = [&progress] {
            if (progress) {
                progress->done(0);
                progress->deleteLater();
            }
        };
        try {
            std::shared_ptr<LogbookSheet> sheet = providers->read(logbookSheetProvider);
            std::shared_ptr<PendingTripStore> store = providers->read(pendingTripStoreProvider);
            co_await syncPendingTrips(sheet, *id, store);
        } catch (...) {
            // Whatever happened, the dialog must not stay; the queue below tells the outcome.
        }
        if (!guard) {
            closeProgress();
            co_return false;
        }
        closeProgress();

        providers->invalidate(syncedTripsProvider);
        providers->invalidate(pendingTripsProvider);
        std::optional<QList<LogbookTrip>> left;
        try {
            left = co_await state::future(*providers, pendingTripsProvider);
        } catch (...) {
            left.reset();
        }
        if (left && left->isEmpty())
            co_return true;
        if (!guard)
            co_return false;
        if (left)
            count = static_cast<int>(left->size());
        shell::showSnackMessage(screen, kStillOfflineMessage);
    }
    co_return false;
}

} // namespace logbook
