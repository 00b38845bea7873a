/*
 * Paints box shadows and tells how far they reach. A blurred shadow starts as the alpha mask of a
 * rounded rectangle, which is blurred, cached, then tinted and drawn in place; an unblurred one is
 * drawn directly. extent and maskFor both take three deviations as the reach of a blur, so a
 * change to one must be matched in the other.
 */
#include "shell/theme/ShadowPainter.h"

#include <QCache>
#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace shell::shadows {

namespace {

// Three box blurs in a row come within a few per cent of a Gaussian.
void boxBlurLine(const uchar *in, uchar *out, int length, int stride, int radius)
{
    if (radius <= 0) {
        for (int i = 0; i < length; ++i)
            out[i * stride] = in[i * stride];
        return;
    }
    // The sum slides along the line, adding one value and dropping one at each step, so the cost
    // per pixel does not grow with the radius. Outside the line counts as 0: with radius 1, the
    // values 0 90 0 become 30 30 30. A value is dropped after its place in out was written, so in
    // and out must be different buffers.
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += (i >= 0 && i < length) ? in[i * stride] : 0;
    for (int i = 0; i < length; ++i) {
        out[i * stride] = static_cast<uchar>(sum / window);
        const int add = i + radius + 1;
        const int drop = i - radius;
        sum += (add < length ? in[add * stride] : 0) - (drop >= 0 ? in[drop * stride] : 0);
    }
}

void gaussianBlur(QImage &alpha, qreal sigma)
{
    if (sigma <= 0.0)
        return;
    // Box widths whose three passes give the requested deviation.
    const int passes = 3;
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    // For sigma 6 the ideal width is 12.04, and a radius of 5.52 rounds to 6, a window of 13.
    const int radius = std::max(0, static_cast<int>(std::lround((ideal - 1.0) / 2.0)));
    const int w = alpha.width();
    const int h = alpha.height();
    const int bpl = static_cast<int>(alpha.bytesPerLine());
    // The same size and format as alpha give the same row length, which lets bpl serve both images
    // in the column pass.
    QImage scratch(alpha.size(), alpha.format());
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y)
            boxBlurLine(alpha.constScanLine(y), scratch.scanLine(y), w, 1, radius);
        for (int x = 0; x < w; ++x)
            boxBlurLine(scratch.constBits() + x, alpha.bits() + x, h, bpl, radius);
    }
}

struct Mask
{
    QImage image; // Alpha8, already blurred, in device pixels
    QPointF origin; // top-left relative to the shadow's shape, logical pixels
};

QCache<QString, Mask> &maskCache()
{
    // Cost is counted in units of 64 KiB, so the limit is about 4 MiB; a smaller mask counts as 1.
    static QCache<QString, Mask> cache(64);
    return cache;
}

const Mask *maskFor(QSizeF shapeSize, qreal radius, qreal blur, qreal dpr)
{
    // Neither colour nor position is part of the key, so shadows that differ only in these share a
    // mask.
    const QString key = QStringLiteral("%1x%2r%3b%4d%5")
                            .arg(shapeSize.width(), 0, 'f', 2)
                            .arg(shapeSize.height(), 0, 'f', 2)
                            .arg(radius, 0, 'f', 2)
                            .arg(blur, 0, 'f', 2)
                            .arg(dpr, 0, 'f', 2);
    if (const Mask *cached = maskCache().object(key))
        return cached;
    const qreal sigma = sigmaForBlur(blur);
    // A blur of 10 gives sigma 6.27 and a pad of 20, room for the blur to run out.
    const qreal pad = std::ceil(3.0 * sigma) + 1.0;
    const QSize pixels(static_cast<int>(std::ceil((shapeSize.width() + 2 * pad) * dpr)),
                       static_cast<int>(std::ceil((shapeSize.height() + 2 * pad) * dpr)));
    if (pixels.isEmpty() || pixels.width() > 8192 || pixels.height() > 8192)
        return nullptr;
    auto mask = std::make_unique<Mask>();
    mask->image = QImage(pixels, QImage::Format_Alpha8);
    mask->image.fill(0);
    {
        QPainter p(&mask->image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(pad, pad), shapeSize), radius, radius);
    }
    gaussianBlur(mask->image, sigma * dpr);
    // Set only now: with the ratio set earlier, the painter above would scale twice.
    mask->image.setDevicePixelRatio(dpr);
    mask->origin = QPointF(-pad, -pad);
    const int cost = std::max(1, static_cast<int>(mask->image.sizeInBytes() / 1024 / 64));
    Mask *raw = mask.get();
    // The cache owns the mask. If the cost is over the limit, insert deletes the mask and returns
    // false, so raw must not be used. Otherwise raw holds only until a later insert evicts it.
    if (!maskCache().insert(key, mask.release(), cost))
        return nullptr;
    return raw;
}

} // namespace

qreal sigmaForBlur(qreal blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0.0;
}

void paint(QPainter &painter, const QRectF &shape, qreal radius, const BoxShadow &shadow)
{
    if (shadow.colour.alpha() == 0)
        return;
    const QRectF grown = shape.adjusted(-shadow.spread, -shadow.spread, shadow.spread,
                                        shadow.spread)
                             .translated(shadow.offset);
    if (grown.width() <= 0 || grown.height() <= 0)
        return;
    // A negative spread shrinks the radius with the shape: radius 4 with spread -6 gives 0.
    const qreal grownRadius = std::max<qreal>(0.0, radius + shadow.spread);
    const qreal r = std::min({grownRadius, grown.width() / 2, grown.height() / 2});
    if (shadow.blurRadius <= 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow.colour);
        painter.drawRoundedRect(grown, r, r);
        painter.restore();
        return;
    }
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal scale = std::max<qreal>(1.0, painter.worldTransform().m11());
    const Mask *mask = maskFor(grown.size(), r, shadow.blurRadius, dpr * scale);
    if (!mask)
        return;
    // Colour the blurred mask: the mask's alpha times the shadow's colour.
    QImage tinted(mask->image.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(mask->image.devicePixelRatio());
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawImage(QPointF(0, 0), mask->image);
        // SourceIn replaces the mask's colour with the shadow's and multiplies it by the mask's
        // alpha.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(QPointF(0, 0), tinted.deviceIndependentSize()), shadow.colour);
    }
    painter.drawImage(grown.topLeft() + mask->origin, tinted);
}

void paint(QPainter &painter, const QRectF &shape, qreal radius,
           const std::vector<BoxShadow> &shadows)
{
    for (const BoxShadow &shadow : shadows)
        paint(painter, shape, radius, shadow);
}

QMarginsF extent(const std::vector<BoxShadow> &shadows)
{
    QMarginsF margins;
    for (const BoxShadow &s : shadows) {
        // Blur 10, no spread and offset (0, 4) give 19 at the sides, 15 above and 23 below. The
        // margins start at 0 and never go negative.
        const qreal reach = std::ceil(3.0 * sigmaForBlur(s.blurRadius)) + s.spread;
        margins.setLeft(std::max(margins.left(), reach - s.offset.x()));
        margins.setRight(std::max(margins.right(), reach + s.offset.x()));
        margins.setTop(std::max(margins.top(), reach - s.offset.y()));
        margins.setBottom(std::max(margins.bottom(), reach + s.offset.y()));
    }
    return margins;
}

} // namespace shell::shadows
