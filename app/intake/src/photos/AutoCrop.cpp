/*
 * Finds the part of a photo that stands out from its background and returns it as fractions of the
 * image size. detectAutoCropForCapture sends the bytes to a worker thread, where
 * detectAutoCropInBytes decodes them at a bounded width and detectAutoCrop scans the pixels inward
 * from each edge. Because the result is in fractions, it does not depend on the size used for
 * decoding.
 */
#include "intake/photos/AutoCrop.h"

#include "intake/photos/ImageDecoding.h"

#include <shell/DiagnosticsLog.h>

#include <QCoro/QCoroFuture>
#include <QImage>
#include <QtConcurrent>

#include <cstdlib>
#include <exception>

namespace intake {

namespace {

struct Pixels
{
    std::span<const std::uint8_t> rgba;
    int width;

    int lumaAt(int x, int y) const
    {
        // Four bytes per pixel with no row padding: at width 100, x 3 and y 2 start at byte (200 +
        // 3) * 4 = 812. The fourth byte, alpha, is not read.
        const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return autoCropLuma(rgba[at], rgba[at + 1], rgba[at + 2]);
    }
};

// More than 5 % of the samples differ; in integers, so exactly 5 % never counts.
bool hasContent(int differing, int samples)
{
    // With 20 samples, one differing gives 20 > 20, which is no content; two give 40 > 20, which
    // is.
    return qint64(differing) * 20 > qint64(samples);
}

bool rowHasContent(const Pixels &p, int y, int background)
{
    int samples = 0;
    int differing = 0;
    // Samples every second pixel; a luma difference of exactly 24 still counts as background.
    for (int x = 0; x < p.width; x += 2) {
        ++samples;
        if (std::abs(p.lumaAt(x, y) - background) > 24)
            ++differing;
    }
    return hasContent(differing, samples);
}

// Looks only between the rows already found, so empty bands above and below do not dilute the
// share of differing samples.
bool columnHasContent(const Pixels &p, int x, int top, int bottom, int background)
{
    int samples = 0;
    int differing = 0;
    for (int y = top; y <= bottom; y += 2) {
        ++samples;
        if (std::abs(p.lumaAt(x, y) - background) > 24)
            ++differing;
    }
    return hasContent(differing, samples);
}

} // namespace

CropFractions detectAutoCrop(int height, std::span<const std::uint8_t> rgba, int width)
{
    const int w = width;
    const int h = height;
    // The buffer may be longer than the image needs but not shorter, since the pixel reads below
    // are not bounds-checked.
    if (w <= 0 || h <= 0 || rgba.size() < std::size_t(w) * std::size_t(h) * 4)
        return {};
    const Pixels p{rgba, w};
    // The background is the mean luma of the four corners, so a corner covered by content shifts
    // it.
    const int background =
        (p.lumaAt(0, 0) + p.lumaAt(w - 1, 0) + p.lumaAt(0, h - 1) + p.lumaAt(w - 1, h - 1)) / 4;

    // If no row has content, top stays on the last row and meets bottom there; the area is then 0
    // and the default result is returned.
    int top = h - 1;
    for (int y = 0; y <= h - 2; ++y) {
        if (rowHasContent(p, y, background)) {
            top = y;
            break;
        }
    }
    int bottom = h - 1;
    while (bottom > top && !rowHasContent(p, bottom, background))
        --bottom;
    int left = w - 1;
    for (int x = 0; x <= w - 2; ++x) {
        if (columnHasContent(p, x, top, bottom, background)) {
            left = x;
            break;
        }
    }
    int right = w - 1;
    while (right > left && !columnHasContent(p, right, top, bottom, background))
        --right;

    // For a 100 by 100 image with content from 10 to 29 on both axes, this is 0.19 * 0.19 =
    // 0.0361, below the limit, so no crop is made.
    const double area = (double(right - left) / w) * (double(bottom - top) / h);
    if (area < 0.05)
        return {};
    return {double(left) / w, double(top) / h, double(right) / w, double(bottom) / h};
}

AutoCropOutcome detectAutoCropInBytes(const QByteArray &bytes)
{
    try {
        // Scoped so the decoded copy is released on every path.
        std::optional<QImage> decoded = decodeImageBytes(bytes, kAutoCropDecodeWidth);
        if (!decoded)
            return {std::nullopt, QStringLiteral("the image could not be decoded")};
        const QImage rgba = decoded->convertToFormat(QImage::Format_RGBA8888);
        decoded.reset();
        // The scan assumes tightly packed rows, so an image with padded rows is rejected here
        // instead of being read at wrong offsets.
        if (rgba.isNull() || rgba.bytesPerLine() != qsizetype(rgba.width()) * 4)
            return {std::nullopt, QStringLiteral("the image's pixels could not be read")};
        const CropFractions found = detectAutoCrop(
            rgba.height(), {rgba.constBits(), std::size_t(rgba.sizeInBytes())}, rgba.width());
        // No fractions and no error text means there was nothing to crop, which keeps that case
        // apart from a failure.
        if (found.isWholeImage())
            return {};
        return {found, {}};
    } catch (const std::exception &e) {
        return {std::nullopt, QString::fromUtf8(e.what())};
    }
}

QCoro::Task<std::optional<CropFractions>> detectAutoCropForCapture(QByteArray bytes,
                                                                   AutoCropLog log)
{
    QFuture<AutoCropOutcome> work = QtConcurrent::run(&detectAutoCropInBytes, bytes);
    const AutoCropOutcome outcome = co_await work;
    if (!outcome.error.isEmpty()) {
        const QString line =
            QStringLiteral("Camera capture: auto-crop detection failed: ") + outcome.error;
        if (log)
            log(line);
        else
            shell::DiagnosticsLog::instance().append(line);
    }
    // A failure also arrives as an empty value, so the caller cannot tell it from an image that
    // needs no crop; only the log shows the difference.
    std::optional<CropFractions> found = outcome.fractions;
    co_return found;
}

} // namespace intake
