#pragma once

// The "Add Trip" / "Edit Trip" page: checks the readings and the description, asks the user to
// confirm the distance and writes the trip to the logbook sheet. A new trip the sheet does not
// take is queued on this device instead; when even that fails the page stays open with the
// error and every field kept.

#include "logbook/LogbookTrip.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace state {
class ProviderContainer;
}

namespace logbook {

inline const QString kSavedOnDevice = QStringLiteral(
    "Saved on this device — couldn't reach the spreadsheet, so it'll sync once you're back "
    "online.");
inline const QString kStartNote =
    QStringLiteral("Start pre-filled from your last trip's finish reading — edit it if this trip "
                   "started somewhere else.");

class TripEditorScreen : public QWidget
{
    Q_OBJECT
public:
    struct Dialogs
    {
        // The distance confirmation: yes to save.
        std::function<QCoro::Task<bool>(QWidget *, QString text)> confirm;
        std::function<QCoro::Task<std::optional<QDate>>(QWidget *, QDateTime first,
                                                        QDateTime initial, QDateTime last)>
            pickDate;
    };

    TripEditorScreen(state::ProviderContainer &container, std::optional<LogbookTrip> trip,
                     std::optional<double> suggestedStart, Dialogs dialogs = {},
                     QWidget *parent = nullptr);

    // The save button: the three checks, the confirmation, then saveConfirmed.
    QCoro::Task<void> save();
    QCoro::Task<void> saveConfirmed(double finish, double start);
    QCoro::Task<void> pickDate();

    QString errorText() const;
    bool isSaving() const { return m_saving; }
    QDateTime date() const { return m_date; }
    // "You traveled 65.5 km for Business. Is this correct?"
    static QString confirmationText(double distance, DistanceUnit unit, TripType type);

Q_SIGNALS:
    // Saved (or queued): the page is done.
    void saved();
    void backRequested();

private:
    void setError(const QString &text);
    void setSaving(bool saving);
    DistanceUnit unit() const;

    state::ProviderContainer &m_container;
    std::optional<LogbookTrip> m_trip;
    Dialogs m_dialogs;
    QDateTime m_date;
    TripType m_type = TripType::business;
    bool m_saving = false;
    QPushButton *m_dateButton = nullptr;
    QLineEdit *m_start = nullptr;
    QLineEdit *m_finish = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace logbook
