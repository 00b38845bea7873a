/*
 * Shows the remaining seconds in a dialog's label and accepts the dialog when they run out;
 * closing it earlier stops the timer.
 */
#include "shell/widgets/DialogCountdown.h"

#include <QDialog>
#include <QLabel>

namespace shell {

DialogCountdown::DialogCountdown(QDialog *dialog, QLabel *label, int seconds,
                                 std::chrono::milliseconds tick, Text text)
    : QObject(dialog), m_dialog(dialog), m_label(label), m_left(seconds), m_text(std::move(text))
{
    m_label->setText(this->text());
    m_timer.setInterval(tick);
    connect(&m_timer, &QTimer::timeout, this, &DialogCountdown::tick);
    connect(dialog, &QDialog::finished, this, &DialogCountdown::stop);
}

void DialogCountdown::start()
{
    if (!m_timer.isActive() && m_left > 0)
        m_timer.start();
}

void DialogCountdown::tick()
{
    // Zero is never shown: from 3 the label goes to 2, then 1, and the third tick accepts.
    if (m_left > 1) {
        --m_left;
        m_label->setText(text());
        return;
    }
    m_timer.stop();
    m_dialog->done(QDialog::Accepted);
}

} // namespace shell
