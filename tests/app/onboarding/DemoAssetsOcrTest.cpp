// The drawn sample receipts read by the real local OCR program: each names its merchant, prints
// its total and date where its prepared OCR file says, so the demo's boxes sit on real text.
#include <onboarding/DemoReceipts.h>

#include <intake/ocr/LocalOcrProgramEngine.h>
#include <intake/extraction/ReceiptFieldExtraction.h>

#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>

#include <gtest/gtest.h>

#include <chrono>

using namespace onboarding;
using namespace std::chrono_literals;

namespace {

double iou(const DemoOcrBox &a, const intake::OcrRect &b)
{
    const double left = std::max(a.left, b.left);
    const double top = std::max(a.top, b.top);
    const double right = std::min(a.left + a.width, b.left + b.width);
    const double bottom = std::min(a.top + a.height, b.top + b.height);
    if (right <= left || bottom <= top)
        return 0;
    const double inter = (right - left) * (bottom - top);
    return inter / (a.width * a.height + b.width * b.height - inter);
}

// The program may read a price set far right as a line of its own or as the last word of its
// line; either way one of its boxes sits on the price.
double bestOverlap(const DemoOcrBox &box, const intake::OcrPageResult &page)
{
    double best = 0;
    for (const intake::OcrTextBox &line : page.lines)
        best = std::max(best, iou(box, line.rect));
    for (const intake::OcrTextBox &word : page.words)
        best = std::max(best, iou(box, word.rect));
    return best;
}

bool someLineHolds(const intake::OcrPageResult &page, const QString &text)
{
    for (const intake::OcrTextBox &line : page.lines)
        if (line.text.contains(text))
            return true;
    return false;
}

} // namespace

TEST(DemoAssetsOcr, EverySampleReadsAsItsTableRowAndBoxes)
{
    const DemoAssetLoader load =
        assetFolderLoader(testsupport::sourceDir() + QStringLiteral("/assets"));
    QStringList known;
    for (const DemoReceipt &r : demoReceipts())
        known.append(r.merchant);

    // What is read is checked, not how fast: a loaded machine can be many times slower.
    intake::LocalOcrTimings roomy;
    roomy.programBound = 240s;
    intake::LocalOcrProgramEngine engine(intake::defaultLocalOcrProgramLocation(), roomy);
    for (const DemoReceipt &r : demoReceipts()) {
        SCOPED_TRACE(r.imageAssetPath.toStdString());
        const DemoOcr ocr = loadDemoOcr(r.imageAssetPath, load);
        const intake::OcrPageResult page =
            testsupport::runTask(engine.recognise(load(r.imageAssetPath)), 250s);
        const std::string text = page.fullText.toStdString();

        const intake::PageFieldExtraction fields = intake::extractReceiptFields(
            known, page, shell::DateFormatPreference::dayMonthYear);
        ASSERT_FALSE(fields.merchants.isEmpty()) << text;
        EXPECT_EQ(fields.merchants.front().merchantName, r.merchant) << text;
        EXPECT_TRUE(someLineHolds(page, QString::number(r.amount, 'f', 2))) << text;
        ASSERT_TRUE(ocr.dateText);
        EXPECT_TRUE(someLineHolds(page, *ocr.dateText)) << text;

        EXPECT_GE(bestOverlap(*ocr.merchantBox, page), 0.5) << text;
        EXPECT_GE(bestOverlap(*ocr.dateBox, page), 0.5) << text;
        for (const DemoPriceCandidate &p : ocr.priceCandidates)
            EXPECT_GE(bestOverlap(p.box, page), 0.5) << p.value.toStdString() << "\n" << text;
    }
}
