// Receipt files into page images: PDFs through the real rasteriser plug-in on a test messenger
// (and a stand-in for a page that renders nothing), image files through the shared decoder.
#include "intake/photos/ReceiptPageImages.h"
#include "intake/photos/ImageDecoding.h"

#include "PluginTestSupport.h"
#include "TestImages.h"

#include <fakes/FakeGateways.h>
#include <pdf_raster/PdfRasterPlugin.h>
#include <testsupport/RunTask.h>
#include <viewhost/MethodChannel.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

using namespace intake;
using testsupport::runTask;

namespace {

// Decodes the bytes rather than trusting the width and height reported beside them; bytes that do
// not decode give an empty size.
QSize sizeOf(const QByteArray &jpeg)
{
    return QImage::fromData(jpeg).size();
}

class PdfPagesTest : public ::testing::Test
{
protected:
    // The harness member exists before SetUp runs, so its registrar is ready when the plug-in
    // registers its channel.
    void SetUp() override { PdfRasterPluginRegisterWithRegistrar(harness.registrar()); }
    plugintest::PluginHarness harness{"PdfRasterPlugin"};
};

TEST_F(PdfPagesTest, pagesRenderAtFourTimesForOcrAndOneAndAHalfForDisplay)
{
    const QByteArray pdf = plugintest::makePdf({QSizeF(200, 500), QSizeF(300, 200)});
    QList<int> announced;
    const auto pages = runTask(renderPdfPagesForOcr(pdf, [&](int n) { announced.append(n); }));
    ASSERT_TRUE(pages);
    // ASSERT, because the lines below index both pages.
    ASSERT_EQ(pages->size(), 2);
    const ReceiptPageImage &first = (*pages)[0];
    // 200 × 500 points at four times is 800 × 2000; at one and a half times the display copy is
    // 300 × 750. The reported width and height belong to the OCR image.
    EXPECT_EQ(QSize(first.width, first.height), QSize(800, 2000));
    EXPECT_EQ(sizeOf(first.ocrImageBytes), QSize(800, 2000));
    EXPECT_EQ(sizeOf(first.displayImageBytes), QSize(300, 750));
    // FF D8 is the JPEG start marker.
    EXPECT_TRUE(first.ocrImageBytes.startsWith("\xFF\xD8"));
    EXPECT_EQ(QSize((*pages)[1].width, (*pages)[1].height), QSize(1200, 800));
    EXPECT_EQ(announced, (QList<int>{1, 2}));

    const auto display = runTask(renderPdfFirstPageForDisplay(pdf));
    ASSERT_TRUE(display);
    EXPECT_EQ(QSize(display->width, display->height), QSize(300, 750));
    // The display call renders once and puts the same bytes in both fields.
    EXPECT_EQ(display->ocrImageBytes, display->displayImageBytes);
}

TEST_F(PdfPagesTest, aPdfWithoutPagesGivesNoneAndOtherBytesFail)
{
    // A document that opens but has no pages is an empty result, while bytes that are no PDF
    // surface as a platform error with a code. Callers have to handle both.
    EXPECT_FALSE(runTask(renderPdfPagesForOcr(pdfWithoutPages())));
    EXPECT_FALSE(runTask(renderPdfFirstPageForDisplay(pdfWithoutPages())));
    EXPECT_EQ(plugintest::platformErrorCode(
                  [] { runTask(renderPdfPagesForOcr(QByteArray("not a pdf"))); }),
              "invalid-pdf");
}

TEST_F(PdfPagesTest, aPageBeyondTheRasterisersLimitRendersAtTheLargestSizeWithinIt)
{
    // A 72-dpi photo saved as PDF: 2600 × 2500 points, 104 MP at four times.
    const QByteArray pdf = plugintest::makePdf({QSizeF(2600, 2500)});
    // The longer wait leaves room for rendering and encoding a page close to the pixel limit.
    const auto pages = runTask(renderPdfPagesForOcr(pdf), std::chrono::seconds(120));
    ASSERT_TRUE(pages);
    const ReceiptPageImage &page = (*pages)[0];
    EXPECT_LE(qint64(page.width) * page.height, kPdfMaxRenderPixels);
    // The lower bound catches a page shrunk further than the limit demands: at least 99 % of the
    // allowed pixels must be used.
    EXPECT_GT(qint64(page.width) * page.height, kPdfMaxRenderPixels * 99 / 100);
    EXPECT_NEAR(double(page.width) / page.height, 2600.0 / 2500.0, 0.001);
    // The limit does not touch the display copy: 2600 × 1.5 = 3900 and 2500 × 1.5 = 3750, about
    // 14.6 MP.
    EXPECT_EQ(sizeOf(page.displayImageBytes), QSize(3900, 3750));
}

TEST(PdfRenderSize, fitsTheLimitKeepingTheProportions)
{
    EXPECT_EQ(pdfRenderSize(QSizeF(200, 500), 4.0), QSize(800, 2000));
    // A fractional side is rounded to whole pixels: 200.4 × 1.5 = 300.6 becomes 301.
    EXPECT_EQ(pdfRenderSize(QSizeF(200.4, 500), 1.5), QSize(301, 750));
    EXPECT_TRUE(pdfRenderSize(QSizeF(0, 500), 4.0).isEmpty());
    const QSize big = pdfRenderSize(QSizeF(10000, 20000), 4.0);
    // The cast widens before multiplying. Without fitting, this page would be 40000 × 80000, or
    // 3.2 billion pixels, more than a 32-bit int holds.
    EXPECT_LE(qint64(big.width()) * big.height(), kPdfMaxRenderPixels);
    EXPECT_NEAR(double(big.height()) / big.width(), 2.0, 0.001);
}

// A stand-in rasteriser: three pages, the second of which renders nothing.
TEST(PdfPagesWithStandIn, aPageThatRendersNothingIsLeftOutAndEveryPageIsAnnounced)
{
    viewhost::BinaryMessenger messenger;
    viewhost::ScopedDefaultMessenger scope(&messenger);
    viewhost::MethodChannel channel(QStringLiteral("brindlecourt/pdf_raster"), &messenger);
    QList<QString> calls;
    // 8 × 20 is what a 2 × 5 point page measures at four times, so the image agrees with the page
    // sizes answered by "open".
    const QByteArray jpeg = encodeImage(QImage(8, 20, QImage::Format_RGB32), "jpeg");
    channel.setMethodCallHandler([&](viewhost::MethodCall call) -> QCoro::Task<QVariant> {
        const QVariantMap args = call.arguments.toMap();
        calls.append(call.method);
        if (call.method == QLatin1String("open")) {
            QVariantList pages;
            for (int i = 0; i < 3; ++i)
                pages.append(QVariantMap{{"width", 2.0}, {"height", 5.0}});
            co_return QVariantMap{{"handle", 7}, {"pages", pages}};
        }
        // Pages are counted from 0 here but announced from 1, so the null answer for index 1
        // belongs to the page announced as 2.
        if (call.method == QLatin1String("render"))
            co_return args.value("page").toInt() == 1 ? QVariant() : QVariant(jpeg);
        co_return QVariant();
    });
    QList<int> announced;
    const auto pages = runTask(renderPdfPagesForOcr("%PDF", [&](int n) { announced.append(n); }));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->size(), 2);
    EXPECT_EQ(announced, (QList<int>{1, 2, 3}));
    EXPECT_EQ(QSize((*pages)[0].width, (*pages)[0].height), QSize(8, 20));
    // The document handle is released after the last render, also when a page gave nothing.
    EXPECT_EQ(calls.last(), "close");
}

// ---- image files ----

QImage halves(QSize size)
{
    // Red on top, blue below: which way up an image came out is plain to see.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The temporary painter is destroyed at the end of this statement, so painting has ended
    // before the image is returned.
    QPainter(&image).fillRect(0, 0, size.width(), size.height() / 2, Qt::red);
    return image;
}

TEST(ImagePages, aPngIsOnePageOfItsOwnBytes)
{
    const QByteArray png = encodeImage(halves({30, 40}), "png");
    const auto pages = pageImagesFromImageBytes(png);
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->size(), 1);
    // The file's own bytes serve both for OCR and for display; nothing is encoded again, so
    // equality can be checked byte for byte.
    EXPECT_EQ((*pages)[0], (ReceiptPageImage{png, 30, 40, png}));
    // The asynchronous form must give the same pages as the direct one.
    EXPECT_EQ(runTask(pageImagesFromImageBytesAsync(png)), pages);
    EXPECT_FALSE(pageImagesFromImageBytes("%PDF-1.4 not an image"));
    EXPECT_FALSE(pageImagesFromImageBytes({}));
}

TEST(ImagePages, anOrientedJpegIsUprightInSizeAndPixels)
{
    const QByteArray jpeg = jpegWithOrientation6(halves({60, 100}));
    // Stored sideways: a reader that ignores the tag sees it 100 wide.
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader raw(&buffer);
    raw.setAutoTransform(false);
    EXPECT_EQ(raw.read().size(), QSize(100, 60));
    const auto pages = pageImagesFromImageBytes(jpeg);
    ASSERT_TRUE(pages);
    EXPECT_EQ(QSize((*pages)[0].width, (*pages)[0].height), QSize(60, 100));
    // The requested width applies to the upright picture: 60 × 100 at width 30 is 30 × 50. The two
    // pixels read below lie well away from the colour border at row 25.
    const auto decoded = runTask(decodeImageFileAtWidth(jpeg, 30));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), QSize(30, 50));
    EXPECT_GT(qRed(decoded->pixel(15, 5)), 200);   // red on top
    EXPECT_GT(qBlue(decoded->pixel(15, 45)), 200); // blue below
    EXPECT_EQ(imageBytesSize(jpeg), QSize(60, 100));
}

TEST(ImagePages, aHeicPhotoDecodesThroughLibheif)
{
    const QByteArray heic = encodeHeic(halves({64, 48}));
    ASSERT_TRUE(isHeifImage(heic));
    const auto pages = pageImagesFromImageBytes(heic);
    ASSERT_TRUE(pages);
    // The page keeps the HEIC bytes as they are; only the size comes from decoding.
    EXPECT_EQ((*pages)[0], (ReceiptPageImage{heic, 64, 48, heic}));
    const auto small = decodeImageBytes(heic, 32);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), QSize(32, 24));
    // Rows 3 and 21 sit far from the border at row 12. The threshold is below 255 because the
    // encoding is lossy and the picture was scaled.
    EXPECT_GT(qRed(small->pixel(16, 3)), 180);
    EXPECT_GT(qBlue(small->pixel(16, 21)), 180);
    EXPECT_FALSE(isHeifImage(encodeImage(halves({4, 4}), "png")));
}

TEST(ImagePages, anImageClaimingMoreThanTheCapIsRefusedUnread)
{
    // A PNG header of 20000 × 20000 pixels (400 MP) with no image data behind it.
    QByteArray png = encodeImage(halves({4, 4}), "png");
    // 0x00004E20 is 20000, high byte first as PNG stores it. In the header the width starts at
    // byte 16, after the 8-byte signature and the chunk's length and type, and the height at byte
    // 20.
    const unsigned char side[] = {0x00, 0x00, 0x4E, 0x20};
    png.replace(16, 4, reinterpret_cast<const char *>(side), 4);
    png.replace(20, 4, reinterpret_cast<const char *>(side), 4);
    EXPECT_FALSE(imageBytesSize(png));
    EXPECT_FALSE(pageImagesFromImageBytes(png));
}

TEST(ReceiptPreview, imagesAreTheirOwnBytesPdfsTheirFirstPageAndOtherBytesNone)
{
    plugintest::PluginHarness harness{"PdfRasterPlugin"};
    PdfRasterPluginRegisterWithRegistrar(harness.registrar());
    fakes::FakeDriveGateway drive;
    const QByteArray png = encodeImage(halves({10, 10}), "png");
    const QString image = drive.addFile("a.png", "inbox", png);
    const QString pdf = drive.addFile("b.pdf", "inbox", plugintest::makePdf({QSizeF(200, 500)}));
    const QString text = drive.addFile("c.txt", "inbox", "hello");
    // An image is handed back unchanged, a PDF as its rendered first page at 1.5 times, and a file
    // that is neither gives an empty result instead of an exception.
    EXPECT_EQ(runTask(receiptPreviewImageBytes(drive, image)), png);
    const auto page = runTask(receiptPreviewImageBytes(drive, pdf));
    ASSERT_TRUE(page);
    EXPECT_EQ(sizeOf(*page), QSize(300, 750));
    EXPECT_FALSE(runTask(receiptPreviewImageBytes(drive, text)));
}

} // namespace
