#pragma once

#include <shell/theme/IntroLogo.h>

#include <QPointF>

namespace shell {

// The start-up screen's timings; tests shrink them.
struct StartupTimings
{
    int introMs = 3500;
};
StartupTimings &startupTimings();

// A cubic easing curve through (0, 0) and (1, 1) with the control points (x1, y1), (x2, y2):
// y for the time fraction x. y may leave 0..1 when a control point does (an overshoot).
class CubicEasing
{
public:
    CubicEasing(qreal x1, qreal y1, qreal x2, qreal y2) : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2)
    {
    }
    qreal valueAt(qreal x) const;

private:
    qreal m_x1, m_y1, m_x2, m_y2;
};

// One element of the intro: active between fromMs and toMs of the 3,500 ms, eased.
struct IntroTrack
{
    int fromMs;
    int toMs;
    CubicEasing easing;
    // 0 before the start, 1 after the end, the eased fraction between.
    qreal progressAt(qreal ms) const;
};

// The progress of every element at animation value t (0..1 over the whole intro).
IntroProgress introProgressAt(qreal t);

} // namespace shell
