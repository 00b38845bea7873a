#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <optional>

namespace review {

// A picture scaled to fit inside the view without cropping and centred, which the wheel zooms
// (about the pointer, between 1 and the maximum scale) and a drag pans while zoomed in. A click
// that does not drag is a tap.
class ZoomableImageView : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomableImageView(QImage image, qreal maxScale, QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }
    qreal scale() const { return m_scale; }
    qreal maxScale() const { return m_maxScale; }
    // Clamped to 1..maxScale, about the point (view coordinates; the centre by default).
    void setScale(qreal scale, std::optional<QPointF> anchor = std::nullopt);
    // Where the picture is drawn at the current scale and pan.
    QRectF imageRect() const;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF fittedRect() const;
    void clampPan();

    QImage m_image;
    qreal m_maxScale;
    qreal m_scale = 1;
    QPointF m_pan; // offset of the scaled picture from its fitted place
    QPointF m_pressAt;
    QPointF m_lastDrag;
    bool m_pressed = false;
    bool m_dragged = false;
};

} // namespace review
