/*
 * Runs the confirm, message and date picker dialogs and AppDialog itself under a live Qt event
 * loop, and checks the date range helper directly. The dialog functions return tasks, so a test
 * first arms whenOpen, whose timer polls for a visible dialog, and then passes the task to
 * testsupport::runTask. While that call waits, the armed action clicks, closes or deletes the
 * dialog, which lets the task finish with an answer. Arming has to come first, because nothing
 * else would answer the dialog once runTask is waiting.
 */
#include "shell/widgets/Dialogs.h"

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace shell;

namespace {
// Acts on the first dialog that opens over `window`.
void whenOpen(QWidget *window, std::function<void(AppDialog *)> act)
{
    // The window owns the timer, so a poller that never finds a dialog goes when the window does.
    auto *timer = new QTimer(window);
    timer->setInterval(5);
    // The action is captured by value because whenOpen returns long before the timer fires.
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, act] {
        for (AppDialog *d : window->findChildren<AppDialog *>())
            if (d->isVisible()) {
                // Stopping before the action runs keeps a second tick from acting again if the
                // action lets events run. The timer is inside its own signal here, so it is
                // deleted later, not at once.
                timer->stop();
                timer->deleteLater();
                act(d);
                // The action may have deleted the dialog, so the loop must not go on to use the
                // list after it.
                return;
            }
    });
    timer->start();
}

// The comparison is exact and the first match wins. Callers use the result unchecked, so the label
// they ask for has to be on the dialog.
QPushButton *buttonNamed(AppDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

ConfirmOptions signOut()
{
    ConfirmOptions o;
    o.title = QStringLiteral("Sign out?");
    o.text = QStringLiteral("You'll need to sign in again.");
    o.confirmLabel = QStringLiteral("Sign out");
    return o;
}

struct Window
{
    Window()
    {
        widget.resize(500, 400);
        widget.show();
    }
    QWidget widget;
};
} // namespace

TEST(Dialogs, ConfirmAnswers)
{
    Window w;
    struct Case
    {
        const char *name;
        std::function<void(AppDialog *)> act;
        bool expected;
    };
    // Only the confirm button answers true. The last case deletes the dialog while its task is
    // still waiting, and that too must end the task with false.
    const Case cases[] = {
        {"confirm", [](AppDialog *d) { buttonNamed(d, QStringLiteral("Sign out"))->click(); },
         true},
        {"cancel", [](AppDialog *d) { buttonNamed(d, QStringLiteral("Cancel"))->click(); }, false},
        {"escape", [](AppDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"close", [](AppDialog *d) { d->close(); }, false},
        {"destroyed", [](AppDialog *d) { delete d; }, false},
    };
    for (const Case &c : cases) {
        // A poller serves one dialog only, so each case arms its own.
        whenOpen(&w.widget, c.act);
        EXPECT_EQ(testsupport::runTask(showConfirmDialog(&w.widget, signOut())), c.expected)
            << c.name;
        // The dialog is gone afterwards.
        testsupport::waitUntil([&] { return w.widget.findChildren<AppDialog *>().isEmpty(); });
        EXPECT_TRUE(w.widget.findChildren<AppDialog *>().isEmpty()) << c.name;
    }
}

TEST(Dialogs, OpensWindowModalWithoutANestedLoop)
{
    Window w;
    bool sawModal = false;
    whenOpen(&w.widget, [&](AppDialog *d) {
        // isModal is also true for an application-modal dialog; the windowModality check is what
        // rules that out.
        sawModal = d->isModal() && d->windowModality() == Qt::WindowModal &&
                   QApplication::activeModalWidget() == d;
        buttonNamed(d, QStringLiteral("OK"))->click();
    });
    testsupport::runTask(showMessageDialog(&w.widget, QStringLiteral("Crop failed"),
                                           QStringLiteral("Could not crop that image.")));
    EXPECT_TRUE(sawModal);
}

TEST(Dialogs, NonDismissibleIgnoresEscapeAndClose)
{
    Window w;
    ConfirmOptions o = signOut();
    o.dismissible = false;
    bool stillOpen = false;
    whenOpen(&w.widget, [&](AppDialog *d) {
        // Three separate ways out are tried: the key, a close event delivered directly, and a
        // reject call. Visibility is read before the click, since the click ends the dialog.
        QTest::keyClick(d, Qt::Key_Escape);
        QCloseEvent close;
        QApplication::sendEvent(d, &close);
        d->reject();
        stillOpen = d->isVisible();
        buttonNamed(d, QStringLiteral("Sign out"))->click();
    });
    EXPECT_TRUE(testsupport::runTask(showConfirmDialog(&w.widget, o)));
    EXPECT_TRUE(stillOpen);
}

TEST(Dialogs, DatePickerReturnsTheCalendarDateOrNothing)
{
    Window w;
    // The times of day differ on purpose: the calendar must show and limit by the date alone, so
    // an initial value at 23:59 still selects 1 March.
    const QDateTime first(QDate(2000, 1, 1), QTime(13, 30));
    const QDateTime last(QDate(2100, 1, 1), QTime(8, 0));
    QDate shown;
    QDate minimum;
    QString title;
    whenOpen(&w.widget, [&](AppDialog *d) {
        auto *calendar = d->findChild<QCalendarWidget *>(QStringLiteral("datePickerCalendar"));
        shown = calendar->selectedDate();
        minimum = calendar->minimumDate();
        title = d->windowTitle();
        // Selecting a date does not answer the dialog; the OK click hands over whatever is
        // selected then.
        calendar->setSelectedDate(QDate(2024, 3, 9));
        buttonNamed(d, QStringLiteral("OK"))->click();
    });
    const auto picked = testsupport::runTask(
        showDatePickerDialog(&w.widget, first, QDateTime(QDate(2024, 3, 1), QTime(23, 59)), last,
                             QStringLiteral("Payment date")));
    EXPECT_EQ(picked, QDate(2024, 3, 9));
    EXPECT_EQ(shown, QDate(2024, 3, 1));
    EXPECT_EQ(minimum, QDate(2000, 1, 1));
    EXPECT_EQ(title, QStringLiteral("Payment date"));

    whenOpen(&w.widget, [](AppDialog *d) { buttonNamed(d, QStringLiteral("Cancel"))->click(); });
    EXPECT_EQ(testsupport::runTask(showDatePickerDialog(&w.widget, QDate(2000, 1, 1),
                                                        QDate(2024, 1, 1), QDate(2100, 1, 1))),
              std::nullopt);
}

TEST(Dialogs, DateRangeIsNormalised)
{
    const QDate a(2000, 1, 1), b(2024, 6, 1), c(2100, 1, 1);
    auto check = [](DateRange r, QDate first, QDate initial, QDate last) {
        EXPECT_EQ(r.first, first);
        EXPECT_EQ(r.initial, initial);
        EXPECT_EQ(r.last, last);
    };
    check(normaliseDateRange(a, b, c), a, b, c);
    // An initial date past the last (the logbook's "tomorrow") is brought inside.
    check(normaliseDateRange(a, c.addDays(5), c), a, c, c);
    // An initial date before the first is raised to it: 2000 becomes June 2024. In the next check
    // the ends arrive swapped and are put in order, with the middle date kept.
    check(normaliseDateRange(b, a, c), b, b, c);
    check(normaliseDateRange(c, b, a), a, b, c);
}

TEST(Dialogs, EveryButtonKeepsItsWholeLabelInANarrowDialog)
{
    AppDialog dialog(nullptr, QStringLiteral("Exact duplicate detected"));
    QList<QPushButton *> buttons;
    // The doubled ampersand is Qt's way to show a single one on a button. Only the label that
    // starts with "Save" gets the flag that is true for the main button.
    for (const QString &text :
         {QStringLiteral("Skip / Cancel"), QStringLiteral("Delete New"),
          QStringLiteral("Delete Existing && Save New"), QStringLiteral("Save New Anyway")})
        buttons.append(dialog.addButton(text, QDialog::Accepted, text.startsWith("Save")));
    dialog.resize(320, 200); // narrower than the row: the dialog keeps to it
    dialog.show();
    QApplication::processEvents();
    for (QPushButton *button : buttons) {
        // The two checks work as a pair: the first fails if buttons are squeezed below their
        // label's width, the second if they keep their width but run past the dialog's edge.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        EXPECT_TRUE(dialog.rect().contains(QRect(button->mapTo(&dialog, QPoint()),
                                                 button->size())))
            << button->text().toStdString();
    }
}

TEST(Dialogs, AModalDialogDimsTheWindowBehindItWhileItShows)
{
    QWidget window;
    window.resize(500, 400);
    window.show();
    auto *dialog = new AppDialog(&window, QStringLiteral("Sure?"));
    dialog->addButton(QStringLiteral("OK"), QDialog::Accepted, true);
    // The backdrop is looked up afresh on each call, because it does not exist before the dialog
    // opens and is deleted after it closes; a kept pointer would dangle.
    auto backdrop = [&] { return window.findChild<QWidget *>(QStringLiteral("dialogBackdrop")); };
    EXPECT_FALSE(backdrop());
    dialog->open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return backdrop() && backdrop()->isVisible(); }));
    EXPECT_EQ(backdrop()->geometry(), window.rect());
    window.resize(600, 450);
    QApplication::processEvents();
    EXPECT_EQ(backdrop()->geometry(), window.rect());
    dialog->done(QDialog::Accepted);
    EXPECT_FALSE(backdrop()->isVisible()); // at once; the widget itself goes later
    // processEvents would not run deletions queued outside an event loop, so they are sent
    // explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(backdrop());
    delete dialog;
}
