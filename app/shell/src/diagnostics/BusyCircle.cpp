/*
 * Draws a three-quarter arc and turns it by a timer that runs only while the widget is visible.
 * The widget and the static icon share one painting routine.
 */
#include "BusyCircle.h"

#include "shell/theme/AppTheme.h"
#include "shell/theme/Motion.h"

#include <QPainter>
#include <QPixmap>

namespace shell {

namespace {

// With 12 degrees every 40 ms, a full turn takes 30 steps, or 1.2 seconds.
constexpr int kFrameMs = 40;
constexpr int kStepDegrees = 12;

void paintArc(QPainter &painter, const QRectF &box, int angle, const QColor &colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, std::max(2.0, box.width() / 9.0));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Half the pen's width plus one pixel keeps the stroke inside the box, as the pen is centred
    // on the arc's line.
    const qreal inset = pen.widthF() / 2 + 1;
    // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the minus sign makes growing
    // angles turn clockwise.
    painter.drawArc(box.adjusted(inset, inset, -inset, -inset), -angle * 16, 270 * 16);
}

} // namespace

BusyCircle::BusyCircle(int diameter, QWidget *parent) : QWidget(parent), m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

QIcon BusyCircle::arcIcon(int diameter, int angle, const QColor &colour)
{
    // Twice the pixels at a ratio of 2 keeps the icon sharp, while painting still uses coordinates
    // from 0 to diameter.
    QPixmap pixmap(diameter * 2, diameter * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintArc(painter, QRectF(0, 0, diameter, diameter), angle, colour);
    return QIcon(pixmap);
}

void BusyCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintArc(painter, QRectF(rect()), m_angle, appTheme().primary);
}

void BusyCircle::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!reducedMotion())
        m_timer.start();
}

void BusyCircle::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

} // namespace shell
