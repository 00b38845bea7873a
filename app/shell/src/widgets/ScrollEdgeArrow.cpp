/*
 * Draws an arrow with a dark shade and a pulsing halo at the edge of a scrolling area, to hint at
 * more content that way. setArrowVisible() does not show or hide the widget: it fades m_opacity,
 * and paintEvent() draws nothing at 0. The halo loops on its own animation while the arrow is
 * wanted and motion is allowed. The widget takes neither mouse nor focus, so input reaches what
 * lies beneath.
 */
#include "shell/widgets/ScrollEdgeArrow.h"

#include "shell/theme/Colours.h"
#include "shell/theme/Icons.h"
#include "shell/theme/Motion.h"
#include "shell/widgets/ControlTimings.h"
#include "shell/widgets/PulseHalo.h"

#include <QLinearGradient>
#include <QPainter>

namespace shell {

namespace {
constexpr qreal arrowIconSize = 30;
const QSizeF haloSize(34, 34);

IconShape iconFor(ScrollHintDirection direction)
{
    switch (direction) {
    case ScrollHintDirection::up:
        return IconShape::ArrowUp;
    case ScrollHintDirection::down:
        return IconShape::ArrowDown;
    case ScrollHintDirection::left:
        return IconShape::ArrowLeft;
    case ScrollHintDirection::right:
        return IconShape::ArrowRight;
    }
    // Reached only by a value outside the four enumerators.
    return IconShape::ArrowRight;
}
} // namespace

// The starting opacity is set directly, so an arrow created visible appears without a fade.
ScrollEdgeArrow::ScrollEdgeArrow(ScrollHintDirection direction, bool visible, QWidget *parent)
    : QWidget(parent), m_direction(direction), m_visible(visible), m_opacity(visible ? 1 : 0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_opacity = v.toReal();
        update();
    });
    m_halo.setStartValue(0.0);
    m_halo.setEndValue(1.0);
    m_halo.setLoopCount(-1);
    connect(&m_halo, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_haloValue = v.toReal();
        update();
    });
    connect(&MotionSettings::instance(), &MotionSettings::reducedMotionChanged, this,
            [this] { syncHalo(); });
    syncHalo();
}

void ScrollEdgeArrow::setArrowVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // The old fade must end first, or it would keep writing m_opacity after a direct change.
    m_fade.stop();
    const int duration = animationDuration(controlTimings().arrowFadeMs);
    const qreal target = visible ? 1.0 : 0.0;
    if (duration == 0) {
        m_opacity = target;
    } else {
        m_fade.setDuration(duration);
        // Starting from the present opacity avoids a jump when the direction turns midway: hiding
        // at 0.6 fades from 0.6 to 0.
        m_fade.setStartValue(m_opacity);
        m_fade.setEndValue(target);
        m_fade.start();
    }
    syncHalo();
    update();
}

void ScrollEdgeArrow::syncHalo()
{
    // This follows the wanted visibility, not the opacity, so the halo stops pulsing as soon as a
    // fade-out begins.
    const bool active = m_visible && !reducedMotion();
    if (active && m_halo.state() != QAbstractAnimation::Running) {
        m_halo.setDuration(controlTimings().haloCycleMs);
        m_halo.start();
    } else if (!active && m_halo.state() == QAbstractAnimation::Running) {
        m_halo.stop();
        m_halo.setCurrentTime(0);
        // Rewound so that the next pulse starts from the beginning and not from a leftover value.
        m_haloValue = 0;
    }
}

void ScrollEdgeArrow::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF r(rect());
    QLinearGradient shade;
    // Each gradient runs from the edge the arrow points at towards the content, so the stops below
    // can be the same for all directions: dark at the edge, clear at the far side.
    switch (m_direction) {
    case ScrollHintDirection::left:
        shade = QLinearGradient(r.topLeft(), r.topRight());
        break;
    case ScrollHintDirection::right:
        shade = QLinearGradient(r.topRight(), r.topLeft());
        break;
    case ScrollHintDirection::up:
        shade = QLinearGradient(r.topLeft(), r.bottomLeft());
        break;
    case ScrollHintDirection::down:
        shade = QLinearGradient(r.bottomLeft(), r.topLeft());
        break;
    }
    shade.setColorAt(0, QColor(0, 0, 0, 115));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(r, shade);
    const QPointF c = r.center();
    const qreal t = m_halo.state() == QAbstractAnimation::Running ? pulseHaloProgress(m_haloValue)
                                                                  : 0.0;
    // The halo goes over the shade and under the icon, and its own opacity is multiplied by the
    // fade set above.
    paintPulseHalo(painter, c, haloSize, t, brand::red);
    const QRectF icon(c - QPointF(arrowIconSize / 2, arrowIconSize / 2),
                      QSizeF(arrowIconSize, arrowIconSize));
    paintIcon(painter, iconFor(m_direction), icon, brand::red);
}

} // namespace shell
