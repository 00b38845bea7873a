/*
 * A dialog that shows a message with a countdown line and a Continue button. The constructor lays
 * out the parts and prepares the countdown, which begins when the dialog is shown.
 */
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
    : shell::AppDialog(context, title, false)
{
    setObjectName(QStringLiteral("merchantNotDetectedNotice"));
    auto *text = new QLabel(message, this);
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    body()->addWidget(text);
    body()->addSpacing(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *countdown = new QLabel(this);
    countdown->setObjectName(QStringLiteral("noticeCountdown"));
    row->addWidget(countdown, 1);
    // The lambda supplies the wording for the seconds left, for example "Continuing in 5 s…" when
    // left is 5.
    m_countdown = new shell::DialogCountdown(this, countdown, seconds, tick, [](int left) {
        return QStringLiteral("Continuing in %1 s…").arg(left);
    });
    m_continue = new QPushButton(QStringLiteral("Continue"), this);
    shell::setButtonKind(m_continue, shell::ButtonKind::Gradient);
    row->addWidget(m_continue);
    body()->addLayout(row);
    // Continue closes the dialog as Accepted without waiting for the countdown.
    connect(m_continue, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

// Starting here and not in the constructor means that time between building and showing the dialog
// is not counted. Every show event calls start() again.
void MerchantNotDetectedNotice::showEvent(QShowEvent *event)
{
    shell::AppDialog::showEvent(event);
    m_countdown->start();
}

} // namespace onboarding
