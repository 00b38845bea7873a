/*
 * Paints a check disc that pops into view and a ring that spreads out from it, driven by two
 * numbers, ring and pop. The free function draws on the painter it is given and restores its
 * state; the widget keeps the last two numbers and asks for a repaint only when one of them
 * changes.
 */
#include "shell/theme/IntroBadge.h"

#include "shell/theme/AppLogo.h"
#include "shell/theme/Colours.h"

#include <QPainter>

#include <algorithm>

namespace shell {

void paintIntroBadge(QPainter &painter, const QRectF &box, qreal ring, qreal pop)
{
    const QPointF c = box.center();
    constexpr qreal diameter = 42;
    const QRectF disc(c - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (ring > 0) {
        painter.save();
        // At ring = 0.5 the circle is 1.35 times its size at 0.3 of the caller's opacity; at 1 it
        // has faded out.
        painter.setOpacity(painter.opacity() * std::clamp(0.6 * (1 - ring), 0.0, 1.0));
        painter.translate(c);
        painter.scale(1 + 0.7 * ring, 1 + 0.7 * ring);
        painter.translate(-c);
        painter.setPen(QPen(brand::successGreen, 2));
        painter.setBrush(Qt::NoBrush);
        // The inset of 1 is half the pen's width, so before scaling the ring's outer edge meets
        // the edge of the disc.
        painter.drawEllipse(disc.adjusted(1, 1, -1, -1));
        painter.restore();
    }
    const qreal p = std::clamp(pop, 0.0, 1.0);
    if (pop > 0) {
        painter.setOpacity(painter.opacity() * p);
        painter.translate(c);
        // The pop may overshoot; the scale follows it, the opacity does not.
        painter.scale(std::max(0.0, pop), std::max(0.0, pop));
        painter.translate(-c);
        paintCheckDisc(painter, disc, 20);
    }
    painter.restore();
}

IntroBadge::IntroBadge(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IntroBadge::setProgress(qreal ring, qreal pop)
{
    if (ring == m_ring && pop == m_pop)
        return;
    m_ring = ring;
    m_pop = pop;
    update();
}

void IntroBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintIntroBadge(painter, QRectF(rect()), m_ring, m_pop);
}

} // namespace shell
