#pragma once

// Cleans a page image before the local OCR program reads it: grey, contrast stretched, at most
// 70 megapixels, JPEG. The program is slow and memory-hungry on huge photos and reads grey
// images of full contrast best.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace intake {

struct PreparedOcrImage
{
    QByteArray jpegBytes;
    double scale = 1.0; // prepared size / original size; boxes are divided by it afterwards
};

inline constexpr double localOcrMaxPixels = 70'000'000.0;
inline constexpr int localOcrJpegQuality = 95;

// Undecodable bytes come back unchanged with scale 1.0.
PreparedOcrImage prepareImageForLocalOcr(const QByteArray &imageBytes);

// min(1, sqrt(70,000,000 / (w × h))); 1.0 for an empty size.
double localOcrScaleFor(QSize size);
// The size after scaling, each side rounded to the nearest integer.
QSize localOcrPreparedSize(QSize size, double scale);

// 0.299 R + 0.587 G + 0.114 B per pixel, as an 8-bit grey image.
QImage toGreyLuma(const QImage &image);
// Maps the grey values linearly from their smallest..largest onto 0..255, in place.
void stretchContrast(QImage &grey);
// Bicubic (Keys, a = -0.5) resampling of an 8-bit grey image.
QImage resizeGreyBicubic(const QImage &grey, QSize target);

} // namespace intake
