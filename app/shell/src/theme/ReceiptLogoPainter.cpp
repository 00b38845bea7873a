/*
 * Draws a receipt mark with four bars as vector shapes and keeps the result as an image. The
 * shapes have fixed design coordinates, which paintReceiptMark maps onto the wanted box.
 * ReceiptLogoPainter renders again only when the colour, the bars, the box size or the pixel scale
 * has changed, and otherwise draws the image it holds.
 */
#include "shell/theme/ReceiptLogoPainter.h"

#include "shell/theme/Colours.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace shell {

namespace {
// The bounds of the outline in design units, so that one gradient runs across the outline and the
// bars together.
const QRectF gradientArea(QPointF(64, 43), QPointF(448, 469));
}

QPainterPath receiptOutlinePath()
{
    QPainterPath path;
    // With winding fill, a contour inside another cuts a hole only if it runs the other way. The
    // outer one runs anticlockwise on screen and the two inner ones clockwise; turn one of those
    // round and its hole fills up.
    path.setFillRule(Qt::WindingFill);
    // Outer contour: the zigzag top, the left fold, the rounded bottom.
    path.moveTo(416, 75);
    const qreal zig[][2] = {{384, 43}, {352, 75}, {320, 43}, {288, 75}, {256, 43}, {224, 75},
                            {192, 43}, {160, 75}, {128, 43}, {128, 341}, {64, 341}, {64, 405}};
    for (const auto &p : zig)
        path.lineTo(p[0], p[1]);
    path.cubicTo(64, 441, 93, 469, 128, 469);
    path.lineTo(384, 469);
    path.cubicTo(419, 469, 448, 441, 448, 405);
    path.lineTo(448, 43);
    path.lineTo(416, 75);
    path.closeSubpath();
    // The strip at the bottom left.
    path.moveTo(320, 427);
    path.lineTo(128, 427);
    path.cubicTo(116, 427, 107, 417, 107, 405);
    path.lineTo(107, 384);
    path.lineTo(320, 384);
    path.lineTo(320, 427);
    path.closeSubpath();
    // The body of the receipt.
    path.moveTo(405, 405);
    path.cubicTo(405, 417, 396, 427, 384, 427);
    path.cubicTo(372, 427, 363, 417, 363, 405);
    path.lineTo(363, 341);
    path.lineTo(171, 341);
    path.lineTo(171, 107);
    path.lineTo(405, 107);
    path.lineTo(405, 405);
    path.closeSubpath();
    return path;
}

QRectF receiptBarRect(int index)
{
    static const QRectF bars[4] = {
        QRectF(QPointF(192, 149), QPointF(320, 192)), QRectF(QPointF(341, 149), QPointF(384, 192)),
        QRectF(QPointF(192, 213), QPointF(320, 256)), QRectF(QPointF(341, 213), QPointF(384, 256))};
    // An index out of range gets the nearest bar: -1 the first, 9 the last.
    return bars[std::clamp(index, 0, 3)];
}

void paintReceiptMark(QPainter &painter, const QRectF &box, const QColor &colour,
                      const BarProgress &bars)
{
    if (box.width() <= 0 || box.height() <= 0)
        return;
    static const QPainterPath outline = receiptOutlinePath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / receiptDesignWidth, box.height() / receiptDesignHeight);
    // The last call acts first: design point (44, 23) moves to the origin, is scaled, and lands on
    // the box's top-left. Width and height scale separately, so a box of other proportions
    // stretches the mark.
    painter.translate(-44, -23);
    const QBrush fill(buttonGradient(colour, gradientArea));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(outline);
    for (int i = 0; i < 4; ++i) {
        const qreal p = std::clamp(bars[static_cast<std::size_t>(i)], 0.0, 1.0);
        // clamp passes a NaN through and NaN <= 0 is false, hence the second test.
        if (p <= 0.0 || std::isnan(p))
            continue;
        const QRectF bar = receiptBarRect(i);
        painter.save();
        painter.setOpacity(painter.opacity() * p);
        painter.setClipRect(bar.adjusted(-4, -4, 4, 4), Qt::IntersectClip);
        const QPointF c = bar.center();
        painter.translate(c);
        // At p = 0.5 the bar has 0.6 of its height, 25.8 of 43 units, and grows both ways from its
        // centre.
        painter.scale(1.0, 0.2 + 0.8 * p);
        painter.translate(-c);
        painter.fillRect(bar, fill);
        painter.restore();
    }
    painter.restore();
}

void ReceiptLogoPainter::setColour(const QColor &colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    m_dirty = true;
}

void ReceiptLogoPainter::setBars(const BarProgress &bars)
{
    if (bars == m_bars)
        return;
    m_bars = bars;
    m_dirty = true;
}

void ReceiptLogoPainter::paint(QPainter &painter, const QRectF &box)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A painter scaled up gets a finer image, one scaled down the image for scale 1. A box of 150
    // by 165 at a device ratio of 2 takes 300 by 330 pixels.
    const qreal scale = std::max<qreal>(1.0, std::abs(painter.worldTransform().m22())) * dpr;
    if (m_dirty || m_cacheSize != box.size() || m_cache.devicePixelRatio() != scale) {
        const QSize pixels(static_cast<int>(std::ceil(box.width() * scale)),
                           static_cast<int>(std::ceil(box.height() * scale)));
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cache.setDevicePixelRatio(scale);
        m_cache.fill(Qt::transparent);
        QPainter p(&m_cache);
        paintReceiptMark(p, QRectF(QPointF(0, 0), box.size()), m_colour, m_bars);
        m_cacheSize = box.size();
        m_dirty = false;
        ++m_renders;
    }
    painter.drawImage(box.topLeft(), m_cache);
}

} // namespace shell
