/*
 * Shows the logbook page: a summary of business and personal distance, a card per trip with the
 * newest entries on top, and the actions to add, edit, delete, download, reset and change the
 * unit. The screen listens to the providers, and a change in a trip list or the unit makes
 * rebuild() draw the content afresh from what they hold. Cards are made in batches as the user
 * scrolls. The actions are coroutines that write through the sheet, the queue or the settings and
 * then announce or invalidate what changed, which leads back to rebuild(). Since the screen can
 * vanish during a wait, they check a guard before touching it again.
 */
#include "logbook/LogbookScreen.h"

#include "logbook/LogbookProviders.h"
#include "logbook/LogbookSync.h"
#include "logbook/SyncPrompt.h"
#include "logbook/TripEditorScreen.h"

#include <shell/screens/PageAppBar.h>
#include <shell/screens/PageScaffold.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/FileSaver.h>
#include <shell/RegionOptions.h>
#include <shell/TextForms.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/BlockingProgressDialog.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/WriteRefresh.h>
#include <state/ProviderScope.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/settings/DriveSettings.h>

#include <QButtonGroup>
#include <QFrame>
#include <QHash>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace logbook {

// Business trips of 65.5 and 34.5 and a personal one of 25 give sums of 100 and 25, a total of
// 125, and shares of 80 and 20 percent. With a total of zero the division is skipped and the
// percentages keep their initial values.
LogbookSummary summarize(const QList<LogbookTrip> &trips)
{
    LogbookSummary s;
    // The conditional yields the sum itself, not a copy, so the addition goes straight into the
    // chosen field.
    for (const LogbookTrip &t : trips)
        (t.tripType == TripType::business ? s.business : s.personal) += t.distance();
    const double total = s.business + s.personal;
    if (total != 0) {
        s.businessPercent = s.business / total * 100;
        s.personalPercent = s.personal / total * 100;
    }
    return s;
}

QString distanceUnitShort(DistanceUnit unit)
{
    return unit == DistanceUnit::miles ? QStringLiteral("mi") : QStringLiteral("km");
}

// One decimal, with a point whatever the user's locale, since QString::number does not follow it:
// 65.46 in kilometres becomes "65.5 km".
QString distanceText(double distance, DistanceUnit unit)
{
    return QString::number(distance, 'f', 1) + QLatin1Char(' ') + distanceUnitShort(unit);
}

// A trip from 1000 to 1065.5 reads "1000.0 → 1065.5 km (65.5 km)". The unit is left off the first
// reading.
QString readingsText(const LogbookTrip &trip, DistanceUnit unit)
{
    return QString::number(trip.startOdometer, 'f', 1) + QStringLiteral(" → ") +
           distanceText(trip.endOdometer, unit) + QStringLiteral(" (") +
           distanceText(trip.distance(), unit) + QLatin1Char(')');
}

// Joins both lists in display order and marks the trips that still wait. The inputs are expected
// oldest first, as the sheet and the queue append new trips at the end.
QList<ListedTrip> listedTrips(const QList<LogbookTrip> &synced, const QList<LogbookTrip> &queued)
{
    QList<ListedTrip> all;
    for (const LogbookTrip &t : synced)
        all.append({t, false});
    for (const LogbookTrip &t : queued)
        all.append({t, true});
    // A trip that reached the sheet while still in the queue file is shown as queued.
    for (ListedTrip &listed : all)
        listed.queued = listed.queued || std::any_of(queued.begin(), queued.end(),
                                                     [&](const LogbookTrip &q) {
                                                         return q.id == listed.trip.id;
                                                     });
    // Turns oldest-first into newest-first with the queued trips on top: synced A, B and queued C
    // become C, B, A.
    std::reverse(all.begin(), all.end());
    return all;
}

// An empty system code becomes none, which defaultDistanceUnitForRegion answers with kilometres.
std::optional<QString> deviceRegionCode()
{
    const QString code = shell::systemRegionCode();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

// The group's object name and its button ids are what selectedDistanceUnit reads the answer by, so
// the two functions must change together. The dialog cannot be dismissed and Continue is its one
// button.
QDialog *buildDistanceUnitDialog(QWidget *context, DistanceUnit start)
{
    auto *dialog = new shell::AppDialog(context, kUnitQuestionTitle, /*dismissible=*/false);
    dialog->setObjectName(QStringLiteral("distanceUnitDialog"));
    auto *text = new QLabel(kUnitQuestionText);
    text->setWordWrap(true);
    dialog->body()->addWidget(text);
    // A child of the dialog, so that findChild can reach it and it is destroyed along with the
    // dialog.
    auto *group = new QButtonGroup(dialog);
    group->setObjectName(QStringLiteral("units"));
    const auto choice = [&](const QString &label, DistanceUnit unit, const QString &name) {
        auto *radio = new QRadioButton(label);
        radio->setObjectName(name);
        // One of the two units equals start, so a choice is already made when the dialog opens and
        // Continue has an answer even if nothing is clicked.
        radio->setChecked(unit == start);
        group->addButton(radio, static_cast<int>(unit));
        dialog->body()->addWidget(radio);
    };
    choice(QStringLiteral("Kilometres"), DistanceUnit::kilometres, QStringLiteral("kilometres"));
    choice(QStringLiteral("Miles"), DistanceUnit::miles, QStringLiteral("miles"));
    dialog->addButton(QStringLiteral("Continue"), QDialog::Accepted, /*filled=*/true)
        ->setObjectName(QStringLiteral("continue"));
    return dialog;
}

// Miles must be positively chosen: a missing group, or no checked button (id -1), gives
// kilometres.
DistanceUnit selectedDistanceUnit(const QDialog *dialog)
{
    const auto *group = dialog->findChild<QButtonGroup *>(QStringLiteral("units"));
    return group && group->checkedId() == static_cast<int>(DistanceUnit::miles)
               ? DistanceUnit::miles
               : DistanceUnit::kilometres;
}

// Answers none when the dialog ends without being accepted, because the shared value is filled in
// by the accepted signal alone.
QCoro::Task<std::optional<DistanceUnit>> askDistanceUnit(QWidget *context, DistanceUnit start)
{
    QPointer<QDialog> dialog = buildDistanceUnitDialog(context, start);
    // Read when Continue is pressed: the dialog is gone by the time the wait ends.
    auto chosen = std::make_shared<std::optional<DistanceUnit>>();
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [chosen, dialog] { *chosen = selectedDistanceUnit(dialog); });
    co_await shell::runDialog(dialog);
    const std::optional<DistanceUnit> answer = *chosen;
    co_return answer;
}

// Contains no suspension: the bytes are written on the calling thread before the task completes.
// Failures reach the caller as exceptions when it awaits.
QCoro::Task<QString> saveExportToDownloads(QByteArray bytes, QString fileName, QString mimeType)
{
    co_return shell::FileSaver::saveBytesToDownloads(bytes, fileName, mimeType);
}

namespace {

// The label is made without a parent; the layout it is added to gives it one.
QLabel *centredText(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The personal colour comes from the theme at the time of the call, so a card keeps the colour it
// was built with until the next rebuild.
QColor typeColour(TripType type)
{
    return type == TripType::business ? kBusinessColour : shell::appTheme().onSurfaceVariant;
}

// WindowText is the palette role a QLabel draws its text with. The palette is changed on a copy
// and set back, as palette() gives read access only.
void colourText(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

} // namespace

LogbookScreen::LogbookScreen(state::ProviderContainer &container, QWidget *parent)
    : LogbookScreen(container, Dialogs{}, parent)
{
}

// Builds the fixed frame (bar, scroll area, download button, floating add button) once, then
// starts listening. The listeners come after the widgets because rebuild() uses m_content and
// m_add.
LogbookScreen::LogbookScreen(state::ProviderContainer &container, Dialogs dialogs,
                             QWidget *parent)
    : QWidget(parent), m_container(container), m_dialogs(std::move(dialogs))
{
    // A caller may supply some of the dialog functions and leave others empty; the empty ones get
    // the real dialogs here, so later code can call them without checking.
    if (!m_dialogs.confirmDelete)
        m_dialogs.confirmDelete = &shell::confirmDelete;
    if (!m_dialogs.confirmReset)
        m_dialogs.confirmReset = [](QWidget *context) {
            shell::ConfirmOptions options;
            options.title = kResetTitle;
            options.text = kResetText;
            options.confirmLabel = QStringLiteral("Reset");
            options.destructive = true;
            return shell::showConfirmDialog(context, options);
        };
    if (!m_dialogs.chooseUnit)
        m_dialogs.chooseUnit = &askDistanceUnit;
    if (!m_dialogs.deviceRegion)
        m_dialogs.deviceRegion = &deviceRegionCode;
    const shell::AppTheme &theme = shell::appTheme();
    setObjectName(QStringLiteral("vehicleLogbook"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const shell::PageAppBar appBar =
        shell::buildPageAppBar(kLogbookTitle, QStringLiteral("title"), 1.4);
    QWidget *bar = appBar.bar;
    QHBoxLayout *barRow = appBar.row;
    connect(appBar.back, &QToolButton::clicked, this, &LogbookScreen::backRequested);
    m_menu = new QToolButton;
    m_menu->setObjectName(QStringLiteral("menu"));
    m_menu->setToolTip(QStringLiteral("More"));
    m_menu->setIcon(shell::makeIcon(shell::IconShape::MoreVertical, theme.barForeground, 20));
    m_menu->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu straight away.
    m_menu->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_menu);
    QAction *changeUnit = menu->addAction(QStringLiteral("Change Distance Unit"));
    changeUnit->setObjectName(QStringLiteral("changeDistanceUnit"));
    QAction *reset = menu->addAction(QStringLiteral("Reset Logbook"));
    reset->setObjectName(QStringLiteral("resetLogbook"));
    m_menu->setMenu(menu);
    // A click handler cannot await, so the coroutine is launched detached here, and the other
    // buttons do the same.
    connect(changeUnit, &QAction::triggered, this, [this] {
        shell::launchDetached(chooseDistanceUnit(), QStringLiteral("Vehicle Logbook: distance unit"));
    });
    connect(reset, &QAction::triggered, this, [this] {
        shell::launchDetached(confirmAndResetLogbook(), QStringLiteral("Vehicle Logbook: reset"));
    });
    barRow->addWidget(m_menu);
    column->addWidget(bar);

    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    // Lets the body take the width of the view, which the word-wrapped labels need in order to
    // wrap.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    m_content = new QVBoxLayout(body);
    // The space below the last card keeps it clear of the floating add button.
    m_content->setContentsMargins(16, 16, 16, 88);
    m_content->setSpacing(8);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    // More cards as the end of the list comes near, and while the made ones do not fill the view.
    const auto moreWhenNearEnd = [this] {
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // True within one page of the end. With a maximum of 2000 and a page step of 600, cards
        // are added from position 1400 on. When everything fits, the maximum and the value are 0
        // and the test holds as well. An empty m_unbuilt ends the adding.
        if (!m_unbuilt.isEmpty() && bar->value() >= bar->maximum() - bar->pageStep())
            appendCards(kCardsPerPage);
    };
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, moreWhenNearEnd);
    // The range changes when new cards make the content taller or the window is resized, so the
    // check also runs without any scrolling.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, moreWhenNearEnd);

    m_download = new QPushButton(shell::makeIcon(shell::IconShape::ArrowDown, theme.onPrimary, 18),
                                 QStringLiteral("Download"));
    m_download->setObjectName(QStringLiteral("download"));
    shell::setButtonKind(m_download, shell::ButtonKind::Gradient);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 8, 16, 16);
    footer->addWidget(m_download);
    column->addLayout(footer);
    connect(m_download, &QPushButton::clicked, this, [this] {
        shell::launchDetached(downloadLogbook(), QStringLiteral("Vehicle Logbook: download"));
    });

    // A direct child of the screen and in no layout, so that it floats over the list. Its place
    // must therefore be set by hand, in rebuild() and in resizeEvent().
    m_add = new QPushButton(shell::makeIcon(shell::IconShape::Check, theme.onPrimary, 18),
                            QStringLiteral("+ Add Trip"), this);
    m_add->setIcon(QIcon());
    m_add->setObjectName(QStringLiteral("addTrip"));
    m_add->setFont(shell::fontWithWeight(m_add->font(), 700, 1.1));
    m_add->setFixedHeight(48);
    shell::setButtonKind(m_add, shell::ButtonKind::Gradient);
    connect(m_add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });

    // The old and new values are ignored because rebuild() reads the current state of the
    // providers itself.
    const auto changed = [this](const auto &, const auto &) { rebuild(); };
    // Listening is also what keeps these providers alive: they live while watched, so their data
    // is dropped after the screen goes and read again on the next visit.
    state::listenWhileAlive(this, m_container, syncedTripsProvider, changed);
    state::listenWhileAlive(this, m_container, pendingTripsProvider, changed);
    state::listenWhileAlive(this, m_container, distanceUnitProvider,
                            [this](const auto &, const auto &) {
                                // The readings and totals are redrawn in the new unit first;
                                // unitChanged() then decides whether the user has to be asked.
                                rebuild();
                                unitChanged();
                            });
    // One automatic sync attempt; it reloads the lists itself when it moved trips.
    state::listenWhileAlive(this, m_container, logbookAutoSyncProvider,
                            [](const auto &, const auto &) {});
    // The first fill, from whatever the providers hold by now; normally that is the loading view.
    rebuild();
    // A unit already known to be missing is asked for once the page is up.
    QMetaObject::invokeMethod(this, &LogbookScreen::unitChanged, Qt::QueuedConnection);
}

void LogbookScreen::unitChanged()
{
    // Asks only after the read has settled without a unit. While it is still loading nothing is
    // known yet, and an open question must not be stacked with a second one.
    const auto current = m_container.read(distanceUnitProvider);
    if (m_askingUnit || !current.settledValue() || current.value().has_value())
        return;
    shell::launchDetached(chooseDistanceUnit(), QStringLiteral("Vehicle Logbook: distance unit"));
}

DistanceUnit LogbookScreen::unit() const
{
    // Two layers of "none" are unwrapped: the outer one means the read has not settled, the inner
    // one that no unit is stored. Both fall back to kilometres for display, and nothing is stored
    // by that.
    return m_container.read(distanceUnitProvider)
        .settledValue()
        .value_or(std::nullopt)
        .value_or(DistanceUnit::kilometres);
}

// Draws one of four views: load error, loading, no trips, or the summary with its cards. The old
// content is thrown away each time, so no pointer to a card may be kept across a call.
void LogbookScreen::rebuild()
{
    // Emptied before the layout: removing cards can move the scroll bar, and its handler would
    // otherwise add cards of the old list to the layout being cleared.
    m_unbuilt.clear();
    shell::clearLayout(m_content);
    const auto synced = m_container.read(syncedTripsProvider);
    // Hidden until the synced trips are there, because the start reading offered for a new trip is
    // taken from them.
    m_add->setVisible(synced.hasValue());
    // The size must be settled before the move below, which calculates the position from the
    // button's width and height.
    m_add->adjustSize();
    m_add->move(width() - m_add->width() - 24, height() - m_add->height() - 88);
    m_add->raise();
    // An error is shown only when there is no value beside it; if the provider holds both, the
    // trips stay on view.
    if (!synced.hasValue() && synced.hasError()) {
        m_content->addWidget(centredText(QStringLiteral("Couldn't load trips: ") +
                                             shell::errorText(synced.error()),
                                         QStringLiteral("loadError")),
                             1);
        return;
    }
    if (!synced.hasValue()) {
        m_content->addStretch(1);
        m_content->addWidget(shell::buildBusyBar(QStringLiteral("loading")));
        m_content->addWidget(
            centredText(QStringLiteral("Loading your Vehicle Logbook…"), QStringLiteral("loadingText")));
        m_content->addWidget(centredText(
            QStringLiteral("The first time can take a little longer while your Vehicle Logbook "
                           "spreadsheet is set up."),
            QStringLiteral("loadingNote")));
        m_content->addStretch(1);
        return;
    }
    // Queued trips still loading, or failing to load, count as none, so they do not hold up the
    // trips of the sheet.
    const QList<LogbookTrip> queued =
        m_container.read(pendingTripsProvider).settledValue().value_or(QList<LogbookTrip>{});
    const QList<ListedTrip> listed = listedTrips(synced.value(), queued);
    if (listed.isEmpty()) {
        m_content->addWidget(centredText(kNoTripsText, QStringLiteral("noTrips")), 1);
        return;
    }
    const DistanceUnit u = unit();
    QList<LogbookTrip> all = synced.value();
    all.append(queued);
    m_content->addWidget(summaryCard(all, u));
    // This stretch must be the last item before any card is made: appendCards() inserts just above
    // it.
    m_content->addStretch(1);
    // Remembered for the later batches, together with the unit, so that cards added while
    // scrolling match the first ones.
    m_unbuilt = listed;
    m_cardUnit = u;
    appendCards(kCardsPerPage);
}

// Moves up to count trips from the front of m_unbuilt onto the page. With 25 left and a count of
// 20, one call makes 20 cards, the next makes 5, and a further one does nothing.
void LogbookScreen::appendCards(int count)
{
    // Cards go above the closing stretch.
    const int n = std::min<int>(count, m_unbuilt.size());
    // Each insertion pushes the stretch down by one, so count() - 1 is worked out anew and the
    // cards keep the order of the list.
    for (int i = 0; i < n; ++i)
        m_content->insertWidget(m_content->count() - 1, tripItem(m_unbuilt.at(i), m_cardUnit));
    // Dropped after the loop, so that index i refers to an unchanged list while the cards are
    // made.
    m_unbuilt.remove(0, n);
}

// Both tiles use the same inner object names (label, distance, percent), so a look-up by name has
// to start from the tile.
QWidget *LogbookScreen::summaryCard(const QList<LogbookTrip> &trips, DistanceUnit unit)
{
    const LogbookSummary s = summarize(trips);
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("summary"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(card);
    const auto tile = [&](const QString &name, TripType type, double distance, double percent) {
        auto *w = new QWidget;
        w->setObjectName(name);
        auto *col = new QVBoxLayout(w);
        auto *label = new QLabel(tripTypeLabel(type));
        label->setObjectName(QStringLiteral("label"));
        label->setFont(shell::fontWithWeight(label->font(), 600));
        colourText(label, typeColour(type));
        auto *dist = new QLabel(distanceText(distance, unit));
        dist->setObjectName(QStringLiteral("distance"));
        dist->setFont(shell::fontWithWeight(dist->font(), 700, 1.4));
        // Rounded to a whole number for display: a share of 66.67 shows as "67%".
        auto *pct = new QLabel(QString::number(percent, 'f', 0) + QLatin1Char('%'));
        pct->setObjectName(QStringLiteral("percent"));
        for (QLabel *l : {label, dist, pct}) {
            l->setAlignment(Qt::AlignCenter);
            col->addWidget(l);
        }
        return w;
    };
    row->addWidget(tile(QStringLiteral("businessTile"), TripType::business, s.business,
                        s.businessPercent),
                   1);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);
    row->addWidget(tile(QStringLiteral("personalTile"), TripType::personal, s.personal,
                        s.personalPercent),
                   1);
    return card;
}

// Builds one card. The passed trip is an element of m_unbuilt, which appendCards() trims soon
// afterwards, so nothing that outlives this call may refer to it.
QWidget *LogbookScreen::tripItem(const ListedTrip &listed, DistanceUnit unit)
{
    const LogbookTrip &trip = listed.trip;
    const shell::AppTheme &theme = shell::appTheme();
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("trip"));
    // The cards share one object name; the trip id and the queued flag are attached as properties
    // to tell them apart.
    card->setProperty("tripId", trip.id);
    card->setProperty("queued", listed.queued);
    card->setFrameShape(QFrame::StyledPanel);
    auto *col = new QVBoxLayout(card);
    col->setSpacing(4);

    auto *first = new QHBoxLayout;
    auto *date = new QLabel(shell::textforms::formatDateDmy(trip.date.date()));
    date->setObjectName(QStringLiteral("date"));
    date->setFont(shell::fontWithWeight(date->font(), 600));
    first->addWidget(date, 1);
    auto *edit = new QToolButton;
    edit->setObjectName(QStringLiteral("edit"));
    edit->setIcon(shell::makeIcon(shell::IconShape::Pencil, theme.onSurfaceVariant, 18));
    edit->setAutoRaise(true);
    // Editing needs the trip's row; a queued trip has none yet.
    edit->setEnabled(!listed.queued);
    edit->setToolTip(listed.queued ? QStringLiteral("Can't edit until this trip has synced")
                                   : QStringLiteral("Edit"));
    first->addWidget(edit);
    auto *remove = new QToolButton;
    remove->setObjectName(QStringLiteral("delete"));
    remove->setToolTip(QStringLiteral("Delete"));
    remove->setIcon(shell::makeIcon(shell::IconShape::Bin, theme.onSurfaceVariant, 18));
    remove->setAutoRaise(true);
    first->addWidget(remove);
    auto *chip = new QLabel(tripTypeLabel(trip.tripType));
    chip->setObjectName(QStringLiteral("chip"));
    QFont chipFont = shell::fontWithWeight(chip->font(), 700);
    chipFont.setPointSizeF(chipFont.pointSizeF() * 0.85);
    chip->setFont(chipFont);
    const QColor c = typeColour(trip.tripType);
    // The same colour at 15 percent opacity as the chip's background. HexArgb puts the alpha
    // first, the form style sheets accept: #336699 becomes #26336699.
    QColor tint = c;
    tint.setAlphaF(0.15f);
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px;"
                                       " padding: 2px 8px; }")
                            .arg(c.name(), tint.name(QColor::HexArgb)));
    first->addWidget(chip);
    col->addLayout(first);

    auto *readings = new QLabel(readingsText(trip, unit));
    readings->setObjectName(QStringLiteral("readings"));
    col->addWidget(readings);
    // An empty description gets no label, so the card has no blank line.
    if (!trip.description.isEmpty()) {
        auto *description = new QLabel(trip.description);
        description->setObjectName(QStringLiteral("description"));
        description->setWordWrap(true);
        col->addWidget(description);
    }
    if (listed.queued) {
        auto *pending = new QHBoxLayout;
        auto *icon = new QLabel;
        icon->setPixmap(
            shell::makeIcon(shell::IconShape::CloudOff, theme.onSurfaceVariant, 14).pixmap(14, 14));
        pending->addWidget(icon);
        auto *text = new QLabel(QStringLiteral("Pending sync"));
        text->setObjectName(QStringLiteral("pendingSync"));
        colourText(text, theme.onSurfaceVariant);
        pending->addWidget(text);
        pending->addStretch(1);
        col->addLayout(pending);
    }
    // Copied for the click handler, as is the trip: both must still be valid long after listed is
    // gone.
    const bool queued = listed.queued;
    connect(edit, &QToolButton::clicked, this, [this, trip] { openEditor(trip); });
    connect(remove, &QToolButton::clicked, this, [this, trip, queued] {
        shell::launchDetached(confirmAndDeleteTrip(trip, queued),
                              QStringLiteral("Vehicle Logbook: delete"));
    });
    return card;
}

// Keeps the add button 24 pixels from the right edge and 88 above the bottom. In a window of 800
// by 600, a button of 120 by 48 lands at 656, 464. rebuild() uses the same sums, so a change
// belongs in both places.
void LogbookScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_add->move(width() - m_add->width() - 24, height() - m_add->height() - 88);
    m_add->raise();
}

// The finish reading of the last trip in list order, not by date. If the sheet ends at 1200 and a
// queued trip at 1250, the answer is 1250. None when there are no trips or none have loaded.
std::optional<double> LogbookScreen::suggestedStart() const
{
    QList<LogbookTrip> all =
        m_container.read(syncedTripsProvider).settledValue().value_or(QList<LogbookTrip>{});
    all.append(
        m_container.read(pendingTripsProvider).settledValue().value_or(QList<LogbookTrip>{}));
    if (all.isEmpty())
        return std::nullopt;
    return all.last().endOdometer;
}

// Opens the editor for a given trip, or for a new one when trip is none. The host shows the page
// if it has a push function; otherwise the editor is laid over this screen as its child.
QWidget *LogbookScreen::openEditor(std::optional<LogbookTrip> trip)
{
    // Worked out before the trip is moved into the editor. An existing trip has its own readings
    // and gets no suggestion.
    const std::optional<double> start = trip ? std::nullopt : suggestedStart();
    auto *editor = new TripEditorScreen(m_container, std::move(trip), start);
    // Tracks the page without owning it, so a close signal that comes after the page is gone does
    // nothing.
    QPointer<TripEditorScreen> page(editor);
    const auto close = [this, page] {
        if (!page)
            return;
        // The close runs inside a signal of the editor itself, hence deleteLater() and not an
        // immediate delete when there is no host to pop the page.
        if (m_host.pop)
            m_host.pop();
        else
            page->deleteLater();
    };
    connect(editor, &TripEditorScreen::saved, this, close);
    connect(editor, &TripEditorScreen::backRequested, this, close);
    if (m_host.push) {
        m_host.push(editor);
    } else {
        // Setting a parent hides a widget in Qt, so show() must follow; raise() then puts it above
        // the add button.
        editor->setParent(this);
        editor->setGeometry(rect());
        editor->show();
        editor->raise();
    }
    return editor;
}

// The trip is taken by value because the card it came from may be rebuilt while the question is
// open.
QCoro::Task<void> LogbookScreen::confirmAndDeleteTrip(LogbookTrip trip, bool queued)
{
    shell::ScreenGuard guard(this);
    // Taken into a local so that the work after the waits does not go through the screen, which
    // may be gone. Once the user has confirmed, the delete runs on even if the page closes; only
    // the error message needs the screen.
    state::ProviderContainer &container = m_container;
    const bool yes = co_await m_dialogs.confirmDelete(
        this, QStringLiteral("This permanently removes this trip. This can't be undone."),
        QStringLiteral("Delete this trip?"));
    if (!yes || !guard)
        co_return;
    std::optional<QString> id;
    // When the id cannot be obtained, the method ends here and nothing has been changed.
    try {
        id = co_await state::future(container, logbookSpreadsheetIdProvider);
    } catch (...) {
        id.reset();
    }
    if (!id)
        co_return;
    // Null means "no failure". The test is isNull(), so an empty but non-null error text would
    // still be reported.
    QString failure;
    try {
        // The queued flag dates from when the card was drawn. The queue branch therefore passes on
        // the sheet as well as the store, in case the trip has moved since.
        if (queued) {
            std::shared_ptr<PendingTripStore> store = container.read(pendingTripStoreProvider);
            std::shared_ptr<LogbookSheet> sheet = container.read(logbookSheetProvider);
            co_await deleteQueuedTrip(sheet, *id, store, trip.id);
            // A sync may have moved it into the sheet meanwhile: the rule reads both lists again.
            shell::wrote(container, shell::Write::queuedTripDeleted);
        } else {
            std::shared_ptr<LogbookSheet> sheet = container.read(logbookSheetProvider);
            co_await sheet->deleteTrip(*id, trip.id);
            shell::wrote(container, shell::Write::tripSaved);
        }
    } catch (...) {
        // C++ does not allow co_await inside a catch block, so the text is kept and the dialog
        // follows after it. The other actions below do likewise.
        failure = shell::errorText(std::current_exception());
    }
    if (!failure.isNull() && guard)
        co_await shell::showMessageDialog(this, QStringLiteral("Delete failed"),
                                          QStringLiteral("Couldn't delete this trip: ") + failure);
}

QCoro::Task<void> LogbookScreen::confirmAndResetLogbook()
{
    shell::ScreenGuard guard(this);
    state::ProviderContainer &container = m_container;
    const bool yes = co_await m_dialogs.confirmReset(this);
    if (!yes || !guard)
        co_return;
    std::optional<QString> id;
    try {
        id = co_await state::future(container, logbookSpreadsheetIdProvider);
    } catch (...) {
        id.reset();
    }
    // Unlike the delete, the reset also stops when the screen has gone by now, because the
    // progress dialog is opened on it.
    if (!id || !guard)
        co_return;
    const QString sheetId = *id;
    std::shared_ptr<LogbookSheet> sheet = container.read(logbookSheetProvider);
    std::shared_ptr<PendingTripStore> store = container.read(pendingTripStoreProvider);
    auto settings = std::make_shared<workspace::DriveSettings>(
        container.read(workspace::filePropertyStoreProvider),
        container.read(workspace::driveGatewayProvider));
    // Captures shared pointers and a copy of the id but nothing of the screen. The captures live
    // in the function object, which has to exist until the returned task has finished.
    std::function<QCoro::Task<void>()> reset = [sheet, store, settings,
                                                sheetId]() -> QCoro::Task<void> {
        co_await resetLogbook(sheet, settings, sheetId, store);
    };
    QString failure;
    try {
        auto work = shell::runWithBlockingProgressDialog(std::move(reset), kResettingMessage, this);
        co_await std::move(work);
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    // Read again whatever the outcome: a reset that failed part-way may have cleared some.
    shell::wrote(container, shell::Write::logbookReset);
    // After a full reset the unit is read again too; if none is stored any more, unitChanged()
    // puts the question to the user.
    if (failure.isNull()) {
        container.invalidate(distanceUnitProvider);
        co_return;
    }
    if (guard)
        co_await shell::showMessageDialog(this, QStringLiteral("Reset failed"),
                                          QStringLiteral("Couldn't reset the logbook: ") + failure);
}

// Asks for the unit, stores it and relabels the totals in the sheet. It is started from the menu
// and by unitChanged(), and m_askingUnit keeps the two from opening a dialog each.
QCoro::Task<void> LogbookScreen::chooseDistanceUnit()
{
    if (m_askingUnit)
        co_return;
    shell::ScreenGuard guard(this);
    state::ProviderContainer &container = m_container;
    // Set before the first wait and held until the storing is over. storeDistanceUnit()
    // invalidates the unit provider, and the notifications of that reload must not start another
    // question.
    m_askingUnit = true;
    const std::optional<DistanceUnit> stored =
        container.read(distanceUnitProvider).settledValue().value_or(std::nullopt);
    std::optional<QString> region = m_dialogs.deviceRegion();
    // Upper-cased because the region codes that mean miles are compared as "US", "GB" and the
    // like.
    if (region)
        region = shell::currentRegionCode(region->toUpper());
    // The stored unit is preselected; the region is a guess used when there is none.
    const DistanceUnit start = stored.value_or(defaultDistanceUnitForRegion(region));
    const std::optional<DistanceUnit> answer = co_await m_dialogs.chooseUnit(this, start);
    // The flag is a member, so it is left alone once the screen has gone.
    if (!guard)
        co_return;
    // No answer leaves the stored unit as it was and frees the flag, so the question can be asked
    // again.
    if (!answer) {
        m_askingUnit = false;
        co_return;
    }
    QString failure;
    try {
        // Stored before the sheet is relabelled: if storing fails, the labels stay as they were.
        co_await storeDistanceUnit(container, *answer);
        const std::optional<QString> id =
            co_await state::future(container, logbookSpreadsheetIdProvider);
        if (id) {
            std::shared_ptr<LogbookSheet> sheet = container.read(logbookSheetProvider);
            co_await sheet->labelTotalsWithUnit(*id, *answer);
        }
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (!guard)
        co_return;
    m_askingUnit = false;
    // The unit stays unknown then, so the question comes back on the next visit.
    if (!failure.isNull())
        co_await shell::showMessageDialog(this, QStringLiteral("Save failed"),
                                          QStringLiteral("Couldn't save the distance unit: ") +
                                              failure);
}

// Offers to sync waiting trips first, then exports the spreadsheet and saves it to the downloads
// folder. Cancelling, a missing id and errors all run on to the common end, where the button is
// enabled again.
QCoro::Task<void> LogbookScreen::downloadLogbook()
{
    // Set and tested with no wait in between, so a second call during a running download returns
    // at once.
    if (m_downloading)
        co_return;
    shell::ScreenGuard guard(this);
    state::ProviderContainer &container = m_container;
    m_downloading = true;
    m_download->setEnabled(false);
    QString failure;
    try {
        // The verb completes the prompt's sentence, "what you download". False means that the user
        // cancelled or the screen has gone.
        const bool go =
            co_await ensurePendingTripsSynced(this, QStringLiteral("download"), &container);
        std::optional<QString> id;
        // The id stays none when the user stopped, and that skips the export without an early
        // return, which would leave the button disabled.
        if (go && guard)
            id = co_await state::future(container, logbookSpreadsheetIdProvider);
        if (id && guard) {
            std::shared_ptr<workspace::DriveGateway> drive =
                container.read(workspace::driveGatewayProvider);
            const QByteArray bytes = co_await drive->exportSpreadsheetAsXlsx(*id);
            // Checked again after the export: if the page was closed meanwhile, no file is
            // written.
            if (guard) {
                co_await saveExportToDownloads(bytes, kLogbookFileName, kXlsxMimeType);
                if (guard)
                    shell::showSnackMessage(this, kSavedToDownloads);
            }
        }
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (!guard)
        co_return;
    // Reached after success, cancel and failure alike, and before the error dialog, so the button
    // already works while the message is open.
    m_downloading = false;
    m_download->setEnabled(true);
    if (!failure.isNull())
        co_await shell::showMessageDialog(this, QStringLiteral("Download failed"),
                                          QStringLiteral("Couldn't download the logbook: ") +
                                              failure);
}

} // namespace logbook
