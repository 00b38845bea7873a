/*
 * Checks how a receipt image is made ready for local text recognition: capped in size, turned
 * grey, stretched in contrast and encoded as JPEG. Most tests pass encoded bytes through the whole
 * preparation and inspect the JPEG and the scale that come back. The scaling, greying, stretching
 * and resizing steps are also called directly, where exact pixel values can be compared without
 * JPEG loss.
 */
#include "intake/ocr/LocalOcrImagePreparation.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace intake;

namespace {

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage decode(const QByteArray &bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

} // namespace

// 6000 x 8000 is 48 megapixels and stays as it is. 10000 x 10000 is 100, so each side is
// multiplied by sqrt(70 / 100) = 0.83666, and 8366.6 rounds to 8367. An image with no area gets
// scale 1 and so avoids a division by zero.
TEST(LocalOcrImagePreparation, sizesAreCappedAtSeventyMegapixels)
{
    EXPECT_EQ(localOcrScaleFor({6000, 8000}), 1.0);
    EXPECT_EQ(localOcrScaleFor({0, 100}), 1.0);
    const double scale = localOcrScaleFor({10000, 10000});
    EXPECT_NEAR(scale, 0.83666, 1e-5);
    EXPECT_EQ(localOcrPreparedSize({10000, 10000}, scale), QSize(8367, 8367));
}

TEST(LocalOcrImagePreparation, aHugeImageIsShrunkWithItsScale)
{
    QImage huge(10000, 10000, QImage::Format_Grayscale8);
    huge.fill(200);
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&huge);
        painter.fillRect(QRect(1000, 1000, 4000, 4000), Qt::black);
    }
    const PreparedOcrImage prepared = prepareImageForLocalOcr(encode(huge, "png"));
    EXPECT_NEAR(prepared.scale, 0.83666, 1e-5);
    // The reader can tell format and size from the file's header, so the large result need not be
    // decoded.
    QImageReader reader;
    QBuffer buffer;
    buffer.setData(prepared.jpegBytes);
    reader.setDevice(&buffer);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(8367, 8367));
}

TEST(LocalOcrImagePreparation, smallImagesKeepTheirSizeButAreGreyedAndStretched)
{
    QImage colour(40, 20, QImage::Format_RGB32);
    colour.fill(QColor(100, 100, 100));
    colour.setPixelColor(0, 0, QColor(150, 150, 150));
    colour.setPixelColor(39, 19, QColor(200, 0, 0)); // luma 60, the darkest
    const PreparedOcrImage prepared = prepareImageForLocalOcr(encode(colour, "png"));
    EXPECT_EQ(prepared.scale, 1.0);
    const QImage out = decode(prepared.jpegBytes);
    ASSERT_EQ(out.size(), QSize(40, 20));
    EXPECT_TRUE(out.isGrayscale());
    // 100 lies at (100 - 60) / (150 - 60) of the range: about 113 after stretching.
    EXPECT_NEAR(qGray(out.pixel(20, 10)), 113, 3);

    // The two steps run directly on the same pixels: the darkest value, 60, moves to 0 and the
    // brightest, 150, to 255. stretchContrast changes the image in place.
    QImage grey = toGreyLuma(colour);
    EXPECT_EQ(qGray(grey.pixel(39, 19)), 60);
    stretchContrast(grey);
    EXPECT_EQ(qGray(grey.pixel(39, 19)), 0);
    EXPECT_EQ(qGray(grey.pixel(0, 0)), 255);
}

TEST(LocalOcrImagePreparation, undecodableBytesPassThrough)
{
    const QByteArray junk("not an image");
    const PreparedOcrImage prepared = prepareImageForLocalOcr(junk);
    EXPECT_EQ(prepared.jpegBytes, junk);
    EXPECT_EQ(prepared.scale, 1.0);
}

TEST(LocalOcrImagePreparation, bicubicResizeKeepsFlatAreasAndEdgesInPlace)
{
    QImage grey(100, 50, QImage::Format_Grayscale8);
    grey.fill(255);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            grey.scanLine(y)[x] = 0;
    // Halving moves the edge from between columns 49 and 50 to between 24 and 25. Columns 5 and 45
    // lie far from it and must stay exact, while 23 and 26 have some room because bicubic weights
    // mix in pixels from across the edge.
    const QImage half = resizeGreyBicubic(grey, {50, 25});
    ASSERT_EQ(half.size(), QSize(50, 25));
    EXPECT_EQ(half.constScanLine(10)[5], 0);
    EXPECT_EQ(half.constScanLine(10)[45], 255);
    // The edge between columns 24 and 25 of the result stays there.
    EXPECT_LT(half.constScanLine(10)[23], 40);
    EXPECT_GT(half.constScanLine(10)[26], 215);
}
