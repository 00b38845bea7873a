// Receipts drawn here are read by the real local OCR program and then by the field extraction,
// the way the page loop runs the fallback engine: prepare, recognise, scale back, extract.
#include "intake/ocr/LocalOcrImagePreparation.h"
#include "intake/ocr/LocalOcrProgramEngine.h"
#include "intake/ocr/OcrGeometry.h"
#include "intake/extraction/ReceiptFieldExtraction.h"

#include "ReceiptImages.h"
#include "TestImages.h"
#include "intake/photos/ReceiptPageImages.h"

#include <QImage>

#include <testsupport/RunTask.h>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace intake;
using shell::DateFormatPreference;
using namespace std::chrono_literals;

namespace {

struct ReceiptCase
{
    const char *dateLine;
    DateFormatPreference order;
    const char *expectedDate;
};

class RealLocalOcr : public ::testing::TestWithParam<ReceiptCase>
{
};

std::string orderName(const ::testing::TestParamInfo<ReceiptCase> &info)
{
    const char *const names[] = {"dayMonthYear", "monthDayYear", "yearMonthDay"};
    return names[int(info.param.order)];
}

} // namespace

TEST_P(RealLocalOcr, proposesMerchantDateAndTotal)
{
    const ReceiptCase &c = GetParam();
    const QByteArray image = drawReceiptJpeg({
        QStringLiteral("HARBOURSIDE CAFE"),
        QStringLiteral("12 Wharf Road"),
        QString::fromUtf8(c.dateLine),
        QStringLiteral("Flat white        4.50"),
        QStringLiteral("Banana bread      5.95"),
        QStringLiteral("Soup of the day  13.00"),
        QStringLiteral("TOTAL 23.45"),
        QStringLiteral("Thank you"),
    });
    const PreparedOcrImage prepared = prepareImageForLocalOcr(image);
    ASSERT_EQ(prepared.scale, 1.0);

    // What is read is checked here, not how fast: on a loaded machine one page can take many
    // times its usual quarter second. The product's bound is tested with a stand-in program,
    // the speed in the benchmark.
    LocalOcrTimings roomy;
    roomy.programBound = 240s;
    LocalOcrProgramEngine engine(defaultLocalOcrProgramLocation(), roomy);
    const OcrPageResult page = scaleOcrPageResult(
        testsupport::runTask(engine.recognise(prepared.jpegBytes), 250s), prepared.scale);
    ASSERT_FALSE(page.words.isEmpty()) << page.fullText.toStdString();
    EXPECT_TRUE(page.fullText.contains("TOTAL")) << page.fullText.toStdString();

    ExtractionFormFields fields;
    const QStringList known = {QStringLiteral("Bakery Lane"), QStringLiteral("Harbourside Cafe")};
    const PageCandidates candidates =
        applyPageExtraction(fields, QStringLiteral("page 1/1"), defaultMerchantDetectionSettings(),
                            known, page, c.order);
    EXPECT_EQ(fields.merchant, "Harbourside Cafe") << page.fullText.toStdString();
    EXPECT_EQ(fields.date, QString::fromUtf8(c.expectedDate)) << page.fullText.toStdString();
    EXPECT_EQ(fields.total, "23.45") << page.fullText.toStdString();
    EXPECT_TRUE(candidates.priceValues.contains(4.5));

    // The boxes are where the text was drawn: the total line lies in the lower half.
    for (const OcrCandidate &candidate : candidates.candidates)
        if (candidate.kind == OcrCandidateKind::price && candidate.text == "23.45") {
            EXPECT_GT(candidate.box.rect.top, 400);
        }
}

INSTANTIATE_TEST_SUITE_P(
    DateOrders, RealLocalOcr,
    ::testing::Values(
        ReceiptCase{"Date: 14/03/2024", DateFormatPreference::dayMonthYear, "14/03/2024"},
        ReceiptCase{"03/14/2024 10:42", DateFormatPreference::monthDayYear, "03/14/2024"},
        ReceiptCase{"2024-03-14", DateFormatPreference::yearMonthDay, "2024/03/14"}),
    orderName);

// A phone photo stored sideways with EXIF orientation 6: the shared decoder turns it upright
// before the program reads it, so the text is found and its boxes lie on the upright page.
TEST(RealLocalOcrOrientation, aSidewaysPhotoIsReadUpright)
{
    const QByteArray upright =
        drawReceiptJpeg({QStringLiteral("HARBOURSIDE CAFE"),
                         QStringLiteral("Flat white        4.50"), QStringLiteral("TOTAL 23.45")});
    const QImage image = QImage::fromData(upright);
    const QByteArray sideways = jpegWithOrientation6(image);

    const auto pages = pageImagesFromImageBytes(sideways);
    ASSERT_TRUE(pages);
    EXPECT_EQ(QSize((*pages)[0].width, (*pages)[0].height), image.size());

    const PreparedOcrImage prepared = prepareImageForLocalOcr(sideways);
    LocalOcrTimings roomy;
    roomy.programBound = 240s;
    LocalOcrProgramEngine engine(defaultLocalOcrProgramLocation(), roomy);
    const OcrPageResult page = scaleOcrPageResult(
        testsupport::runTask(engine.recognise(prepared.jpegBytes), 250s), prepared.scale);
    ASSERT_TRUE(page.fullText.contains("TOTAL")) << page.fullText.toStdString();
    int totals = 0;
    for (const OcrTextBox &line : page.lines) {
        if (!line.text.contains("TOTAL"))
            continue;
        ++totals;
        // A line of upright text: wide and low, inside the upright page, below the first line.
        EXPECT_GT(line.rect.width, 3 * line.rect.height);
        EXPECT_LE(line.rect.left + line.rect.width, image.width());
        EXPECT_GT(line.rect.top, 150);
        EXPECT_LT(line.rect.top + line.rect.height, image.height());
    }
    EXPECT_EQ(totals, 1);
}
