/*
 * Moves a scale between 1 and pressedScale as the pressed state changes, and reports each step
 * through scaleChanged. With reduced motion the scale jumps to its target with a single signal.
 */
#include "shell/theme/PressAnimator.h"

#include "shell/theme/Motion.h"

#include <algorithm>
#include <cmath>

namespace shell {

PressAnimator::PressAnimator(QObject *parent) : QObject(parent)
{
    m_animation.setEasingCurve(QEasingCurve::Linear);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toReal();
        emit scaleChanged(m_scale);
    });
}

void PressAnimator::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    const qreal target = pressed ? pressedScale : 1.0;
    m_animation.stop();
    const int duration = animationDuration(durationMs);
    if (duration == 0) {
        m_scale = target;
        emit scaleChanged(m_scale);
        return;
    }
    // The same speed from wherever the scale is now, so a quick tap reverses smoothly.
    const qreal fraction = std::min(1.0, std::abs(target - m_scale) / (1.0 - pressedScale));
    // If pressedScale were 0.9, a release at 0.95 would have half the way to go and take half the
    // time. The run lasts at least 1 ms, even when the rest of the way rounds to 0.
    m_animation.setDuration(std::max(1, static_cast<int>(std::lround(duration * fraction))));
    m_animation.setStartValue(m_scale);
    m_animation.setEndValue(target);
    m_animation.start();
}

} // namespace shell
