/*
 * Turns image bytes into a grey, contrast-stretched JPEG of limited pixel count for the local OCR
 * program. prepareImageForLocalOcr() drives the steps in order: decode, convert to grey, stretch,
 * shrink if there are too many pixels, encode. The resize is a separable bicubic filter whose
 * source positions and weights are worked out once per axis. If decoding or encoding fails, the
 * original bytes are returned with scale 1.0.
 */
#include "intake/ocr/LocalOcrImagePreparation.h"

#include "intake/photos/ImageDecoding.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace intake {

namespace {

// Cubic convolution kernel: 1 at distance 0, 0 at distance 1 and from 2 outwards, and slightly
// negative in between. At 0.5 it gives 0.5625 and at 1.5 it gives -0.0625, so a point halfway
// between two pixels gets 2 * 0.5625 - 2 * 0.0625 = 1 in total.
double cubicWeight(double x)
{
    constexpr double a = -0.5;
    x = std::abs(x);
    if (x <= 1.0)
        return ((a + 2.0) * x - (a + 3.0)) * x * x + 1.0;
    if (x < 2.0)
        return ((a * x - 5.0 * a) * x + 8.0 * a) * x - 4.0 * a;
    return 0.0;
}

// For every output coordinate: the first of the four source taps and their weights.
struct Taps
{
    std::vector<int> first;
    std::vector<std::array<float, 4>> weights;
};

// Works out the taps for one axis. Indexes in first may lie outside the source, so the caller has
// to clamp them.
Taps tapsFor(int sourceLength, int targetLength)
{
    Taps taps;
    taps.first.resize(size_t(targetLength));
    taps.weights.resize(size_t(targetLength));
    // Taken from the two lengths and not from the scale, so the output spans the whole source even
    // after the target size was rounded.
    const double ratio = double(sourceLength) / double(targetLength);
    for (int i = 0; i < targetLength; ++i) {
        // Maps pixel centres, not corners. Halving a length has ratio 2, so output 0 is centred at
        // 0.5 and its taps are -1, 0, 1 and 2; with ratio 1 each output pixel falls exactly on its
        // source pixel.
        const double centre = (i + 0.5) * ratio - 0.5;
        const int base = int(std::floor(centre)) - 1;
        taps.first[size_t(i)] = base;
        double sum = 0;
        std::array<double, 4> w{};
        for (int k = 0; k < 4; ++k) {
            w[size_t(k)] = cubicWeight(centre - (base + k));
            sum += w[size_t(k)];
        }
        // Dividing by the sum removes the rounding residue, so an evenly coloured area keeps its
        // value.
        for (int k = 0; k < 4; ++k)
            taps.weights[size_t(i)][size_t(k)] = float(w[size_t(k)] / sum);
    }
    return taps;
}

// Rounds and then limits, because the negative kernel weights can push a result beside a sharp
// edge below 0 or above 255.
inline uchar clampToByte(float v)
{
    return uchar(std::clamp(int(std::lround(v)), 0, 255));
}

} // namespace

// The square root is there because the factor applies to both sides: an image with four times the
// allowed pixels gets 0.5. It never enlarges, and an empty size gives 1.0, which avoids a division
// by zero.
double localOcrScaleFor(QSize size)
{
    const double pixels = double(size.width()) * double(size.height());
    if (pixels <= 0)
        return 1.0;
    return std::min(1.0, std::sqrt(localOcrMaxPixels / pixels));
}

QSize localOcrPreparedSize(QSize size, double scale)
{
    return {int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale))};
}

QImage toGreyLuma(const QImage &image)
{
    // Grey pixels have equal channels, and the weights add up to one.
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    // A single 32-bit layout lets the loop read pixels as QRgb whatever format the decoder
    // delivered.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage grey(rgb.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        // Rows are fetched one by one because QImage pads them to a multiple of 4 bytes, so the
        // pixels are not contiguous across rows.
        uchar *out = grey.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = in[x];
            // 0.299 R + 0.587 G + 0.114 B, rounded, in exact integer arithmetic.
            out[x] = uchar((299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p) + 500) / 1000);
        }
    }
    return grey;
}

// Spreads the grey values in use linearly over 0 to 255, in place. With a darkest value of 50 and
// a brightest of 200, 125 becomes 75 * 255 / 150 = 127.5, rounded to 128.
void stretchContrast(QImage &grey)
{
    int lo = 255;
    int hi = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            lo = std::min<int>(lo, row[x]);
            hi = std::max<int>(hi, row[x]);
        }
    }
    // A single-coloured image would divide by zero below, and an empty one still has lo 255 and hi
    // 0; both are left alone, as is an image that already uses the full range.
    if (lo >= hi || (lo == 0 && hi == 255))
        return;
    std::array<uchar, 256> map{};
    for (int v = lo; v <= hi; ++v)
        map[size_t(v)] = uchar(std::lround(double(v - lo) * 255.0 / double(hi - lo)));
    for (int y = 0; y < grey.height(); ++y) {
        uchar *row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = map[row[x]];
    }
}

QImage resizeGreyBicubic(const QImage &grey, QSize target)
{
    const int sw = grey.width();
    const int sh = grey.height();
    const int tw = target.width();
    const int th = target.height();
    QImage out(target, QImage::Format_Grayscale8);
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0)
        return out;

    // Two passes: rows first into a float buffer of the target width, then columns.
    const Taps horizontal = tapsFor(sw, tw);
    const Taps vertical = tapsFor(sh, th);
    // Target width by source height. Values stay unrounded floats here, so rounding and clamping
    // happen once, after the second pass.
    std::vector<float> across(size_t(tw) * size_t(sh));
    for (int y = 0; y < sh; ++y) {
        const uchar *row = grey.constScanLine(y);
        float *dst = across.data() + size_t(y) * size_t(tw);
        for (int x = 0; x < tw; ++x) {
            const int base = horizontal.first[size_t(x)];
            const auto &w = horizontal.weights[size_t(x)];
            float v = 0;
            // Clamping the index repeats the edge pixel: in a row of 100 pixels, base 98 reads
            // pixels 98, 99, 99 and 99.
            for (int k = 0; k < 4; ++k)
                v += w[size_t(k)] * row[std::clamp(base + k, 0, sw - 1)];
            dst[x] = v;
        }
    }
    for (int y = 0; y < th; ++y) {
        const int base = vertical.first[size_t(y)];
        const auto &w = vertical.weights[size_t(y)];
        const float *r[4];
        for (int k = 0; k < 4; ++k)
            r[k] = across.data() + size_t(std::clamp(base + k, 0, sh - 1)) * size_t(tw);
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < tw; ++x)
            dst[x] = clampToByte(w[0] * r[0][x] + w[1] * r[1][x] + w[2] * r[2][x] + w[3] * r[3][x]);
    }
    return out;
}

PreparedOcrImage prepareImageForLocalOcr(const QByteArray &imageBytes)
{
    // Upright (EXIF orientation), HEIC included, under the decoder's size cap.
    const std::optional<QImage> decoded = decodeImageBytes(imageBytes);
    if (!decoded)
        return {imageBytes, 1.0};

    QImage grey = toGreyLuma(*decoded);
    stretchContrast(grey);
    const double scale = localOcrScaleFor(grey.size());
    // The exact comparison is sound because localOcrScaleFor() returns the literal 1.0 for an
    // image within the limit.
    if (scale != 1.0)
        grey = resizeGreyBicubic(grey, localOcrPreparedSize(grey.size(), scale));

    // The scale goes out with the bytes because positions found in the JPEG refer to the reduced
    // image: at 0.5, x = 100 there is about x = 200 in the upright original.
    PreparedOcrImage prepared;
    prepared.scale = scale;
    QBuffer output(&prepared.jpegBytes);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(localOcrJpegQuality);
    if (!writer.write(grey))
        return {imageBytes, 1.0};
    return prepared;
}

} // namespace intake
