/*
 * Drives a button's busy state: a timer turns a drawn arc in place of the icon until
 * setBusy(false) brings the icon back.
 */
#include "IconBusyButton.h"

#include "BusyCircle.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/Motion.h"

namespace shell {

namespace {
constexpr int kFrameMs = 40;
// 360 / 12 = 30 frames of 40 ms make one turn in 1.2 s.
constexpr int kStepDegrees = 12;
constexpr int kArcSize = 16;
} // namespace

IconBusyButton::IconBusyButton(const QIcon &icon, const QString &text, QWidget *parent)
    : QPushButton(icon, text, parent), m_icon(icon)
{
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + kStepDegrees) % 360;
        showFrame();
    });
}

void IconBusyButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    setEnabled(!busy);
    if (busy) {
        m_angle = 0;
        showFrame();
        // With reduced motion the arc drawn above stays still at angle 0.
        if (!reducedMotion())
            m_timer.start();
    } else {
        m_timer.stop();
        setIcon(m_icon);
    }
}

void IconBusyButton::showFrame()
{
    setIcon(BusyCircle::arcIcon(kArcSize, m_angle, appTheme().primary));
}

} // namespace shell
