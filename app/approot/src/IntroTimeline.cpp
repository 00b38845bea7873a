/*
 * Turns a position in the intro into a progress value for each element. introProgressAt scales t
 * to the 3,500 ms layout, each IntroTrack turns the time into a fraction of its own window, and
 * CubicEasing bends that fraction. The easing first solves the curve's x for its parameter, then
 * reads y at that parameter.
 */
#include "approot/screens/IntroTimeline.h"

#include <algorithm>
#include <cmath>

namespace shell {

namespace {

// The intro is laid out on its full length; shorter test timings scale it.
constexpr qreal kIntroLayoutMs = 3500;

// One coordinate of the curve, used for x and y alike; the ends are fixed at 0 and 1. With p1 = 0,
// p2 = 0.58 and t = 0.5 it gives 0.2175 + 0.125 = 0.3425.
qreal bezier(qreal t, qreal p1, qreal p2)
{
    const qreal u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

qreal bezierSlope(qreal t, qreal p1, qreal p2)
{
    const qreal u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

const CubicEasing easeOut(0.0, 0.0, 0.58, 1.0);

} // namespace

StartupTimings &startupTimings()
{
    static StartupTimings timings;
    return timings;
}

qreal CubicEasing::valueAt(qreal x) const
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    // Solve bezier(t) = x for the curve parameter: Newton from a good guess, bisection when the
    // slope is too flat to trust.
    qreal t = x;
    for (int i = 0; i < 8; ++i) {
        const qreal error = bezier(t, m_x1, m_x2) - x;
        if (std::abs(error) < 1e-7)
            return bezier(t, m_y1, m_y2);
        const qreal slope = bezierSlope(t, m_x1, m_x2);
        if (std::abs(slope) < 1e-6)
            break;
        t -= error / slope;
    }
    // Halving works only while x rises with t, which holds for x1 and x2 within 0..1.
    qreal low = 0, high = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        const qreal value = bezier(t, m_x1, m_x2);
        if (std::abs(value - x) < 1e-7)
            break;
        if (value < x)
            low = t;
        else
            high = t;
        t = (low + high) / 2;
    }
    return bezier(t, m_y1, m_y2);
}

qreal IntroTrack::progressAt(qreal ms) const
{
    // The two checks also keep the division below from meeting an empty window: with fromMs equal
    // to toMs one of them has already returned.
    if (ms <= fromMs)
        return 0;
    if (ms >= toMs)
        return 1;
    return easing.valueAt((ms - fromMs) / qreal(toMs - fromMs));
}

IntroProgress introProgressAt(qreal t)
{
    static const IntroTrack receipt{100, 750, CubicEasing(0.16, 1.0, 0.3, 1.0)};
    static const IntroTrack badgePop{950, 1390, CubicEasing(0.175, 0.885, 0.32, 1.275)};
    static const IntroTrack badgeRing{1100, 1680, easeOut};
    static const IntroTrack name{1250, 1710, easeOut};
    static const IntroTrack underline{1520, 1840, easeOut};
    static const IntroTrack status{1400, 1860, easeOut};
    static const IntroTrack bar1{1900, 2220, easeOut};
    static const IntroTrack bar2{2300, 2620, easeOut};
    static const IntroTrack bar3{2700, 3020, easeOut};
    static const IntroTrack bar4{3100, 3420, easeOut};

    // At t = 0.5 this is 1,750 ms: the name has ended at 1,710 and reads 1, the underline is at
    // 230 / 320 = 0.719 before easing, and the bars still read 0.
    const qreal ms = std::clamp<qreal>(t, 0, 1) * kIntroLayoutMs;
    IntroProgress p;
    p.receiptReveal = receipt.progressAt(ms);
    p.badgePop = badgePop.progressAt(ms);
    p.badgeRing = badgeRing.progressAt(ms);
    p.productName = name.progressAt(ms);
    p.underline = underline.progressAt(ms);
    p.statusText = status.progressAt(ms);
    p.bars = BarProgress{bar1.progressAt(ms), bar2.progressAt(ms), bar3.progressAt(ms),
                         bar4.progressAt(ms)};
    return p;
}

} // namespace shell
