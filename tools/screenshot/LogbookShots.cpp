// The logbook's questions before an action on the spreadsheet while trips wait on this device.
#include "Gallery.h"

#include <logbook/LogbookProviders.h>
#include <logbook/LogbookScreen.h>
#include <logbook/SyncPrompt.h>
#include <logbook/TripEditorScreen.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/theme/AppTheme.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <shell/widgets/Dialogs.h>

#include <QCoro/QCoroTimer>
#include <QDialog>
#include <QLineEdit>
#include <QGridLayout>

namespace screenshot {

namespace {

// Shows the not-synced question for a count of 1 and a count of 3 in the top row, so the one-trip
// and several-trip cases can be compared, with the syncing progress dialog below.
QWidget *notSyncedPage()
{
    auto *w = new QWidget;
    w->setFixedSize(900, 460);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, shell::appTheme().surface);
    w->setPalette(p);
    // The palette only supplies the colour. Auto-fill makes the widget paint it even as a child,
    // where Qt would otherwise let the parent show through.
    w->setAutoFillBackground(true);
    auto *g = new QGridLayout(w);
    g->setContentsMargins(24, 24, 24, 24);
    g->setSpacing(24);
    // The dialogs are built without a parent. Adding them to the grid makes w their parent, so
    // they are deleted together with the page.
    const auto place = [g](QDialog *dialog, int row, int column) {
        // Shown inline (not as windows) so they can be laid out side by side.
        dialog->setWindowFlags(Qt::Widget);
        g->addWidget(dialog, row, column, Qt::AlignTop | Qt::AlignLeft);
    };
    place(logbook::buildNotSyncedDialog(nullptr, 1, QStringLiteral("download")), 0, 0);
    place(logbook::buildNotSyncedDialog(nullptr, 3, QStringLiteral("download")), 0, 1);
    place(shell::buildBlockingProgressDialog(nullptr, logbook::kSyncingMessage), 1, 0);
    // Row 2 holds nothing and takes all the spare height, which keeps rows 0 and 1 together at the
    // top.
    g->setRowStretch(2, 1);
    return w;
}

// The unit question, the delete and reset questions and the reset's busy dialog.
QWidget *logbookDialogsPage()
{
    auto *w = new QWidget;
    w->setFixedSize(1180, 620);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, shell::appTheme().surface);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    auto *g = new QGridLayout(w);
    g->setContentsMargins(24, 24, 24, 24);
    g->setSpacing(24);
    const auto place = [g](QDialog *dialog, int row, int column) {
        // Sized as its own window would be (wrapped texts take their full height), then inline.
        dialog->adjustSize();
        // Freezes the size that adjustSize has just worked out, so the grid can neither squeeze
        // nor stretch the dialog. It has to follow adjustSize, or the size before fitting would be
        // kept.
        dialog->setFixedSize(dialog->size());
        dialog->setWindowFlags(Qt::Widget);
        g->addWidget(dialog, row, column, Qt::AlignTop | Qt::AlignLeft);
    };
    place(logbook::buildDistanceUnitDialog(nullptr, shell::DistanceUnit::miles), 0, 0);
    shell::ConfirmOptions remove;
    remove.title = QStringLiteral("Delete this trip?");
    remove.text = QStringLiteral("This permanently removes this trip. This can't be undone.");
    remove.confirmLabel = QStringLiteral("Delete");
    remove.destructive = true;
    place(shell::buildConfirmDialog(nullptr, remove), 0, 1);
    shell::ConfirmOptions reset;
    reset.title = logbook::kResetTitle;
    reset.text = logbook::kResetText;
    reset.confirmLabel = QStringLiteral("Reset");
    reset.destructive = true;
    place(shell::buildConfirmDialog(nullptr, reset), 1, 0);
    place(shell::buildBlockingProgressDialog(nullptr, logbook::kResettingMessage), 1, 1);
    // Unlike the two questions above, this one leaves destructive at its default and names both
    // buttons.
    shell::ConfirmOptions confirm;
    confirm.title = QStringLiteral("Confirm trip");
    // The text comes from the editor's own static function, so the picture follows its wording.
    // 65.5 is also the distance of sample trip "a": 12410.5 - 12345.
    confirm.text = logbook::TripEditorScreen::confirmationText(65.5, shell::DistanceUnit::kilometres,
                                                               logbook::TripType::business);
    confirm.cancelLabel = QStringLiteral("No");
    confirm.confirmLabel = QStringLiteral("Yes");
    place(shell::buildConfirmDialog(nullptr, confirm), 0, 2);
    g->setRowStretch(2, 1);
    return w;
}

// Builds a trip in March 2024 at 09:00 local time, so day has to be from 1 to 31. The creation
// time is set to the trip's own date, which keeps the result independent of the clock.
logbook::LogbookTrip sampleTrip(const QString &id, int day, double start, double end,
                                logbook::TripType type, const QString &description)
{
    logbook::LogbookTrip t;
    t.id = id;
    t.date = QDateTime(QDate(2024, 3, day), QTime(9, 0));
    t.startOdometer = start;
    t.endOdometer = end;
    t.tripType = type;
    t.description = description;
    t.createdAt = t.date;
    return t;
}

// Chooses what logbookPage puts in place of the synced trips: a task that stays pending, a task
// that fails, or a ready list that is either empty or filled.
enum class ListState { loading, failed, empty, trips };

// Suspends at once in a one-hour sleep, so whoever awaits it sees an unfinished load for as long
// as a picture needs. After the hour it would end normally with an empty list.
QCoro::Task<QList<logbook::LogbookTrip>> neverLoads()
{
    co_await QCoro::sleepFor(std::chrono::hours(1));
    co_return QList<logbook::LogbookTrip>{};
}

// The co_return is never reached, but it makes this function a coroutine. The error is therefore
// kept in the task and rethrown where the task is awaited; without it the throw would go straight
// into the caller.
QCoro::Task<QList<logbook::LogbookTrip>> failsToLoad()
{
    throw shell::TransportError(QStringLiteral("Host unreachable"));
    co_return QList<logbook::LogbookTrip>{};
}

// The screen over fixed trip lists; the container lives as long as the tool.
std::function<QWidget *()> logbookPage(ListState state)
{
    // The state is captured by value because the builder runs after logbookPage has returned. A
    // call of the builder makes a new container and a new screen.
    return [state] {
        using logbook::TripType;
        std::vector<state::Override> overrides;
        QList<logbook::LogbookTrip> synced, queued;
        if (state == ListState::trips) {
            // The odometer readings form a chain across both lists: "a" ends at 12410.5 where "b"
            // starts, and "b" ends at 12432 where the queued "c" starts. The distances are 65.5,
            // 21.5 and 87.2.
            synced = {sampleTrip("a", 4, 12345, 12410.5, TripType::business,
                                 QStringLiteral("Client meeting in Dubbo")),
                      sampleTrip("b", 5, 12410.5, 12432, TripType::personal, {})};
            queued = {sampleTrip("c", 7, 12432, 12519.2, TripType::business,
                                 QStringLiteral("Hay delivery to Orange"))};
        }
        // Loading and failing need a task, so they override the provider with a function. The
        // empty and trips states share the last branch, where synced is ready at once and is still
        // an empty list for the empty state.
        if (state == ListState::loading)
            overrides.push_back(
                logbook::syncedTripsProvider.overrideWith([](state::Ref) { return neverLoads(); }));
        else if (state == ListState::failed)
            overrides.push_back(logbook::syncedTripsProvider.overrideWith(
                [](state::Ref) { return failsToLoad(); }));
        else
            overrides.push_back(logbook::syncedTripsProvider.overrideWithValue(synced));
        // The queue is overridden in all four states and has an entry only in the trips state, so
        // the others show no waiting trip.
        overrides.push_back(logbook::pendingTripsProvider.overrideWithValue(queued));
        overrides.push_back(logbook::logbookAutoSyncProvider.overrideWithValue(false));
        overrides.push_back(logbook::distanceUnitProvider.overrideWithValue(
            std::optional<shell::DistanceUnit>(shell::DistanceUnit::kilometres)));
        // The overrides are moved into the container before the screen is made, because the screen
        // is handed the container and has to find the fixed values there.
        auto *container =
            new state::ProviderContainer(state::ContainerOptions{}, std::move(overrides));
        auto *screen = new logbook::LogbookScreen(*container);
        screen->resize(640, 640);
        return screen;
    };
}

// The editor for a new trip with the suggested start, or for a trip whose save failed.
std::function<QWidget *()> editorPage(bool edit)
{
    // Builds the editor over a container that fixes only the distance unit, to kilometres.
    return [edit] {
        std::vector<state::Override> overrides;
        overrides.push_back(logbook::distanceUnitProvider.overrideWithValue(
            std::optional<shell::DistanceUnit>(shell::DistanceUnit::kilometres)));
        auto *container =
            new state::ProviderContainer(state::ContainerOptions{}, std::move(overrides));
        std::optional<logbook::LogbookTrip> trip;
        if (edit)
            trip = sampleTrip("a", 4, 12345, 12410.5, logbook::TripType::business,
                              QStringLiteral("Client meeting in Dubbo"));
        // Just one of the two optional values is set. Editing passes the trip and no suggested
        // start; adding passes no trip and 12519.2, the end reading of the queued trip in
        // logbookPage.
        auto *screen = new logbook::TripEditorScreen(
            *container, trip, edit ? std::nullopt : std::optional<double>(12519.2));
        screen->resize(640, 640);
        if (edit) {
            // An empty finish shows the first check's message.
            for (QLineEdit *e : screen->findChildren<QLineEdit *>(QStringLiteral("finish")))
                e->clear();
            // Has to come after the clearing, so that the check meets an empty finish. This
            // builder is not a coroutine and cannot await the save, so the task is started
            // detached.
            shell::launchDetached(screen->save());
        }
        return screen;
    };
}

} // namespace

// Calling logbookPage or editorPage here only makes a builder, and the two dialog pages are passed
// as functions. No widget or container exists until a shot's builder is called.
std::vector<Shot> logbookShots()
{
    return {{QStringLiteral("logbook-loading"), QStringLiteral("the logbook while it loads"),
             logbookPage(ListState::loading)},
            {QStringLiteral("logbook-load-error"), QStringLiteral("the logbook failing to load"),
             logbookPage(ListState::failed)},
            {QStringLiteral("logbook-empty"), QStringLiteral("the logbook without trips"),
             logbookPage(ListState::empty)},
            {QStringLiteral("logbook-trips"),
             QStringLiteral("the logbook with two synced trips and a pending one"),
             logbookPage(ListState::trips)},
            {QStringLiteral("trip-editor-add"),
             QStringLiteral("adding a trip, the start taken from the last trip"),
             editorPage(false)},
            {QStringLiteral("trip-editor-edit-error"),
             QStringLiteral("editing a trip, with a check's message"), editorPage(true)},
            {QStringLiteral("logbook-not-synced"),
             QStringLiteral("the not-synced prompt for one and three trips, and \"Syncing…\""),
             notSyncedPage},
            {QStringLiteral("logbook-dialogs"),
             QStringLiteral("the unit question, the delete, reset and trip questions, "
                            "\"Resetting…\""),
             logbookDialogsPage}};
}

} // namespace screenshot
