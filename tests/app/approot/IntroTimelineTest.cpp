#include <approot/screens/IntroTimeline.h>

#include <gtest/gtest.h>

using namespace shell;

TEST(IntroTimeline, TracksStartAtZeroEndAtOneAndEaseBetween)
{
    const IntroProgress start = introProgressAt(0);
    EXPECT_EQ(start, IntroProgress{});
    const IntroProgress end = introProgressAt(1);
    EXPECT_EQ(end.receiptReveal, 1);
    EXPECT_EQ(end.badgePop, 1);
    EXPECT_EQ(end.statusText, 1);
    EXPECT_EQ(end.bars, fullBars);

    // 1,000 ms: the receipt is shown, the badge pops, the name has not begun.
    const IntroProgress second = introProgressAt(1000.0 / 3500);
    EXPECT_EQ(second.receiptReveal, 1);
    EXPECT_GT(second.badgePop, 0);
    EXPECT_LT(second.badgePop, 1);
    EXPECT_EQ(second.productName, 0);
    EXPECT_EQ(second.bars[0], 0);

    // 3,100 ms: three bars are full, the fourth only starts.
    const IntroProgress late = introProgressAt(3100.0 / 3500);
    EXPECT_EQ(late.bars[2], 1);
    EXPECT_EQ(late.bars[3], 0);
}

TEST(IntroTimeline, CubicCurvesFollowTheirControlPoints)
{
    const CubicEasing linear(0, 0, 1, 1);
    EXPECT_NEAR(linear.valueAt(0.3), 0.3, 1e-6);
    const CubicEasing easeOut(0.0, 0.0, 0.58, 1.0);
    EXPECT_NEAR(easeOut.valueAt(0.5), 0.6875, 0.01); // ahead of linear
    // The badge's curve overshoots above 1 before it settles.
    const CubicEasing pop(0.175, 0.885, 0.32, 1.275);
    qreal highest = 0;
    for (int i = 0; i <= 100; ++i)
        highest = std::max(highest, pop.valueAt(i / 100.0));
    EXPECT_GT(highest, 1.0);
    EXPECT_EQ(pop.valueAt(1), 1);
    // The receipt's curve is a strong ease-out: most of the way after a fifth of the time.
    const CubicEasing reveal(0.16, 1.0, 0.3, 1.0);
    EXPECT_GT(reveal.valueAt(0.2), 0.6);
}
