#pragma once

// Finding the receipt in a photo or a scanned page: a fast brightness test against the colour of
// the image's corners (a receipt on a table, a page under the scanner's lid). The crop screen
// opens with the area found already marked.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace intake {

// The receipt's area as fractions of the image: left and right of the width, top and bottom of
// the height. The whole image is (0, 0, 1, 1).
struct CropFractions
{
    double left = 0.0;
    double top = 0.0;
    double right = 1.0;
    double bottom = 1.0;

    bool operator==(const CropFractions &) const = default;
    bool isWholeImage() const { return *this == CropFractions{}; }
};

// The width the detection decodes a photo at; the fractions apply unchanged to the full size.
inline constexpr int kAutoCropDecodeWidth = 600;

// Integer luma of one pixel: (299 R + 587 G + 114 B) / 1000, remainder dropped.
constexpr int autoCropLuma(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return (299 * r + 587 * g + 114 * b) / 1000;
}

// The bounding area of whatever differs from the corners' mean luma (by more than 24) in more
// than 5 % of the samples of a row or column, sampling every second pixel along a row and every
// second row along a column. An area below 5 % of the image, or pixels that do not cover
// width x height x 4 bytes, give the whole image. Rows are packed: 4 bytes a pixel, no padding.
CropFractions detectAutoCrop(int height, std::span<const std::uint8_t> rgba, int width);

// The detection for a photo or scanned page given as encoded bytes: decoded upright at
// kAutoCropDecodeWidth wide off the UI thread. None when only the whole image was found or the
// detection failed; a failure is logged ("Camera capture: auto-crop detection failed: …",
// through `log`, else the diagnostics log) and never thrown.
using AutoCropLog = std::function<void(const QString &line)>;
QCoro::Task<std::optional<CropFractions>> detectAutoCropForCapture(QByteArray bytes,
                                                                   AutoCropLog log = {});

// The same on the calling thread, for the benchmark and the pool; the error text on failure.
struct AutoCropOutcome
{
    std::optional<CropFractions> fractions;
    QString error; // empty unless the detection failed
};
AutoCropOutcome detectAutoCropInBytes(const QByteArray &bytes);

} // namespace intake
