#pragma once

#include <QIcon>
#include <QPushButton>
#include <QTimer>

namespace shell {

// A push button of a screen action that takes time, with any icon (the shared BusyButton takes
// only the drawn shapes): while busy it shows a turning arc in place of its icon and is
// disabled.
class IconBusyButton : public QPushButton
{
    Q_OBJECT
public:
    IconBusyButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

private:
    void showFrame();

    QIcon m_icon;
    bool m_busy = false;
    int m_angle = 0;
    QTimer m_timer;
};

} // namespace shell
