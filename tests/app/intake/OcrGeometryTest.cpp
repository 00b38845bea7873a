/*
 * Checks the functions that rescale OCR boxes, turn them into page fractions and back, and join
 * the findings of several pages into one document result. Boxes are written as left, top, width
 * and height. The numbers divide without rounding, so results are compared exactly.
 */
#include "intake/ocr/OcrGeometry.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace intake;

namespace {

OcrPageResult samplePage()
{
    return {
        QStringLiteral("TOTAL 12.50"),
        {{QStringLiteral("TOTAL"), {10, 20, 30, 40}}, {QStringLiteral("12.50"), {50, 20, 8, 4}}},
        {{QStringLiteral("TOTAL 12.50"), {10, 20, 48, 40}}}};
}

PageCandidates page(QList<double> prices, QStringList dates, std::optional<QString> merchant)
{
    PageCandidates p;
    p.priceValues = prices;
    p.dateTexts = dates;
    p.pickedMerchant = merchant;
    return p;
}

} // namespace

TEST(OcrGeometry, scaleOfOneKeepsTheSameResultAndOtherFactorsDivide)
{
    const OcrPageResult original = samplePage();
    const OcrPageResult same = scaleOcrPageResult(original, 1.0);
    // The same data pointer means the list is still shared: a factor of 1 copies no boxes.
    EXPECT_EQ(same.words.constData(), original.words.constData());
    EXPECT_EQ(same.lines.constData(), original.lines.constData());

    const OcrPageResult doubled = scaleOcrPageResult(original, 0.5);
    EXPECT_EQ(doubled.fullText, original.fullText);
    EXPECT_EQ(doubled.words.at(0).text, QStringLiteral("TOTAL"));
    // Each side is divided by the factor: 10 / 0.5 = 20 and 30 / 0.5 = 60.
    EXPECT_EQ(doubled.words.at(0).rect, (OcrRect{20, 40, 60, 80}));
    EXPECT_EQ(doubled.lines.at(0).rect, (OcrRect{20, 40, 96, 80}));
}

TEST(OcrGeometry, pageFractionsRoundTripAndZeroSidesGiveZero)
{
    const OcrRect rect{50, 20, 100, 40};
    const OcrRect fractions = toPageFractions(rect, 200, 80);
    EXPECT_EQ(fractions, (OcrRect{0.25, 0.25, 0.5, 0.5}));
    EXPECT_EQ(fromPageFractions(fractions, 200, 80), rect);
    // A page width of 0 gives 0 for left and width instead of a division by zero. Top and height
    // still use the page height: 20/80 = 0.25.
    EXPECT_EQ(toPageFractions(rect, 0, 80), (OcrRect{0, 0.25, 0, 0.5}));
    EXPECT_EQ(toPageFractions(rect, 200, 0), (OcrRect{0.25, 0, 0.5, 0}));
}

TEST(OcrGeometry, unionSpansEveryBox)
{
    // The far edges are compared, not the widths: right is 40 + 5 = 45 and bottom 2 + 20 = 22, so
    // from top 2 the height is 20.
    EXPECT_EQ(unionOfBoxes({{10, 5, 10, 10}, {40, 2, 5, 20}, {0, 8, 1, 1}}),
              (OcrRect{0, 2, 45, 20}));
    EXPECT_EQ(unionOfBoxes({{3, 4, 5, 6}}), (OcrRect{3, 4, 5, 6}));
}

TEST(OcrGeometry, mergeKeepsDistinctSortedPricesAndTheLastPickedValue)
{
    const DocumentOcrResult merged = mergePageCandidates({
        page({12.5, 3.0}, {QStringLiteral("01/02/2024")}, std::nullopt),
        page({12.5, 7.25}, {QStringLiteral("03/02/2024"), QStringLiteral("01/02/2024")},
             QStringLiteral("A")),
        page({}, {}, std::nullopt),
    });
    // 12.5 is on two pages and is kept once, and prices run from high to low. Dates stay in the
    // order first seen.
    EXPECT_EQ(merged.priceCandidates, (QList<double>{12.5, 7.25, 3.0}));
    EXPECT_EQ(merged.dateCandidates,
              (QStringList{QStringLiteral("01/02/2024"), QStringLiteral("03/02/2024")}));
    EXPECT_EQ(merged.candidatesPerPage.size(), 3);
    // The third page picked no merchant, and that does not wipe out the earlier pick.
    EXPECT_EQ(merged.merchant, QStringLiteral("A"));
    EXPECT_FALSE(merged.date.has_value());

    const DocumentOcrResult replaced = mergePageCandidates({
        page({}, {}, std::nullopt),
        page({}, {}, QStringLiteral("A")),
        page({}, {}, QStringLiteral("B")),
    });
    EXPECT_EQ(replaced.merchant, QStringLiteral("B"));
}

TEST(OcrGeometry, candidateKindTextForm)
{
    EXPECT_EQ(ocrCandidateKindText(OcrCandidateKind::merchant),
              QStringLiteral("OcrCandidateKind.merchant"));
    EXPECT_EQ(ocrCandidateKindFromText(QStringLiteral("OcrCandidateKind.date")),
              OcrCandidateKind::date);
    // The bare name without its prefix is not accepted.
    EXPECT_FALSE(ocrCandidateKindFromText(QStringLiteral("date")).has_value());
}
