/*
 * Builds the form for adding or editing one logbook trip and carries its save through to the
 * spreadsheet. The constructor fills the fields from an existing trip, or from the current time
 * and an optional suggested start reading. A click on the save button runs save(), which checks
 * the fields in turn, asks for confirmation and hands the two readings to saveConfirmed(). That
 * method finds the spreadsheet id, writes the trip and, when a new trip cannot be written, puts it
 * in the device's pending store. Since the screen may go away during an await, the coroutines test
 * a guard before touching widgets again.
 */
#include "logbook/TripEditorScreen.h"

#include "logbook/LogbookProviders.h"
#include "logbook/LogbookScreen.h"

#include <shell/screens/PageAppBar.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/TextForms.h>
#include <shell/theme/AppStyle.h>
#include <shell/theme/AppTheme.h>
#include <shell/theme/Icons.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SnackMessage.h>
#include <shell/widgets/TwoOptionToggle.h>
#include <shell/WriteRefresh.h>

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace logbook {

namespace {

// The default for Dialogs::confirm. The options are a local of the coroutine, so they stay alive
// in its frame while the dialog is awaited.
QCoro::Task<bool> confirmTrip(QWidget *context, QString text)
{
    shell::ConfirmOptions options;
    options.title = QStringLiteral("Confirm trip");
    options.text = std::move(text);
    options.cancelLabel = QStringLiteral("No");
    options.confirmLabel = QStringLiteral("Yes");
    co_return co_await shell::showConfirmDialog(context, options);
}

QCoro::Task<std::optional<QDate>> pickTripDate(QWidget *context, QDateTime first,
                                               QDateTime initial, QDateTime last)
{
    co_return co_await shell::showDatePickerDialog(context, first, initial, last);
}

std::optional<double> reading(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString TripEditorScreen::confirmationText(double distance, DistanceUnit unit, TripType type)
{
    return QStringLiteral("You traveled ") + distanceText(distance, unit) +
           QStringLiteral(" for ") + tripTypeLabel(type) + QStringLiteral(". Is this correct?");
}

TripEditorScreen::TripEditorScreen(state::ProviderContainer &container,
                                   std::optional<LogbookTrip> trip,
                                   std::optional<double> suggestedStart, Dialogs dialogs,
                                   QWidget *parent)
    : QWidget(parent), m_container(container), m_trip(std::move(trip)),
      m_dialogs(std::move(dialogs))
{
    // An empty callback falls back to the shell's dialog, so pickDate() and save() can call both
    // without testing them.
    if (!m_dialogs.confirm)
        m_dialogs.confirm = &confirmTrip;
    if (!m_dialogs.pickDate)
        m_dialogs.pickDate = &pickTripDate;
    const shell::AppTheme &theme = shell::appTheme();
    setObjectName(QStringLiteral("tripEditor"));
    setAutoFillBackground(true);
    // A trip whose date could not be read opens without one: the user picks it.
    if (m_trip && !m_trip->dateUnreadable)
        m_date = m_trip->date;
    else if (!m_trip)
        m_date = QDateTime::currentDateTime();
    // A new trip starts as business; an existing one keeps its type until the toggle changes it.
    m_type = m_trip ? m_trip->tripType : TripType::business;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const shell::PageAppBar appBar = shell::buildPageAppBar(
        m_trip ? QStringLiteral("Edit Trip") : QStringLiteral("Add Trip"), QStringLiteral("title"),
        1.4);
    QWidget *bar = appBar.bar;
    connect(appBar.back, &QToolButton::clicked, this, &TripEditorScreen::backRequested);
    column->addWidget(bar);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *form = new QVBoxLayout(body);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(10);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    form->addWidget(new QLabel(QStringLiteral("Date")));
    m_dateButton = new QPushButton;
    m_dateButton->setObjectName(QStringLiteral("date"));
    m_dateButton->setText(m_date.isValid() ? shell::textforms::formatDateDmy(m_date.date())
                                           : QString());
    connect(m_dateButton, &QPushButton::clicked, this, [this] {
        shell::launchDetached(pickDate(), QStringLiteral("Trip editor: date"));
    });
    form->addWidget(m_dateButton);

    // The toggle's values are 0 for business and 1 for personal. The callback writes m_type
    // straight away, so saving reads the member and not the widget.
    auto *toggle = new shell::TwoOptionToggle(
        {tripTypeLabel(TripType::business), QVariant(0), {}},
        {tripTypeLabel(TripType::personal), QVariant(1), {}},
        QVariant(m_type == TripType::business ? 0 : 1), [this](const QVariant &v) {
            m_type = v.toInt() == 0 ? TripType::business : TripType::personal;
        });
    toggle->setObjectName(QStringLiteral("tripType"));
    form->addWidget(toggle);

    auto *odometer = new QLabel(QStringLiteral("Odometer"));
    odometer->setFont(shell::fontWithWeight(odometer->font(), 600));
    form->addWidget(odometer);
    // Read once here, so the two odometer labels keep this unit for as long as the form exists.
    const QString u = distanceUnitShort(unit());
    auto *pair = new QHBoxLayout;
    // Builds one labelled odometer column and returns its field. The equal stretch of 1 makes
    // Start and Finish share the row's width evenly.
    const auto side = [&](const QString &name, const QString &label, const QString &text) {
        auto *col = new QVBoxLayout;
        col->addWidget(new QLabel(label + QStringLiteral(" (") + u + QStringLiteral(") *")));
        auto *edit = new QLineEdit(text);
        edit->setObjectName(name);
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        col->addWidget(edit);
        pair->addLayout(col, 1);
        return edit;
    };
    // Readings are shown with one decimal, so 1200 appears as "1200.0".
    const auto one = [](double v) { return QString::number(v, 'f', 1); };
    m_start = side(QStringLiteral("start"), QStringLiteral("Start"),
                   m_trip ? one(m_trip->startOdometer)
                          : (suggestedStart ? one(*suggestedStart) : QString()));
    m_finish =
        side(QStringLiteral("finish"), QStringLiteral("Finish"), m_trip ? one(m_trip->endOdometer) : QString());
    form->addLayout(pair);
    // The note belongs to a prefilled start, so it is left out when editing and when there was no
    // suggestion.
    if (!m_trip && suggestedStart) {
        auto *note = new QLabel(kStartNote);
        note->setObjectName(QStringLiteral("startNote"));
        note->setWordWrap(true);
        form->addWidget(note);
    }

    form->addWidget(new QLabel(QStringLiteral("Description *")));
    m_description = new QPlainTextEdit(m_trip ? m_trip->description : QString());
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setPlaceholderText(QStringLiteral("e.g. Client meeting in Dubbo"));
    // Room for four lines of text in the current font, plus 16 pixels.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 4 + 16);
    form->addWidget(m_description);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setWordWrap(true);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, theme.error);
    m_error->setPalette(errorPalette);
    m_error->hide();
    form->addWidget(m_error);

    m_save = new QPushButton(m_trip ? QStringLiteral("Save changes") : QStringLiteral("Add trip"));
    m_save->setObjectName(QStringLiteral("save"));
    shell::setButtonKind(m_save, shell::ButtonKind::Gradient);
    // A click handler cannot await, so the coroutine is launched detached.
    connect(m_save, &QPushButton::clicked, this, [this] {
        shell::launchDetached(save(), QStringLiteral("Trip editor: save"));
    });
    form->addWidget(m_save);
    form->addStretch(1);
}

// Falls back to kilometres at two levels: when the provider has no settled value yet, and when it
// has settled on no unit.
DistanceUnit TripEditorScreen::unit() const
{
    return m_container.read(distanceUnitProvider)
        .settledValue()
        .value_or(std::nullopt)
        .value_or(DistanceUnit::kilometres);
}

QString TripEditorScreen::errorText() const
{
    // isHidden() reflects the label's own flag, whereas isVisible() would also be false while the
    // screen itself is not shown.
    return m_error->isHidden() ? QString() : m_error->text();
}

// Sets the message and shows the label; an empty text clears and hides it.
void TripEditorScreen::setError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void TripEditorScreen::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
}

QCoro::Task<void> TripEditorScreen::pickDate()
{
    shell::ScreenGuard guard(this);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime first(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime initial = m_date.isValid() ? m_date : now;
    // The range runs from 1 January 2000 to 24 hours from now.
    const std::optional<QDate> picked =
        co_await m_dialogs.pickDate(this, first, initial, now.addSecs(24 * 3600));
    if (!guard || !picked)
        co_return;
    // The picker returns a day without a time, so the time of day is carried over: a trip at 14:30
    // moved to another day stays at 14:30. Without a previous valid date it becomes midnight.
    m_date = QDateTime(*picked, m_date.isValid() ? m_date.time() : QTime(0, 0));
    m_dateButton->setText(shell::textforms::formatDateDmy(m_date.date()));
}

// Stops at the first check that fails and shows its message, leaving the fields as they are.
QCoro::Task<void> TripEditorScreen::save()
{
    if (m_saving)
        co_return;
    shell::ScreenGuard guard(this);
    const std::optional<double> start = reading(m_start->text());
    const std::optional<double> finish = reading(m_finish->text());
    if (!start || !finish) {
        setError(QStringLiteral("Enter both odometer readings."));
        co_return;
    }
    // Equal readings pass and give a distance of 0; 1200 to 1245.5 gives 45.5.
    if (*finish < *start) {
        setError(QStringLiteral("Finish odometer must be the same or higher than start."));
        co_return;
    }
    if (m_description->toPlainText().trimmed().isEmpty()) {
        setError(QStringLiteral("Add a short description of the trip."));
        co_return;
    }
    if (!m_date.isValid()) {
        setError(QStringLiteral("Pick the date of this trip."));
        co_return;
    }
    setError({});
    const QString text = confirmationText(*finish - *start, unit(), m_type);
    const bool yes = co_await m_dialogs.confirm(this, text);
    if (!guard || !yes)
        co_return;
    co_await saveConfirmed(*finish, *start);
}

QCoro::Task<void> TripEditorScreen::saveConfirmed(double finish, double start)
{
    shell::ScreenGuard guard(this);
    state::ProviderContainer &container = m_container;
    // Stays empty both when the provider yields no id and when it throws; idFailure tells the two
    // apart for the message below.
    std::optional<QString> id;
    QString idFailure;
    try {
        id = co_await state::future(container, logbookSpreadsheetIdProvider);
    } catch (...) {
        idFailure = shell::errorText(std::current_exception());
    }
    if (!guard)
        co_return;
    if (!id) {
        // Saving has nowhere to go: say so rather than doing nothing.
        setError(QStringLiteral("Couldn't save this trip: ") +
                 (idFailure.isEmpty() ? QStringLiteral("There is no Vehicle Logbook spreadsheet "
                                                       "for this workspace.")
                                      : idFailure));
        co_return;
    }
    // Disables the button and makes save() return early. It is undone only when the write fails
    // for good, so after a success no second save can start from this form.
    setSaving(true);
    setError({});
    LogbookTrip trip;
    // An edit keeps the trip's id; a new trip gets a fresh UUID.
    trip.id = m_trip ? m_trip->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    trip.date = m_date;
    trip.startOdometer = start;
    trip.endOdometer = finish;
    trip.tripType = m_type;
    trip.description = m_description->toPlainText().trimmed();
    trip.createdAt = m_trip ? m_trip->createdAt
                            : QDateTime::fromMSecsSinceEpoch(
                                  QDateTime::currentMSecsSinceEpoch(), Qt::LocalTime);
    // The microsecond part belongs to the original date, so it is kept while the date is unchanged
    // and reset to 0 once another is picked.
    if (m_trip)
        trip.dateMicrosecond = m_trip->date == m_date ? m_trip->dateMicrosecond : 0;
    // A local copy, because m_trip may be gone with the screen after the await. The shared pointer
    // below likewise keeps the sheet alive during the write.
    const std::optional<LogbookTrip> opened = m_trip;
    std::shared_ptr<LogbookSheet> sheet = container.read(logbookSheetProvider);
    QString failure;
    try {
        if (opened)
            co_await sheet->updateTrip(*id, trip, *opened);
        else
            co_await sheet->appendTrip(*id, trip);
    } catch (...) {
        failure = shell::errorText(std::current_exception());
    }
    if (failure.isNull()) {
        // Reported before the guard is tested, so a finished write is announced even if the screen
        // has closed; only the signal needs the screen.
        shell::wrote(container, shell::Write::tripSaved);
        if (guard)
            Q_EMIT saved();
        co_return;
    }
    // Only new trips are queued; a failed edit goes on to the error message. This runs after the
    // catch block because C++ does not allow co_await inside a handler.
    if (!opened) {
        // The sheet did not take it: keep it on this device until the next sync.
        std::shared_ptr<PendingTripStore> store = container.read(pendingTripStoreProvider);
        QString queueFailure;
        try {
            co_await store->add(*id, trip);
        } catch (...) {
            queueFailure = shell::errorText(std::current_exception());
        }
        if (queueFailure.isNull()) {
            shell::wrote(container, shell::Write::tripQueued);
            if (guard) {
                shell::showSnackMessage(window(), kSavedOnDevice);
                Q_EMIT saved();
            }
            co_return;
        }
        // When queueing fails too, its error replaces the sheet's in the message.
        failure = queueFailure;
    }
    if (!guard)
        co_return;
    // Enables the button again so the user can retry with the fields still filled in.
    setSaving(false);
    setError(QStringLiteral("Couldn't save this trip: ") + failure);
}

} // namespace logbook
