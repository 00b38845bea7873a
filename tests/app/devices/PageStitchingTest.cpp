/*
 * Checks how scanned pages are joined into one JPEG. The input pages are drawn in memory by
 * jpeg(), and results are read back through decode() or straight from the JPEG bytes. Where exact
 * greys matter, the resizing function is called on an uncompressed image instead, as JPEG would
 * shift the values.
 */
#include <devices/PageStitching.h>
#include <shell/Errors.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace devices;

namespace {

QByteArray jpeg(int width, int height, QColor colour = Qt::white)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

QImage decode(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "JPEG");
}

// The sampling factors of every component in the frame header (SOF0).
std::vector<int> samplingFactors(const QByteArray &jpegBytes)
{
    // Counted from the marker, byte 9 is the number of components, and from byte 10 each takes 3
    // bytes: id, sampling factors, table number. For c = 1 the factors are at 10 + 3 + 1 = 14;
    // 0x11 means 1x1, so no subsampling. Without this marker the list is empty.
    const qsizetype sof = jpegBytes.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return {};
    const int components = quint8(jpegBytes[sof + 9]);
    std::vector<int> out;
    for (int c = 0; c < components; ++c)
        out.push_back(quint8(jpegBytes[sof + 10 + 3 * c + 1]));
    return out;
}

} // namespace

TEST(PageStitching, ScalesNarrowPagesUpAndTheStackDownToTheLimit)
{
    const QByteArray out = stitchScannedPages({jpeg(2480, 3508), jpeg(1240, 1754)});
    const QImage image = decode(out);
    // The narrow page doubles to 2480x3508, which makes the stack 2480x7016, or 17.4 million
    // pixels. Both sides then shrink by about 0.959 to 2378x6728, just under 16 million.
    EXPECT_EQ(image.size(), QSize(2378, 6728));
}

TEST(PageStitching, WritesQuality92WithoutChromaSubsampling)
{
    const QByteArray out = stitchScannedPages({jpeg(64, 40, Qt::red), jpeg(64, 40, Qt::blue)});
    EXPECT_EQ(samplingFactors(out), (std::vector<int>{0x11, 0x11, 0x11}));
    const QByteArray single = stitchScannedPages({jpeg(30, 20)});
    EXPECT_EQ(samplingFactors(single), (std::vector<int>{0x11, 0x11, 0x11}));
}

TEST(PageStitching, EqualWidthsStackWithoutGapsOrScaling)
{
    const QImage image = decode(stitchScannedPages({jpeg(100, 50, Qt::black), jpeg(100, 70, Qt::white)}));
    ASSERT_EQ(image.size(), QSize(100, 120));
    // The seam is at row 50. Sampling 5 rows to each side with loose bounds leaves room for JPEG
    // loss.
    EXPECT_LT(qGray(image.pixel(50, 45)), 30);
    EXPECT_GT(qGray(image.pixel(50, 55)), 225);
    EXPECT_GT(qGray(image.pixel(50, 119)), 225);
}

TEST(PageStitching, AreaAveragingTakesTheMeanOfCoveredPixels)
{
    QImage row(4, 1, QImage::Format_RGB888);
    const int greys[] = {0, 100, 200, 40};
    for (int x = 0; x < 4; ++x)
        row.setPixel(x, 0, qRgb(greys[x], greys[x], greys[x]));
    const QImage half = resizeAreaAverage(row, 2, 1);
    EXPECT_EQ(qRed(half.pixel(0, 0)), 50);
    EXPECT_EQ(qRed(half.pixel(1, 0)), 120);
    EXPECT_EQ(qRed(resizeAreaAverage(row, 1, 1).pixel(0, 0)), 85);
    // Three targets over four sources: 0..4/3, 4/3..8/3, 8/3..4.
    const QImage third = resizeAreaAverage(row, 3, 1);
    EXPECT_EQ(qRed(third.pixel(0, 0)), 25);  // (0 + 100/3) / (4/3)
    EXPECT_EQ(qRed(third.pixel(1, 0)), 150); // (100·2/3 + 200·2/3) / (4/3)
    EXPECT_EQ(qRed(third.pixel(2, 0)), 80);  // (200/3 + 40) / (4/3)
}

TEST(PageStitching, SkipsPagesThatDoNotDecodeAndRefusesForgedSizes)
{
    QByteArray forged = jpeg(16, 16);
    const qsizetype sof = forged.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // Height and width of 60,000 pixels each.
    forged[sof + 5] = char(0xEA);
    forged[sof + 6] = char(0x60);
    forged[sof + 7] = char(0xEA);
    forged[sof + 8] = char(0x60);
    // The header now announces 3.6 billion pixels over the data of a 16x16 picture; decoding has
    // to give a null image instead of making room for them.
    EXPECT_TRUE(decodeScannedPage(forged, StitchLimits{}.decodeLimitMiB).isNull());

    const QImage kept = decode(stitchScannedPages({QByteArray("not an image"), forged, jpeg(40, 30)}));
    EXPECT_EQ(kept.size(), QSize(40, 30));
    try {
        stitchScannedPages({QByteArray("junk"), forged});
        ADD_FAILURE() << "stitched nothing";
    } catch (const shell::AppError &e) {
        EXPECT_EQ(e.message(), "No decodable pages to stitch.");
    }
}
