/*
 * Shows an image fitted to the widget and lets the user zoom with the wheel and pan by dragging.
 * The view is held as a scale, 1 meaning fitted, and a pan offset from the fitted centre;
 * imageRect turns both into the rectangle that paintEvent draws. Changes of scale, pan or widget
 * size go through clampPan, which keeps the picture within its bounds. A left press that barely
 * moves ends in the tapped signal instead.
 */
#include "review/ZoomableImageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace review {

namespace {
// A press that moves less than this is a tap, not a drag.
constexpr qreal kTapSlop = 6;
// One wheel notch (120 units) zooms by this factor.
constexpr qreal kWheelStep = 1.2;
} // namespace

ZoomableImageView::ZoomableImageView(QImage image, qreal maxScale, QWidget *parent)
    : QWidget(parent), m_image(std::move(image)), m_maxScale(std::max<qreal>(1, maxScale))
{
    setMouseTracking(false);
    setCursor(Qt::PointingHandCursor);
}

// A 400x200 image in a 200x200 view gives 200x100 at (0, 50); a null image or an empty view gives
// an empty rectangle.
QRectF ZoomableImageView::fittedRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    const QSizeF size =
        QSizeF(m_image.size()).scaled(QSizeF(width(), height()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

QRectF ZoomableImageView::imageRect() const
{
    const QRectF fitted = fittedRect();
    if (fitted.isEmpty())
        return fitted;
    const QPointF centre = fitted.center() + m_pan;
    const QSizeF size = fitted.size() * m_scale;
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

void ZoomableImageView::setScale(qreal scale, std::optional<QPointF> anchor)
{
    const qreal next = std::clamp<qreal>(scale, 1, m_maxScale);
    if (next == m_scale)
        return;
    const QPointF at = anchor.value_or(QPointF(width() / 2.0, height() / 2.0));
    // Keep the picture point under the anchor where it is.
    const QPointF centre = fittedRect().center() + m_pan;
    // With a 200x100 fit in a view of that size, going from 1 to 2 at (150, 50) doubles the offset
    // from the centre, 50, to 100, so the pan becomes 150 - 100 - 100 = -50.
    const QPointF fromCentre = (at - centre) * (next / m_scale);
    m_pan = at - fromCentre - fittedRect().center();
    m_scale = next;
    clampPan();
    update();
}

void ZoomableImageView::clampPan()
{
    const QRectF fitted = fittedRect();
    // A fitted width of 200 at scale 2 in a 200-wide view allows 100 either way.
    const qreal maxX = std::max<qreal>(0, (fitted.width() * m_scale - width()) / 2);
    const qreal maxY = std::max<qreal>(0, (fitted.height() * m_scale - height()) / 2);
    // Content smaller than the view stays centred; larger content never leaves a gap.
    const qreal limitX = fitted.width() * m_scale > width() ? maxX : 0;
    const qreal limitY = fitted.height() * m_scale > height() ? maxY : 0;
    m_pan.setX(std::clamp(m_pan.x(), -limitX, limitX));
    m_pan.setY(std::clamp(m_pan.y(), -limitY, limitY));
}

void ZoomableImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(imageRect(), m_image);
}

void ZoomableImageView::wheelEvent(QWheelEvent *event)
{
    const qreal notches = event->angleDelta().y() / 120.0;
    // A purely horizontal scroll has no y delta, so it is left to the parent.
    if (notches == 0) {
        event->ignore();
        return;
    }
    setScale(m_scale * std::pow(kWheelStep, notches), event->position());
    event->accept();
}

void ZoomableImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragged = false;
    m_pressAt = event->position();
    m_lastDrag = event->position();
    event->accept();
}

void ZoomableImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    if (!m_dragged && (event->position() - m_pressAt).manhattanLength() >= kTapSlop)
        m_dragged = true;
    // At scale 1 nothing pans, yet the drag still cancels the tap.
    if (m_dragged && m_scale > 1) {
        m_pan += event->position() - m_lastDrag;
        clampPan();
        update();
    }
    // Kept current before the slop is passed too, so the picture doesn't jump when the drag
    // starts.
    m_lastDrag = event->position();
    event->accept();
}

void ZoomableImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    event->accept();
    if (!m_dragged)
        emit tapped();
}

void ZoomableImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    clampPan();
}

} // namespace review
