#pragma once

// Image files made the way cameras and phones make them, for the decoder's tests.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

// The image encoded by Qt's writer ("png", "jpeg").
QByteArray encodeImage(const QImage &image, const char *format, int quality = 90);

// A JPEG stored sideways with the EXIF orientation tag 6 ("turn 90° clockwise to view"), the
// way a phone held upright saves it: decoded upright it is `upright` again. Qt's writer omits
// the tag, so a minimal EXIF segment is put in after the start marker.
QByteArray jpegWithOrientation6(const QImage &upright);

// A HEIC file of the image, made with libheif's own encoder.
QByteArray encodeHeic(const QImage &image);

// A PDF with no pages, which the rasteriser opens.
QByteArray pdfWithoutPages();
