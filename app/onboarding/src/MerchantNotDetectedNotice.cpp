#include "onboarding/MerchantNotDetectedNotice.h"

#include <shell/theme/AppStyle.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace onboarding {

MerchantNotDetectedNotice::MerchantNotDetectedNotice(QWidget *context, const QString &title,
                                                     const QString &message, int seconds,
                                                     std::chrono::milliseconds tick)
    : shell::AppDialog(context, title, false), m_left(seconds)
{
    setObjectName(QStringLiteral("merchantNotDetectedNotice"));
    auto *text = new QLabel(message, this);
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    body()->addWidget(text);
    body()->addSpacing(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_countdown = new QLabel(countdownText(), this);
    m_countdown->setObjectName(QStringLiteral("noticeCountdown"));
    row->addWidget(m_countdown, 1);
    m_continue = new QPushButton(QStringLiteral("Continue"), this);
    shell::setButtonKind(m_continue, shell::ButtonKind::Gradient);
    row->addWidget(m_continue);
    body()->addLayout(row);
    connect(m_continue, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    m_timer.setInterval(tick);
    connect(&m_timer, &QTimer::timeout, this, &MerchantNotDetectedNotice::tick);
}

QString MerchantNotDetectedNotice::countdownText() const
{
    return QStringLiteral("Continuing in %1 s…").arg(m_left);
}

void MerchantNotDetectedNotice::showEvent(QShowEvent *event)
{
    shell::AppDialog::showEvent(event);
    if (!m_timer.isActive() && m_left > 0)
        m_timer.start();
}

void MerchantNotDetectedNotice::tick()
{
    if (m_left > 1) {
        --m_left;
        m_countdown->setText(countdownText());
        return;
    }
    m_timer.stop();
    done(QDialog::Accepted);
}

void MerchantNotDetectedNotice::done(int result)
{
    m_timer.stop();
    shell::AppDialog::done(result);
}

} // namespace onboarding
