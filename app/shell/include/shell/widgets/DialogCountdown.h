#pragma once

// A dialog that closes itself: a label counts the seconds down, one tick at a time, and at the
// tick that finds one second left the dialog is accepted. It starts when the dialog shows and
// stops however the dialog closes, so a closed dialog never fires again.

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

class QDialog;
class QLabel;

namespace shell {

class DialogCountdown : public QObject
{
    Q_OBJECT
public:
    using Text = std::function<QString(int secondsLeft)>;

    DialogCountdown(QDialog *dialog, QLabel *label, int seconds, std::chrono::milliseconds tick,
                    Text text);

    // Called from the dialog's show event; does nothing once running or run out.
    void start();
    void stop() { m_timer.stop(); }
    int secondsLeft() const { return m_left; }
    bool running() const { return m_timer.isActive(); }
    QString text() const { return m_text(m_left); }

private:
    void tick();

    QDialog *m_dialog;
    QLabel *m_label;
    int m_left;
    Text m_text;
    QTimer m_timer;
};

} // namespace shell
