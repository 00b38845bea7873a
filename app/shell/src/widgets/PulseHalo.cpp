/*
 * Draws a pulsing pill behind a child widget. A looping animation supplies a raw value from 0 to
 * 1, pulseHaloProgress() shapes it into a pulse followed by a rest, and paintPulseHalo() draws the
 * result. Both are free functions, so other widgets can paint the same halo from their own
 * animation. The pulse runs only while the widget is active and reduced motion is off; sync()
 * applies both conditions.
 */
#include "shell/widgets/PulseHalo.h"

#include "shell/theme/Colours.h"
#include "shell/theme/Motion.h"
#include "shell/widgets/ControlTimings.h"

#include <QEasingCurve>
#include <QGridLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace shell {

qreal pulseHaloProgress(qreal value)
{
    static const QEasingCurve easeOut = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return curve;
    }();
    // The pulse fills the first 70% of the cycle: 0.35 maps to the halfway point of the curve, and
    // from 0.7 on the result stays at 1 until the loop restarts.
    return easeOut.valueForProgress(std::clamp(value / 0.7, 0.0, 1.0));
}

void paintPulseHalo(QPainter &painter, QPointF centre, QSizeF size, qreal t, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied, not replaced, so a caller that is itself fading takes the halo with it.
    painter.setOpacity(painter.opacity() * pulseHaloOpacity(t));
    painter.translate(centre);
    painter.scale(pulseHaloScale(t), pulseHaloScale(t));
    const QRectF pill(QPointF(-size.width() / 2, -size.height() / 2), size);
    // Half the shorter side gives fully round ends; a 34 by 34 halo becomes a circle.
    const qreal r = std::min(size.width(), size.height()) / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(pill, r, r);
    painter.restore();
}

PulseHalo::PulseHalo(QWidget *child, QSizeF haloSize, QWidget *parent)
    : QWidget(parent), m_child(child), m_size(haloSize), m_colour(brand::red)
{
    auto *layout = new QGridLayout(this);
    // Room for the halo at its largest (1.55 of its size).
    const int roomX = static_cast<int>(std::ceil(haloSize.width() * 0.55 / 2));
    // A 34 px halo grows by 34 * 0.55 = 18.7 px in all, so each side gets ceil(9.35) = 10 px.
    const int roomY = static_cast<int>(std::ceil(haloSize.height() * 0.55 / 2));
    layout->setContentsMargins(roomX, roomY, roomX, roomY);
    if (child)
        layout->addWidget(child, 0, 0, Qt::AlignCenter);
    setMinimumSize(static_cast<int>(std::ceil(haloSize.width() * 1.55)),
                   static_cast<int>(std::ceil(haloSize.height() * 1.55)));
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // Lets a change of the motion setting stop or resume a halo that is already active.
    connect(&MotionSettings::instance(), &MotionSettings::reducedMotionChanged, this,
            [this] { sync(); });
}

void PulseHalo::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    sync();
}

void PulseHalo::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

qreal PulseHalo::progress() const
{
    return isRunning() ? pulseHaloProgress(m_animation.currentValue().toReal()) : 0.0;
}

void PulseHalo::sync()
{
    const bool run = m_active && !reducedMotion();
    if (run && !isRunning()) {
        m_animation.setDuration(controlTimings().haloCycleMs);
        m_animation.start();
    } else if (!run && isRunning()) {
        m_animation.stop();
        // stop() leaves the animation where it was; rewinding puts its value back to the start.
        m_animation.setCurrentTime(0);
    }
    update();
}

void PulseHalo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The halo follows the child's real position, and falls back to the widget's own centre
    // without a child.
    const QPointF centre = m_child ? QRectF(m_child->geometry()).center() : QRectF(rect()).center();
    paintPulseHalo(painter, centre, m_size, progress(), m_colour);
}

} // namespace shell
