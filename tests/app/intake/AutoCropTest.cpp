// Finding the receipt in a photo: the brightness rule as a table on images drawn with QPainter,
// its edges (luma 24/25, content at exactly 5 %, areas around 5 %, one- and two-pixel images),
// and the capture path on encoded photos (a large one, a sideways-stored one, junk bytes).

#include "TestImages.h"

#include "intake/photos/AutoCrop.h"

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace intake;
using testsupport::runTask;

namespace {

QImage drawn(QSize size, QColor background, QRect content = {}, QColor fill = Qt::white)
{
    QImage image(size, QImage::Format_RGBA8888);
    image.fill(background);
    if (!content.isNull()) {
        QPainter p(&image);
        p.fillRect(content, fill);
    }
    return image;
}

CropFractions detect(const QImage &image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    return detectAutoCrop(rgba.height(), {rgba.constBits(), std::size_t(rgba.sizeInBytes())},
                          rgba.width());
}

void expectNear(const CropFractions &got, const CropFractions &want, double tolerance,
                const char *name)
{
    EXPECT_NEAR(got.left, want.left, tolerance) << name;
    EXPECT_NEAR(got.top, want.top, tolerance) << name;
    EXPECT_NEAR(got.right, want.right, tolerance) << name;
    EXPECT_NEAR(got.bottom, want.bottom, tolerance) << name;
}

TEST(AutoCropTest, TheRuleFindsWhatDiffersFromTheCorners)
{
    const QColor dark(40, 40, 40);
    const QColor grey100(100, 100, 100); // luma 100
    struct Case
    {
        const char *name;
        QImage image;
        CropFractions want; // the whole image: nothing found
    };
    const Case cases[] = {
        {"a white receipt on a dark table",
         drawn({600, 800}, dark, QRect(150, 100, 300, 600)),
         {150.0 / 600, 100.0 / 800, 449.0 / 600, 699.0 / 800}},
        {"a uniform image", drawn({300, 200}, QColor(120, 90, 60)), {}},
        {"a blank white page", drawn({300, 200}, Qt::white), {}},
        // 43 x 43 of 200 x 200 is 4.6 %; 49 x 49 is 6 %.
        {"an area just under 5 %", drawn({200, 200}, dark, QRect(80, 80, 44, 44)), {}},
        {"an area just over 5 %",
         drawn({200, 200}, dark, QRect(80, 80, 50, 50)),
         {80.0 / 200, 80.0 / 200, 129.0 / 200, 129.0 / 200}},
        {"a luma difference of 24",
         drawn({200, 200}, grey100, QRect(50, 50, 100, 100), QColor(124, 124, 124)),
         {}},
        {"a luma difference of 25",
         drawn({200, 200}, grey100, QRect(50, 50, 100, 100), QColor(125, 125, 125)),
         {50.0 / 200, 50.0 / 200, 149.0 / 200, 149.0 / 200}},
        // A full-height band: 5 of a row's 100 samples (x = 10..18) is not content, 6 is.
        {"content at exactly 5 % of a row", drawn({200, 100}, dark, QRect(10, 0, 10, 100)), {}},
        {"content just above 5 % of a row",
         drawn({200, 100}, dark, QRect(10, 0, 12, 100)),
         {10.0 / 200, 0.0, 21.0 / 200, 99.0 / 100}},
        {"1 x 1", drawn({1, 1}, Qt::white), {}},
        // The corners are the image: the dark pixels differ from their mean with the light one.
        {"2 x 2", drawn({2, 2}, dark, QRect(1, 1, 1, 1)), {0.0, 0.0, 0.5, 0.5}},
        {"1 x 5", drawn({1, 5}, dark, QRect(0, 2, 1, 1)), {}},
        {"5 x 1", drawn({5, 1}, dark, QRect(2, 0, 1, 1)), {}},
        {"2 x 1", drawn({2, 1}, dark, QRect(1, 0, 1, 1)), {}},
    };
    for (const Case &c : cases)
        expectNear(detect(c.image), c.want, 1e-9, c.name);
}

TEST(AutoCropTest, PixelsShortOfTheSizeGiveTheWholeImage)
{
    const std::vector<std::uint8_t> rgba(4 * 10 * 10 - 1, 255);
    EXPECT_TRUE(detectAutoCrop(10, rgba, 10).isWholeImage());
    EXPECT_TRUE(detectAutoCrop(0, {}, 0).isWholeImage());
    EXPECT_EQ(autoCropLuma(255, 255, 255), 255);
    EXPECT_EQ(autoCropLuma(1, 1, 1), 1);
}

TEST(AutoCropTest, ACapturedPhotoIsReadAtItsSmallWidthUprightAndJunkIsLogged)
{
    QStringList log;
    AutoCropLog sink = [&log](const QString &line) { log << line; };
    const double tolerance = 2.0 / 600;

    // A 4000-wide photo of a receipt on a table.
    const QByteArray photo = encodeImage(
        drawn({4000, 3000}, QColor(35, 30, 28), QRect(1000, 500, 2000, 2000)), "jpeg", 90);
    const auto found = runTask(detectAutoCropForCapture(photo, sink));
    ASSERT_TRUE(found);
    expectNear(*found, {0.25, 500.0 / 3000, 0.75, 2500.0 / 3000}, tolerance, "4000 wide");

    // Stored sideways with orientation 6: the fractions are of the upright picture.
    const QByteArray sideways =
        jpegWithOrientation6(drawn({400, 600}, QColor(30, 30, 30), QRect(50, 60, 150, 240)));
    const auto upright = runTask(detectAutoCropForCapture(sideways, sink));
    ASSERT_TRUE(upright);
    expectNear(*upright, {50.0 / 400, 60.0 / 600, 200.0 / 400, 300.0 / 600}, tolerance,
               "orientation 6");

    // Nothing but the whole image, and bytes that are no image, give none.
    EXPECT_FALSE(
        runTask(detectAutoCropForCapture(encodeImage(drawn({640, 480}, Qt::white), "png"), sink)));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(runTask(detectAutoCropForCapture(QByteArray("not an image at all"), sink)));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("Camera capture: auto-crop detection failed: "))
        << log[0].toStdString();
}

} // namespace
