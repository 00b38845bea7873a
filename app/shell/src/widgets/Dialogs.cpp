/*
 * Provides the application's modal dialogs and lets coroutines await their answers. The build
 * functions only assemble an AppDialog; the show functions pass it to runDialog(), which opens it,
 * suspends until it finishes or is destroyed, and then schedules its deletion. Buttons end a
 * dialog through done() with their own result code, while richer answers, such as text or a date,
 * are read from the dialog right after the await. A keeper object owned by each AppDialog dims the
 * window behind it.
 */
#include "shell/widgets/Dialogs.h"

#include "shell/theme/AppStyle.h"
#include "shell/theme/AppTheme.h"
#include "shell/theme/Icons.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <coroutine>
#include <memory>

namespace shell {

namespace {

// Waits for a dialog's finished() (or its destruction, which answers "rejected"). The resumption
// is posted to the event loop so the dialog's own signal emission has unwound first.
class DialogAwaiter
{
public:
    explicit DialogAwaiter(QDialog *dialog) : m_state(std::make_shared<State>()), m_dialog(dialog)
    {
    }
    // Copies share one state: the task machinery may copy the awaiter before suspending. A
    // suspended task's frame is never destroyed before it resumes, so the handle stays valid.

    bool await_ready() const noexcept { return !m_dialog; }

    void await_suspend(std::coroutine_handle<> handle)
    {
        m_state->handle = handle;
        // The connections are tied to qApp, not to the task, so they hold the state weakly and do
        // nothing once it has gone.
        std::weak_ptr<State> weak = m_state;
        auto finish = [weak](int result) {
            auto state = weak.lock();
            // A dialog can finish and later be destroyed; the first of the two decides the result.
            if (!state || state->done)
                return;
            state->done = true;
            state->result = result;
            state->disconnectAll();
            QMetaObject::invokeMethod(
                qApp,
                [weak] {
                    // The handle is emptied before the call so that it is resumed at most once.
                    // The local s keeps the state alive even if the resumed coroutine runs to its
                    // end and drops its awaiter.
                    if (auto s = weak.lock(); s && s->handle)
                        std::exchange(s->handle, {}).resume();
                },
                Qt::QueuedConnection);
        };
        m_state->finished = QObject::connect(m_dialog, &QDialog::finished, qApp, finish);
        m_state->destroyed = QObject::connect(m_dialog, &QObject::destroyed, qApp,
                                              [finish] { finish(QDialog::Rejected); });
        // Opened only after both connections exist, so even a dialog that finishes immediately is
        // noticed. open() returns at once and makes the dialog window-modal.
        m_dialog->open();
    }

    int await_resume() const noexcept { return m_state->result; }

private:
    struct State
    {
        std::coroutine_handle<> handle;
        // This is also the answer for a null dialog, where the awaiter never suspends.
        int result = QDialog::Rejected;
        bool done = false;
        QMetaObject::Connection finished;
        QMetaObject::Connection destroyed;
        void disconnectAll()
        {
            QObject::disconnect(finished);
            QObject::disconnect(destroyed);
        }
    };
    std::shared_ptr<State> m_state;
    QPointer<QDialog> m_dialog;
};

// Dialogs are parented to the top-level window rather than to the widget that asked; a null
// context gives a dialog without a parent.
QWidget *hostFor(QWidget *context) { return context ? context->window() : nullptr; }

// The dimming over the window behind a modal dialog, there while the dialog is shown and
// following the window's size.
class DialogBackdrop : public QWidget
{
public:
    explicit DialogBackdrop(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("dialogBackdrop"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        window->installEventFilter(this);
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The filter only observes, so the window still handles its own resize.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // An alpha of 82 out of 255 darkens the window by roughly a third.
        painter.fillRect(rect(), QColor(0, 0, 0, 82));
    }
};

// Puts a backdrop behind a modal dialog while it shows; an embedded dialog (a picture) gets none.
class BackdropKeeper : public QObject
{
public:
    explicit BackdropKeeper(QDialog *dialog) : QObject(dialog), m_dialog(dialog)
    {
        dialog->installEventFilter(this);
    }
    // The backdrop is a child of the window, not of the dialog, so it would stay behind if the
    // dialog were destroyed while showing.
    ~BackdropKeeper() override { dropBackdrop(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_dialog)
            return false;
        // Modality is tested at Show rather than at construction because open() sets it just
        // before showing. The check on m_backdrop keeps a repeated Show from stacking a second
        // layer.
        if (event->type() == QEvent::Show && m_dialog->isWindow() &&
            m_dialog->windowModality() != Qt::NonModal && m_dialog->parentWidget() &&
            !m_backdrop)
            m_backdrop = new DialogBackdrop(m_dialog->parentWidget()->window());
        else if (event->type() == QEvent::Hide)
            dropBackdrop();
        return false;
    }

private:
    // Hidden at once, deleted later: whoever closed the dialog may be walking the widgets.
    void dropBackdrop()
    {
        if (!m_backdrop)
            return;
        m_backdrop->hide();
        m_backdrop->deleteLater();
        m_backdrop = nullptr;
    }

    QDialog *m_dialog;
    QPointer<DialogBackdrop> m_backdrop;
};

} // namespace

AppDialog::AppDialog(QWidget *context, const QString &title, bool dismissible)
    : QDialog(hostFor(context)), m_dismissible(dismissible), m_body(new QVBoxLayout),
      m_buttons(new QDialogButtonBox(Qt::Horizontal))
{
    setWindowTitle(title);
    // Closing must not delete the dialog, because runTextDialog() and showDatePickerDialog() read
    // their answer from it after it has finished. runDialog() takes care of the deletion.
    setAttribute(Qt::WA_DeleteOnClose, false);
    new BackdropKeeper(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    // At least 320 wide, through the layout: an explicit minimum width would stop the layout
    // from keeping the dialog as wide as its button row.
    column->addStrut(320 - 24 - 24);
    column->setSpacing(16);
    if (!title.isEmpty()) {
        auto *heading = new QLabel(title);
        QFont f = fontWithWeight(font(), 700);
        f.setPixelSize(20);
        heading->setFont(f);
        heading->setWordWrap(true);
        heading->setObjectName(QStringLiteral("dialogTitle"));
        column->addWidget(heading);
    }
    m_body->setSpacing(12);
    column->addLayout(m_body);
    column->addWidget(m_buttons);
    QPalette p = palette();
    p.setColor(QPalette::Window, appTheme().cardSurface);
    setPalette(p);
    setAutoFillBackground(true);
}

QPushButton *AppDialog::addButton(const QString &text, int result, bool filled)
{
    auto *button = new QPushButton(text);
    // A button keeps its whole label: the dialog grows to the row rather than squeeze them.
    button->setSizePolicy(QSizePolicy::Fixed, button->sizePolicy().verticalPolicy());
    setButtonKind(button, filled ? ButtonKind::Gradient : ButtonKind::Tinted);
    // The role carries no accept or reject meaning, so the click handler alone sets the result. It
    // calls done() directly and so bypasses the reject() override: a Cancel button still works in
    // a dialog that is not dismissible.
    m_buttons->addButton(button, QDialogButtonBox::ActionRole);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    if (filled) {
        button->setDefault(true);
        button->setFocus();
    }
    return button;
}

void AppDialog::reject()
{
    // Escape and the window's close button arrive here; only a dismissible dialog obeys.
    if (m_dismissible)
        QDialog::reject();
}

void AppDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_dismissible) {
        // Accepting the event stops Escape here, so it does not travel on to a parent widget when
        // the dialog is embedded.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Takes over the dialog: after the await it is queued for deletion, so callers must not reuse or
// delete it. The deletion waits for the event loop, which leaves a caller time to read from the
// dialog straight after its own co_await, but not after a further suspension. If the dialog is
// destroyed while open, the guard is null and the result is Rejected.
QCoro::Task<int> runDialog(QDialog *dialog)
{
    QPointer<QDialog> guard(dialog);
    DialogAwaiter awaiter(dialog);
    const int result = co_await awaiter;
    if (guard)
        guard->deleteLater();
    co_return result;
}

namespace {
constexpr const char *kTextResult = "textResult";
}

void popWithText(QDialog *dialog, std::optional<QString> result)
{
    if (!dialog)
        return;
    // Dropping focus first lets the focused field run its focus-out handling, such as
    // editingFinished, while the dialog is still open.
    if (QWidget *focused = dialog->focusWidget())
        focused->clearFocus();
    // An empty string is stored as a valid QVariant and counts as an answer; nullopt is stored as
    // an invalid one and rejects the dialog.
    dialog->setProperty(kTextResult, result ? QVariant(*result) : QVariant());
    dialog->done(result ? QDialog::Accepted : QDialog::Rejected);
}

QCoro::Task<std::optional<QString>> runTextDialog(QDialog *dialog)
{
    QPointer<QDialog> guard(dialog);
    // Clears any earlier text, so a dialog accepted without popWithText() yields nullopt instead
    // of a stale value.
    dialog->setProperty(kTextResult, QVariant());
    const int result = co_await runDialog(dialog);
    if (!guard || result != QDialog::Accepted)
        co_return std::nullopt;
    const QVariant text = guard->property(kTextResult);
    if (!text.isValid())
        co_return std::nullopt;
    co_return text.toString();
}

AppDialog *buildMessageDialog(QWidget *context, const QString &title, const QString &message)
{
    auto *dialog = new AppDialog(context, title);
    auto *text = new QLabel(message);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog->body()->addWidget(text);
    dialog->addButton(QStringLiteral("OK"), QDialog::Accepted, true);
    return dialog;
}

AppDialog *buildConfirmDialog(QWidget *context, const ConfirmOptions &options)
{
    auto *dialog = new AppDialog(context, options.title, options.dismissible);
    if (!options.text.isEmpty()) {
        auto *text = new QLabel(options.text);
        text->setWordWrap(true);
        dialog->body()->addWidget(text);
    }
    dialog->addButton(options.cancelLabel, QDialog::Rejected);
    // As the filled button, confirm becomes the default and takes focus, so Enter confirms even
    // when the action is destructive.
    QPushButton *confirm = dialog->addButton(options.confirmLabel, QDialog::Accepted, true);
    if (options.destructive)
        setButtonTone(confirm, ButtonTone::Error);
    return dialog;
}

QCoro::Task<void> showMessageDialog(QWidget *context, QString title, QString message)
{
    co_await runDialog(buildMessageDialog(context, title, message));
}

QCoro::Task<bool> showConfirmDialog(QWidget *context, ConfirmOptions options)
{
    AppDialog *dialog = buildConfirmDialog(context, options);
    const int result = co_await runDialog(dialog);
    // Cancel, Escape in a dismissible dialog and destruction of the dialog all come back as false.
    co_return result == QDialog::Accepted;
}

QCoro::Task<bool> confirmDelete(QWidget *context, QString message, QString title)
{
    ConfirmOptions options;
    options.title = std::move(title);
    options.text = std::move(message);
    options.confirmLabel = QStringLiteral("Delete");
    co_return co_await showConfirmDialog(context, std::move(options));
}

DateRange normaliseDateRange(QDate first, QDate initial, QDate last)
{
    DateRange range{first, initial, last};
    // An invalid bound leaves that side open. Swapping has to come before the clamping below:
    // first 10 May, last 1 May and initial 20 May become 1 to 10 May with 10 May selected. An
    // invalid initial date becomes today and is then clamped like any other.
    if (range.first.isValid() && range.last.isValid() && range.first > range.last)
        std::swap(range.first, range.last);
    if (!range.initial.isValid())
        range.initial = QDate::currentDate();
    if (range.first.isValid() && range.initial < range.first)
        range.initial = range.first;
    if (range.last.isValid() && range.initial > range.last)
        range.initial = range.last;
    return range;
}

AppDialog *buildDatePickerDialog(QWidget *context, const DateRange &range,
                                 const QString &helpText)
{
    auto *dialog = new AppDialog(context, helpText.isEmpty() ? QStringLiteral("Select date")
                                                             : helpText);
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    if (range.first.isValid())
        calendar->setMinimumDate(range.first);
    if (range.last.isValid())
        calendar->setMaximumDate(range.last);
    calendar->setSelectedDate(range.initial);
    // The month arrows in the theme's own icons.
    const QColor arrow = contrastingForeground(appTheme().primary);
    // These are the object names QCalendarWidget gives its own arrow buttons; if a lookup finds
    // nothing, that arrow keeps its standard icon.
    if (auto *prev = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        prev->setIcon(makeIcon(IconShape::ArrowLeft, arrow));
    if (auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(makeIcon(IconShape::ArrowRight, arrow));
    dialog->body()->addWidget(calendar);
    dialog->addButton(QStringLiteral("Cancel"), QDialog::Rejected);
    dialog->addButton(QStringLiteral("OK"), QDialog::Accepted, true);
    // Enter or a double click on a day picks it.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog,
                     [dialog] { dialog->done(QDialog::Accepted); });
    // Must follow the addButton() calls, since the filled OK button takes focus when added. With
    // the calendar focused, the arrow keys move between days from the start.
    calendar->setFocus();
    return dialog;
}

QCoro::Task<std::optional<QDate>> showDatePickerDialog(QWidget *context, QDate first,
                                                       QDate initial, QDate last,
                                                       QString helpText)
{
    const DateRange range = normaliseDateRange(first, initial, last);
    AppDialog *dialog = buildDatePickerDialog(context, range, helpText);
    auto *calendar = dialog->findChild<QCalendarWidget *>(QStringLiteral("datePickerCalendar"));
    // The calendar goes with its dialog, which may be destroyed during the await, so it is checked
    // again before the date is read.
    QPointer<QCalendarWidget> picked(calendar);
    const int result = co_await runDialog(dialog);
    if (result != QDialog::Accepted || !picked)
        co_return std::nullopt;
    co_return picked->selectedDate();
}

QCoro::Task<std::optional<QDate>> showDatePickerDialog(QWidget *context, QDateTime first,
                                                       QDateTime initial, QDateTime last,
                                                       QString helpText)
{
    // Only the calendar dates are passed on, with no time zone conversion; an invalid QDateTime
    // gives an invalid date and so an open bound.
    co_return co_await showDatePickerDialog(context, first.date(), initial.date(), last.date(),
                                            std::move(helpText));
}

} // namespace shell
