#pragma once

// The notice after the visitor's own photo was read: only dates and prices are found on a new
// receipt. It counts its seconds down and closes itself on the last one, or on "Continue".

#include <shell/widgets/DialogCountdown.h>
#include <shell/widgets/Dialogs.h>


#include <chrono>

class QLabel;
class QPushButton;

namespace onboarding {

inline const QString kMerchantNotDetectedTitle = QStringLiteral("Merchant not detected");
inline const QString kMerchantNotDetectedMessage =
    QStringLiteral("Only dates and prices are automatically detected on a new receipt — "
                   "merchants get detected the more you use the app.");

class MerchantNotDetectedNotice : public shell::AppDialog
{
    Q_OBJECT
public:
    MerchantNotDetectedNotice(QWidget *context, const QString &title, const QString &message,
                              int seconds, std::chrono::milliseconds tick = std::chrono::seconds(1));

    int secondsLeft() const { return m_countdown->secondsLeft(); }
    QString countdownText() const { return m_countdown->text(); }
    bool timerRunning() const { return m_countdown->running(); }
    QPushButton *continueButton() const { return m_continue; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    shell::DialogCountdown *m_countdown;
    QPushButton *m_continue;
};

} // namespace onboarding
