/*
 * Draws a three-quarter arc that turns clockwise for as long as the widget is shown. The looping
 * animation writes m_angle and asks for a repaint; show and hide events start and stop it, so a
 * hidden spinner costs no timer ticks.
 */
#include "shell/widgets/ProgressSpinner.h"

#include "shell/theme/AppTheme.h"
#include "shell/widgets/ControlTimings.h"

#include <QPainter>

namespace shell {

ProgressSpinner::ProgressSpinner(int side, qreal stroke, QWidget *parent)
    : QWidget(parent), m_side(side), m_stroke(stroke)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(appTheme().primary, m_stroke, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = m_stroke / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. Angle 0 starts
    // at the top (90 * 16 = 1440) and angle 90 at three o'clock (0).
    const int start = static_cast<int>((90 - m_angle) * 16);
    p.drawArc(box, start, -270 * 16);
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn.setDuration(controlTimings().spinnerTurnMs);
    m_turn.start();
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    m_turn.stop();
    QWidget::hideEvent(event);
}

} // namespace shell
