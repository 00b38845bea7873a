/*
 * Opens, measures and renders small generated PDFs through the PdfRaster facade. Opening gives a
 * handle and the page sizes; rendering takes that handle with a page index counted from zero, and
 * closing ends the handle's use. The images are decoded again, so the checks are on real pixel
 * sizes and colours. The last test watches that the event loop keeps running during a long render.
 */
#include "PluginTestSupport.h"

#include <pdf_raster/PdfRasterPlugin.h>
#include <shell/platform/PdfRaster.h>
#include <testsupport/RunTask.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using shell::PdfRaster;
using shell::RasterFormat;
using testsupport::runTask;

namespace {

class PdfRasterPluginTest : public ::testing::Test
{
protected:
    void SetUp() override { PdfRasterPluginRegisterWithRegistrar(harness.registrar()); }
    plugintest::PluginHarness harness{"PdfRasterPlugin"};
};

TEST_F(PdfRasterPluginTest, OpensFromBytesAndTellsPageSizesInPoints)
{
    // The three sizes differ, so a mix-up of pages or of width and height would show.
    const QByteArray pdf = plugintest::makePdf({QSizeF(200, 500), QSizeF(595, 842), QSizeF(300, 200)});
    const shell::PdfDocumentInfo info = runTask(PdfRaster::open(pdf));
    ASSERT_EQ(info.pageCount(), 3);
    // Half a point of tolerance leaves room for rounding when the sizes are written to the PDF and
    // read back.
    EXPECT_NEAR(info.pageSizes[0].width(), 200, 0.5);
    EXPECT_NEAR(info.pageSizes[0].height(), 500, 0.5);
    EXPECT_NEAR(info.pageSizes[1].width(), 595, 0.5);
    EXPECT_NEAR(info.pageSizes[2].height(), 200, 0.5);
    runTask(PdfRaster::close(info.handle));
}

TEST_F(PdfRasterPluginTest, RendersAtAScaleOrToASizeAsPngOrJpeg)
{
    const shell::PdfDocumentInfo info = runTask(PdfRaster::open(plugintest::makePdf({QSizeF(200, 500)})));

    // The OCR image of a 200 x 500 page: 4 x, as JPEG at quality 90.
    const QByteArray ocr = runTask(PdfRaster::renderPage(info.handle, 0, 4.0, RasterFormat::Jpeg, 90));
    // Data that is not a JPEG gives a null image of size 0 x 0, so the size check also proves the
    // format.
    QImage image = QImage::fromData(ocr, "JPEG");
    EXPECT_EQ(image.size(), QSize(800, 2000));
    // The black square drawn at (10, 10) is there, the paper around it white.
    EXPECT_LT(qGray(image.pixel(100, 100)), 64);
    // At 4 x, this pixel is the point (175, 475), far from the square and the text. The pixel
    // (100, 100) above is the point (25, 25), inside the square that spans 10 to 50. The limits
    // are loose because JPEG does not keep exact colours.
    EXPECT_GT(qGray(image.pixel(700, 1900)), 192);

    // 300 x 750 is 1.5 times the page in both directions, so the page's proportions are kept.
    const QByteArray display =
        runTask(PdfRaster::renderPageAtSize(info.handle, 0, QSize(300, 750), RasterFormat::Jpeg, 85));
    EXPECT_EQ(QImage::fromData(display, "JPEG").size(), QSize(300, 750));

    const QByteArray png = runTask(PdfRaster::renderPage(info.handle, 0, 1.0, RasterFormat::Png));
    // The hex escape ends at 89 because P is not a hex digit.
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(200, 500));

    // A lower quality gives a smaller file of the same page.
    const QByteArray rough = runTask(PdfRaster::renderPage(info.handle, 0, 4.0, RasterFormat::Jpeg, 20));
    EXPECT_LT(rough.size(), ocr.size());
    runTask(PdfRaster::close(info.handle));
}

TEST_F(PdfRasterPluginTest, OpensFromAPathAndRendersEveryPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receipt.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(plugintest::makePdf({QSizeF(100, 100), QSizeF(100, 200)}));
    // Closing flushes the buffered bytes to disk before openFile reads the path.
    file.close();

    const shell::PdfDocumentInfo info = runTask(PdfRaster::openFile(path));
    EXPECT_EQ(info.pageCount(), 2);
    runTask(PdfRaster::close(info.handle));

    // This call takes the bytes themselves and gives back no handle, so there is nothing to close.
    const std::vector<QByteArray> pages = runTask(
        PdfRaster::renderAllPages(plugintest::makePdf({QSizeF(100, 100), QSizeF(100, 200)}), 2.0,
                                  RasterFormat::Png, 90));
    ASSERT_EQ(pages.size(), 2u);
    // The second page in document order: 100 x 200 points at 2 x.
    EXPECT_EQ(QImage::fromData(pages[1]).size(), QSize(200, 400));
}

TEST_F(PdfRasterPluginTest, FailuresAreClearPlatformErrors)
{
    using plugintest::platformErrorCode;
    EXPECT_EQ(platformErrorCode([] { runTask(PdfRaster::open(QByteArray("GIF89a not a pdf"))); }),
              QStringLiteral("invalid-pdf"));
    EXPECT_EQ(platformErrorCode([] { runTask(PdfRaster::open(QByteArray())); }),
              QStringLiteral("invalid-pdf"));
    EXPECT_EQ(platformErrorCode([] { runTask(PdfRaster::openFile(QStringLiteral("/nonexistent.pdf"))); }),
              QStringLiteral("not-found"));

    const shell::PdfDocumentInfo info = runTask(PdfRaster::open(plugintest::makePdf({QSizeF(100, 100)})));
    const int handle = info.handle;
    // The document has one page, so index 1 is the first one out of range.
    EXPECT_EQ(platformErrorCode([handle] {
                  runTask(PdfRaster::renderPage(handle, 1, 1.0, RasterFormat::Png));
              }),
              QStringLiteral("invalid-page"));
    EXPECT_EQ(platformErrorCode([handle] {
                  runTask(PdfRaster::renderPage(handle, 0, 0.0, RasterFormat::Png));
              }),
              QStringLiteral("invalid-argument"));
    // A render that would need gigabytes is refused, not attempted.
    EXPECT_EQ(platformErrorCode([handle] {
                  // 100 points at 500 x is 50000 pixels a side, or 2.5 thousand million pixels; at
                  // four bytes each that is about 10 GB.
                  runTask(PdfRaster::renderPage(handle, 0, 500.0, RasterFormat::Png));
              }),
              QStringLiteral("invalid-argument"));
    runTask(PdfRaster::close(handle));
    runTask(PdfRaster::close(handle)); // closing twice is harmless
    // A closed handle must be reported as unknown, not as a bad page or argument.
    EXPECT_EQ(platformErrorCode([handle] {
                  runTask(PdfRaster::renderPage(handle, 0, 1.0, RasterFormat::Png));
              }),
              QStringLiteral("unknown-document"));
}

TEST_F(PdfRasterPluginTest, TheEventLoopRunsWhileAPageRenders)
{
    // At 6 x this page comes to 3570 x 5052 pixels.
    const shell::PdfDocumentInfo info = runTask(PdfRaster::open(plugintest::makePdf({QSizeF(595, 842)})));
    // A render of about 18 million pixels takes a while; the loop must keep turning.
    int ticks = 0;
    QTimer timer;
    // Counts only when the event loop delivers the timeout. A render that held this thread would
    // keep the 1 ms timer from firing until it was done.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    const QByteArray big = runTask(PdfRaster::renderPage(info.handle, 0, 6.0, RasterFormat::Png));
    timer.stop();
    EXPECT_FALSE(big.isEmpty());
    EXPECT_GT(ticks, 3);
    runTask(PdfRaster::close(info.handle));
}

} // namespace
