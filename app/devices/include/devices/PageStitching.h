#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace devices {

// Limits of stitching. A scanned page is never larger than a few tens of megapixels; anything
// claiming more is refused before a pixel is decoded.
struct StitchLimits
{
    // Largest decoded page, in MiB of 32-bit pixels (QImageReader's allocation limit).
    int decodeLimitMiB = 256;
    // Largest stitched image, in pixels.
    qint64 maxOutputPixels = 16'000'000;
    int jpegQuality = 92;
};

// Stacks the pages of one receipt top to bottom in scan order into one JPEG (quality 92, no
// chroma subsampling). Pages that do not decode are skipped; narrower pages are scaled up to
// the widest one; a stack above the pixel limit is scaled down uniformly. Throws
// shell::ValidationError "No decodable pages to stitch." when no page decodes. Synchronous.
QByteArray stitchScannedPages(const QList<QByteArray> &pages, const StitchLimits &limits = {});

// The building blocks, public for tests and benchmarks.

// Decodes one page as 24-bit RGB, or a null image when no decoder takes it, it is broken, or
// its header claims more than the allocation limit.
QImage decodeScannedPage(const QByteArray &bytes, int decodeLimitMiB);

// Resizes by area averaging: each target pixel is the mean of the source pixels it covers,
// weighted by the covered fraction. Works on 24-bit RGB.
QImage resizeAreaAverage(const QImage &source, int width, int height);

// JPEG through libjpeg-turbo with every chroma component at full resolution (4:4:4); Qt's own
// writer always subsamples to 4:2:0, which smears thin receipt print.
QByteArray encodeJpeg444(const QImage &image, int quality);

} // namespace devices
