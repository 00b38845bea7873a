#pragma once

// The dialog in which the user picks a new name for the inbound address. Every change of the
// name starts a check of its availability 500 ms after the last key; only the answer for the
// name typed last can change what the dialog says.

#include <shell/widgets/Dialogs.h>

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace intake {

class AddressChooserDialog : public shell::AppDialog
{
    Q_OBJECT
public:
    using AvailabilityCheck = std::function<QCoro::Task<bool>(QString name)>;

    // The field starts with the current name.
    AddressChooserDialog(QWidget *context, QLineEdit *field, QString currentName,
                         AvailabilityCheck check,
                         std::chrono::milliseconds debounce = std::chrono::milliseconds(500));
    ~AddressChooserDialog() override;

    QLineEdit *field() const { return m_field; }
    QPushButton *saveButton() const { return m_save; }
    QString statusText() const;
    bool saveEnabled() const;
    bool checking() const { return m_checking; }
    std::optional<bool> available() const { return m_available; }
    // The field's text trimmed (letter case as typed), once closed with Save.
    QString chosenText() const;

    // Opens the dialog over the current name; the chosen text, or none on Cancel.
    static QCoro::Task<std::optional<QString>> choose(QWidget *context, QString currentName,
                                                      AvailabilityCheck check);

    // The status line's hint.
    static QString hintText();

private:
    void onEdited();
    void refresh();
    QCoro::Task<void> check(QString name, int generation);
    QString name() const;

    QLineEdit *m_field;
    QLabel *m_status;
    QPushButton *m_save;
    QString m_current;
    AvailabilityCheck m_check;
    QTimer *m_debounce;
    bool m_checking = false;
    std::optional<bool> m_available;
    int m_generation = 0;
};

} // namespace intake
