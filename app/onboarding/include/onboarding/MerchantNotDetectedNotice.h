#pragma once

// The notice after the visitor's own photo was read: only dates and prices are found on a new
// receipt. It counts its seconds down and closes itself on the last one, or on "Continue".

#include <shell/widgets/Dialogs.h>

#include <QTimer>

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

    int secondsLeft() const { return m_left; }
    QString countdownText() const;
    bool timerRunning() const { return m_timer.isActive(); }
    QPushButton *continueButton() const { return m_continue; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void tick();

    QTimer m_timer;
    int m_left;
    QLabel *m_countdown;
    QPushButton *m_continue;
};

} // namespace onboarding
