/*
 * Joins scanned pages into one tall JPEG. stitchScannedPages decodes each page, brings all of them
 * to the widest width, shrinks the whole if it exceeds the pixel limit, and paints them top to
 * bottom on a white canvas. Both scaling steps go through resizeAreaAverage, which relies on the
 * three-byte RGB888 layout that decodeScannedPage returns.
 */
#include "devices/PageStitching.h"

#include <jpegwriter/JpegWriter.h>
#include <shell/Errors.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace devices {

namespace {

// Halves go away from zero: 2.5 becomes 3.
int roundHalfAway(double value)
{
    return static_cast<int>(std::lround(value));
}

// One axis of an area-averaging resize: for each target index, the source indices it covers
// and the weight of each (the covered fraction of that source pixel).
struct Span
{
    int first = 0;
    std::vector<float> weights;
};

// Both sizes must be positive. Going from 5 to 2 the scale is 2.5: target 0 covers sources 0 to 2
// with 1, 1, 0.5, normalised to 0.4, 0.4, 0.2, and target 1 starts at source 2 with 0.2, 0.4, 0.4.
std::vector<Span> spans(int sourceSize, int targetSize)
{
    std::vector<Span> out(static_cast<size_t>(targetSize));
    const double scale = double(sourceSize) / double(targetSize);
    for (int t = 0; t < targetSize; ++t) {
        const double from = t * scale;
        const double to = std::min(double(sourceSize), (t + 1) * scale);
        Span &span = out[static_cast<size_t>(t)];
        span.first = std::min(sourceSize - 1, static_cast<int>(std::floor(from)));
        double total = 0;
        for (int s = span.first; s < sourceSize && s < to; ++s) {
            const double w = std::min(to, double(s + 1)) - std::max(from, double(s));
            if (w <= 0)
                continue;
            span.weights.push_back(static_cast<float>(w));
            total += w;
        }
        // Rounding at the far edge can leave no covered part; one full-weight source pixel then
        // stands in, so no target stays black.
        if (span.weights.empty()) {
            span.weights.push_back(1.0f);
            total = 1.0;
        }
        // The weights add up to 1, which keeps the brightness unchanged.
        for (float &w : span.weights)
            w = static_cast<float>(w / total);
    }
    return out;
}

} // namespace

// Returns a null image for data that is too large or cannot be decoded. The size check reckons
// four bytes per pixel: with a limit of 256 MiB, 10000 by 7000 needs 280,000,000 bytes against
// 268,435,456 and is refused.
QImage decodeScannedPage(const QByteArray &bytes, int decodeLimitMiB)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // This is a static setting of QImageReader, so it also holds for other readers in the process.
    reader.setAllocationLimit(decodeLimitMiB);
    // The header alone must already fit the limit; a forged size never reaches the decoder.
    const QSize claimed = reader.size();
    // A header without a valid size passes this test and is left to the allocation limit.
    if (claimed.isValid()
        && qint64(claimed.width()) * claimed.height() * 4 > qint64(decodeLimitMiB) * 1024 * 1024)
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage resizeAreaAverage(const QImage &input, int width, int height)
{
    const QImage source = input.format() == QImage::Format_RGB888
                              ? input
                              : input.convertToFormat(QImage::Format_RGB888);
    if (source.width() == width && source.height() == height)
        return source;
    const std::vector<Span> xs = spans(source.width(), width);
    const std::vector<Span> ys = spans(source.height(), height);

    // Row by row: each source row is resized horizontally once (a row shared by two target
    // rows is kept for the second), then weighted into its target rows, so the memory needed is
    // a few rows whatever the page size.
    auto resizeRow = [&](int y, std::vector<float> &out) {
        const uchar *in = source.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const Span &span = xs[size_t(x)];
            float r = 0, g = 0, b = 0;
            const uchar *p = in + size_t(span.first) * 3;
            for (size_t i = 0; i < span.weights.size(); ++i, p += 3) {
                r += p[0] * span.weights[i];
                g += p[1] * span.weights[i];
                b += p[2] * span.weights[i];
            }
            out[size_t(x) * 3] = r;
            out[size_t(x) * 3 + 1] = g;
            out[size_t(x) * 3 + 2] = b;
        }
    };
    QImage target(width, height, QImage::Format_RGB888);
    std::vector<float> accumulator(size_t(width) * 3);
    std::vector<float> row(size_t(width) * 3);
    // No row has index -1, so the first row is always computed.
    int rowHeld = -1;
    for (int y = 0; y < height; ++y) {
        const Span &span = ys[size_t(y)];
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        for (size_t i = 0; i < span.weights.size(); ++i) {
            const int sourceRow = span.first + int(i);
            // In the 5 to 2 example, source row 2 ends target row 0 and begins target row 1, and
            // is resized only once.
            if (sourceRow != rowHeld) {
                resizeRow(sourceRow, row);
                rowHeld = sourceRow;
            }
            const float w = span.weights[i];
            for (size_t k = 0; k < accumulator.size(); ++k)
                accumulator[k] += row[k] * w;
        }
        // Asked for per row, because QImage pads its rows to a multiple of four bytes.
        uchar *out = target.scanLine(y);
        for (size_t k = 0; k < accumulator.size(); ++k)
            out[k] = static_cast<uchar>(std::clamp(std::lround(accumulator[k]), 0L, 255L));
    }
    return target;
}

QByteArray encodeJpeg444(const QImage &image, int quality)
{
    jpegwriter::Encoded encoded = jpegwriter::encode444(image, quality);
    if (encoded.bytes.isEmpty())
        throw shell::AppError(QStringLiteral("JPEG encoding failed: ") + encoded.error);
    return std::move(encoded.bytes);
}

// Pages that cannot be decoded are left out without an error; only when none is left does it
// throw. A single page is encoded again but never scaled, so the pixel limit does not apply to it.
QByteArray stitchScannedPages(const QList<QByteArray> &pages, const StitchLimits &limits)
{
    std::vector<QImage> images;
    for (const QByteArray &bytes : pages) {
        QImage image = decodeScannedPage(bytes, limits.decodeLimitMiB);
        if (!image.isNull())
            images.push_back(std::move(image));
    }
    if (images.empty())
        throw shell::AppError(QStringLiteral("No decodable pages to stitch."));
    if (images.size() == 1)
        return encodeJpeg444(images.front(), limits.jpegQuality);

    // Narrower pages are enlarged in proportion: 800 by 1000 next to a page 1600 wide becomes 1600
    // by 2000.
    int widest = 0;
    for (const QImage &image : images)
        widest = std::max(widest, image.width());
    qint64 stackHeight = 0;
    for (QImage &image : images) {
        if (image.width() != widest)
            image = resizeAreaAverage(
                image, widest,
                std::max(1, roundHalfAway(double(widest) * image.height() / image.width())));
        stackHeight += image.height();
    }

    int canvasWidth = widest;
    int canvasHeight = int(std::min<qint64>(stackHeight, std::numeric_limits<int>::max()));
    const double area = double(widest) * double(stackHeight);
    if (area > double(limits.maxOutputPixels)) {
        // The limit is on area, so each side shrinks by the square root. A stack of 2000 by 8000
        // with a limit of 4,000,000 gives s = 0.25 and a canvas of 1000 by 4000.
        const double s = std::clamp(double(limits.maxOutputPixels) / area, 0.0, 1.0);
        canvasWidth = std::clamp(roundHalfAway(widest * std::sqrt(s)), 1, widest);
        canvasHeight = int(std::clamp<qint64>(std::llround(double(stackHeight) * std::sqrt(s)), 1,
                                              stackHeight));
    }

    QImage canvas(canvasWidth, canvasHeight, QImage::Format_RGB888);
    canvas.fill(Qt::white);
    // Taken from the rounded canvas size, so that the scaled pages match the canvas really used.
    const double sx = double(canvasWidth) / widest;
    const double sy = double(canvasHeight) / double(stackHeight);
    QPainter painter(&canvas);
    // Kept as a fraction and rounded only for drawing, so rounding errors do not add up over many
    // pages.
    double y = 0;
    for (const QImage &image : images) {
        QImage placed = image;
        if (sx != 1.0 || sy != 1.0)
            placed = resizeAreaAverage(
                image, std::clamp(roundHalfAway(image.width() * sx), 1, canvasWidth),
                std::clamp(roundHalfAway(image.height() * sy), 1, canvasHeight));
        painter.drawImage(QPoint(0, roundHalfAway(y)), placed);
        y += image.height() * sy;
    }
    // Painting has to be finished before the canvas is read for encoding.
    painter.end();
    return encodeJpeg444(canvas, limits.jpegQuality);
}

} // namespace devices
