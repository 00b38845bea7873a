#pragma once

// The shared dialogs. Every dialog opens with open() (window-modal, never a nested event loop)
// and is awaited as a coroutine; the dialog is deleted once it has closed.

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QString>

#include <optional>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace shell {

// The dialog frame every shared dialog uses: a title, a body and a row of buttons. A dialog that
// is not dismissible ignores Escape and the window's close button; only its buttons end it.
class AppDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AppDialog(QWidget *context, const QString &title, bool dismissible = true);

    bool isDismissible() const { return m_dismissible; }
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }

    QVBoxLayout *body() const { return m_body; }
    // Adds a button that closes the dialog with `result`. A filled button is the place's action.
    QPushButton *addButton(const QString &text, int result, bool filled = false);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_dismissible;
    QVBoxLayout *m_body;
    QDialogButtonBox *m_buttons;
};

// The dialogs below, built but not opened (for callers that add to them, and for previews).
AppDialog *buildMessageDialog(QWidget *context, const QString &title, const QString &message);
struct ConfirmOptions;
AppDialog *buildConfirmDialog(QWidget *context, const ConfirmOptions &options);

// Opens the dialog with open() and waits until it has finished; a dialog destroyed while open
// counts as rejected. The dialog is deleted later.
QCoro::Task<int> runDialog(QDialog *dialog);

// Closes a dialog that answers with a text: the keyboard focus leaves the dialog first (so a
// field's pending input ends), then the dialog ends with the text, or with none.
void popWithText(QDialog *dialog, std::optional<QString> result);
// Opens the dialog like runDialog and completes with what popWithText gave it; none when it was
// closed any other way.
QCoro::Task<std::optional<QString>> runTextDialog(QDialog *dialog);

// Title, message and one "OK" button.
QCoro::Task<void> showMessageDialog(QWidget *context, QString title, QString message);

struct ConfirmOptions
{
    QString title;
    QString text;
    QString cancelLabel = QStringLiteral("Cancel");
    QString confirmLabel = QStringLiteral("OK");
    bool dismissible = true;
    // The confirm button in the theme's error colours, for a removal that cannot be undone.
    bool destructive = false;
};

// Yes only when the confirm button was pressed; cancel, Escape and closing answer no.
QCoro::Task<bool> showConfirmDialog(QWidget *context, ConfirmOptions options);

// The plain question before something is removed from a list: "Cancel" answers no, the filled
// "Delete" yes; closing the dialog otherwise answers no.
QCoro::Task<bool> confirmDelete(QWidget *context, QString message, QString title);

// The picked calendar date, or none when cancelled. Times of day are dropped. An initial date
// outside first..last is brought inside it.
QCoro::Task<std::optional<QDate>> showDatePickerDialog(QWidget *context, QDate first,
                                                       QDate initial, QDate last,
                                                       QString helpText = {});
QCoro::Task<std::optional<QDate>> showDatePickerDialog(QWidget *context, QDateTime first,
                                                       QDateTime initial, QDateTime last,
                                                       QString helpText = {});

// The three dates the picker will use: calendar dates, first <= last, initial inside them.
struct DateRange
{
    QDate first;
    QDate initial;
    QDate last;
};
DateRange normaliseDateRange(QDate first, QDate initial, QDate last);

// The date picker, built but not opened; its calendar is named "datePickerCalendar".
AppDialog *buildDatePickerDialog(QWidget *context, const DateRange &range,
                                 const QString &helpText = {});

} // namespace shell
