/*
 * Wraps a child widget and lets a glow around it swell and fade while it is visible and motion is
 * not reduced. The animation writes m_value and refreshes the shadow layer, which asks the source
 * given to attach for the glow of that moment. sync alone starts and stops the animation; it runs
 * on show, on hide and when the motion setting changes.
 */
#include "shell/theme/PulseHighlight.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/ShadowLayer.h"
#include "shell/theme/Motion.h"

#include <QVBoxLayout>

namespace shell {

PulseHighlight::PulseHighlight(QWidget *child, QWidget *parent)
    : QWidget(parent), m_child(child), m_glow(nullptr)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Forward and back, linearly, one second each way.
    m_animation.setDuration(2 * halfCycleMs);
    m_animation.setStartValue(0.0);
    m_animation.setKeyValueAt(0.5, 1.0);
    m_animation.setEndValue(0.0);
    m_animation.setLoopCount(-1);
    // Must come before the connections and sync, which use m_glow without a check.
    m_glow = ShadowLayer::attach(
        this,
        [this]() -> std::vector<BoxShadow> {
            if (!isPulsing())
                return {};
            const qreal v = m_value;
            std::vector<BoxShadow> glow;
            // Runs from alpha 0.18 with sizes 10 and 1 at v = 0 to alpha 0.5 with 24 and 3 at v =
            // 1.
            glow.push_back(BoxShadow{withAlpha(appTheme().primary, 0.32 * v + 0.18),
                                     QPointF(0, 0), 14 * v + 10, 2 * v + 1});
            return glow;
        },
        radius);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toReal();
        m_glow->refresh();
    });
    connect(&MotionSettings::instance(), &MotionSettings::reducedMotionChanged, this,
            [this] { sync(); });
    sync();
}

void PulseHighlight::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    sync();
}

void PulseHighlight::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    sync();
}

void PulseHighlight::sync()
{
    const bool run = isVisible() && !reducedMotion();
    if (run && m_animation.state() != QAbstractAnimation::Running) {
        m_animation.start();
    } else if (!run) {
        m_animation.stop();
        // Stopping leaves the value where it was, so it is cleared and the layer asks its source
        // again.
        m_value = 0;
        m_glow->refresh();
    }
}

} // namespace shell
