/*
 * Checks colour arithmetic at the bottom layer and then what is built on it: button gradients,
 * button shadows and the theme derived from the brand colours. Tests reuse lightenColour and
 * darkenColour to state their expectations, so the table of literal hex values for those two
 * functions is what anchors the rest. If that table fails together with later tests, start with
 * the table.
 */
#include "shell/theme/Colours.h"
#include "shell/theme/AppTheme.h"

#include <gtest/gtest.h>

using namespace shell;

namespace {
// Gives a colour as upper-case #AARRGGBB. Alpha comes first and is part of the string, so
// comparing these strings also catches a wrong opacity; #DD000000 is black at alpha 221, not
// opaque black.
QString argb(const QColor &c)
{
    return c.name(QColor::HexArgb).toUpper();
}
} // namespace

TEST(Colours, ContrastingForeground)
{
    struct Case
    {
        QColor colour;
        const char *expected;
    };
    const Case cases[] = {
        {brand::navy, "#FFFFFFFF"},           {brand::page, "#DD000000"},
        {brand::seed, "#DD000000"},           {QColor(0, 0, 0), "#FFFFFFFF"},
        {QColor(255, 255, 255), "#DD000000"}, {brand::slate, "#FFFFFFFF"},
        {brand::successGreen, "#FFFFFFFF"},   {appTheme().primary, "#FFFFFFFF"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(argb(contrastingForeground(c.colour)), c.expected)
            << argb(c.colour).toStdString();
}

TEST(Colours, LightenAndDarkenInterpolateEveryChannelIncludingAlpha)
{
    struct Case
    {
        QColor colour;
        qreal fraction;
        const char *lighter;
        const char *darker;
    };
    // Worked row: lightening (100, 150, 200) by 0.22 moves red by 0.22 of its distance to 255, 100
    // + 34.1 = 134 = 86 hex. Darkening multiplies by 0.78, giving 78 = 4E hex. The transparent
    // white row shows alpha moving too: from 0 half way to opaque is 128 = 80 hex in both
    // directions.
    const Case cases[] = {
        {QColor(0, 0, 0), 0.5, "#FF808080", "#FF000000"},
        {QColor(255, 255, 255, 0), 0.5, "#80FFFFFF", "#80808080"},
        {QColor(0x10, 0x2A, 0x43), 0.0, "#FF102A43", "#FF102A43"},
        {QColor(0x10, 0x2A, 0x43), 1.0, "#FFFFFFFF", "#FF000000"},
        {QColor(100, 150, 200), 0.22, "#FF86ADD4", "#FF4E759C"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(argb(lightenColour(c.colour, c.fraction)), c.lighter);
        EXPECT_EQ(argb(darkenColour(c.colour, c.fraction)), c.darker);
    }
}

TEST(Colours, ButtonGradientRunsCornerToCornerWithThreeStops)
{
    const QColor c(100, 150, 200);
    const QLinearGradient g = buttonGradient(c);
    EXPECT_EQ(g.coordinateMode(), QGradient::ObjectBoundingMode);
    EXPECT_EQ(g.spread(), QGradient::PadSpread);
    EXPECT_EQ(g.start(), QPointF(0, 0));
    EXPECT_EQ(g.finalStop(), QPointF(1, 1));
    const QGradientStops stops = g.stops();
    // ASSERT ends the test here on a wrong count, so the indexing below cannot run past the list.
    ASSERT_EQ(stops.size(), 3);
    EXPECT_DOUBLE_EQ(stops[0].first, 0.0);
    EXPECT_DOUBLE_EQ(stops[1].first, 0.55);
    EXPECT_DOUBLE_EQ(stops[2].first, 1.0);
    EXPECT_EQ(stops[0].second, lightenColour(c, 0.22));
    EXPECT_EQ(stops[1].second, c);
    EXPECT_EQ(stops[2].second, darkenColour(c, 0.24));

    // With a rectangle the end points are its real corners, (10, 20) and (10 + 100, 20 + 40),
    // while the stops stay the same as without one.
    const QLinearGradient over = buttonGradient(c, QRectF(10, 20, 100, 40));
    EXPECT_EQ(over.start(), QPointF(10, 20));
    EXPECT_EQ(over.finalStop(), QPointF(110, 60));
    EXPECT_EQ(over.stops(), stops);
}

TEST(Colours, ButtonShadowsScaleTheMainShadowOnly)
{
    const QColor c(100, 150, 200);
    const auto rest = buttonShadows(c);
    ASSERT_EQ(rest.size(), 2u);
    QColor main = darkenColour(c, 0.32);
    main.setAlpha(128);
    EXPECT_EQ(rest[0], (BoxShadow{main, QPointF(0, 7), 16, -6}));
    EXPECT_EQ(rest[1], (BoxShadow{QColor(0, 0, 0, 20), QPointF(0, 2), 3, 0}));

    const auto pressed = buttonShadows(c, 0.45);
    // 128 × 0.45 is 57.6, yet the alpha expected is 57; rounding that product up to 58 would fail
    // here. The lengths scale without rounding, for example 7 × 0.45 = 3.15.
    EXPECT_EQ(pressed[0].colour.alpha(), 57);
    EXPECT_DOUBLE_EQ(pressed[0].offset.y(), 7 * 0.45);
    EXPECT_DOUBLE_EQ(pressed[0].blurRadius, 16 * 0.45);
    EXPECT_DOUBLE_EQ(pressed[0].spread, -6 * 0.45);
    EXPECT_EQ(pressed[1], rest[1]);
}

TEST(Theme, SchemeFromSeed)
{
    const AppTheme &t = appTheme();
    // Tone 40 of the seed's hue: a darker blue than the seed, dark enough for white text.
    EXPECT_NEAR(lightnessOf(t.primary), 40, 1.0);
    EXPECT_GT(t.primary.blue(), t.primary.red());
    EXPECT_TRUE(isDarkColour(t.primary));
    EXPECT_EQ(t.surface, brand::page);
    EXPECT_EQ(t.onSurface, brand::navy);
    EXPECT_EQ(t.surfaceContainer, brand::mist);
    EXPECT_EQ(t.barSurface, brand::navy);
    EXPECT_EQ(t.barForeground, QColor(255, 255, 255));
    EXPECT_EQ(t.shadow, darkenColour(brand::seed, 0.32));
    EXPECT_FALSE(isDarkColour(t.surface));
    // Colours hold whole channel values, so the lightness read back is compared within 1 and not
    // exactly.
    for (qreal tone : {10.0, 50.0, 90.0})
        EXPECT_NEAR(lightnessOf(toneOf(brand::seed, 48, tone)), tone, 1.0);
}
