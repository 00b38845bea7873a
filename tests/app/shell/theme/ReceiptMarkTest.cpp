#include "shell/theme/AppLogo.h"
#include "shell/theme/ReceiptLogoPainter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace shell;

namespace {
// Renders the mark at design size (one pixel per design unit, origin at design (44, 23)).
QImage render(const BarProgress &bars)
{
    QImage image(424, 466, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintReceiptMark(painter, QRectF(0, 0, 424, 466), QColor(0x1E, 0xA7, 0xFD), bars);
    return image;
}

int alphaAt(const QImage &image, qreal designX, qreal designY)
{
    return qAlpha(image.pixel(static_cast<int>(designX - 44), static_cast<int>(designY - 23)));
}

QPointF centreOfBar(int i) { return receiptBarRect(i).center(); }
} // namespace

TEST(ReceiptMark, OutlineHasTwoHolesAndBarsFollowProgress)
{
    const QImage empty = render({0, 0, 0, 0});
    // The frame of the receipt and the fold are filled...
    EXPECT_EQ(alphaAt(empty, 150, 200), 255);
    EXPECT_EQ(alphaAt(empty, 80, 400), 255);
    EXPECT_EQ(alphaAt(empty, 430, 300), 255);
    // ...the body and the bottom strip are holes, and no bar is drawn.
    EXPECT_EQ(alphaAt(empty, 250, 300), 0);
    EXPECT_EQ(alphaAt(empty, 200, 405), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(alphaAt(empty, centreOfBar(i).x(), centreOfBar(i).y()), 0) << i;
    // Above the zigzag's valleys nothing is drawn.
    EXPECT_EQ(alphaAt(empty, 144, 46), 0);

    const QImage full = render(fullBars);
    for (int i = 0; i < 4; ++i) {
        const QRectF bar = receiptBarRect(i);
        EXPECT_EQ(alphaAt(full, bar.center().x(), bar.center().y()), 255) << i;
        // Full height: the rows near the bar's top and bottom edges are filled too.
        EXPECT_EQ(alphaAt(full, bar.center().x(), bar.top() + 1), 255) << i;
        EXPECT_EQ(alphaAt(full, bar.center().x(), bar.bottom() - 1.5), 255) << i;
    }

    const QImage half = render({0.5, 0, 2.0, -1});
    const QRectF bar0 = receiptBarRect(0);
    const int a = alphaAt(half, bar0.center().x(), bar0.center().y());
    EXPECT_NEAR(a, 128, 3);
    // Half progress: 0.6 of the height, so the bar's top rows stay empty.
    EXPECT_EQ(alphaAt(half, bar0.center().x(), bar0.top() + 2), 0);
    // Progress is clamped: 2 draws a full bar, -1 none.
    EXPECT_EQ(alphaAt(half, centreOfBar(2).x(), centreOfBar(2).y()), 255);
    EXPECT_EQ(alphaAt(half, centreOfBar(3).x(), centreOfBar(3).y()), 0);
}

TEST(ReceiptMark, PainterRendersAgainOnlyOnChange)
{
    ReceiptLogoPainter mark;
    mark.setColour(Qt::blue);
    QImage target(100, 110, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    mark.paint(painter, QRectF(0, 0, 100, 110));
    mark.paint(painter, QRectF(0, 0, 100, 110));
    EXPECT_EQ(mark.renderCount(), 1);
    mark.setBars(fullBars); // unchanged
    mark.setColour(Qt::blue);
    mark.paint(painter, QRectF(0, 0, 100, 110));
    EXPECT_EQ(mark.renderCount(), 1);
    mark.setBars({1, 1, 1, 0.5});
    mark.paint(painter, QRectF(0, 0, 100, 110));
    EXPECT_EQ(mark.renderCount(), 2);
    mark.setColour(Qt::red);
    mark.paint(painter, QRectF(0, 0, 100, 110));
    EXPECT_EQ(mark.renderCount(), 3);
}

TEST(ReceiptMark, AppLogoIsTenPerCentTallerThanWideWithTheBadgeOverhang)
{
    AppLogo logo(150);
    EXPECT_EQ(logo.sizeHint(), QSize(158, 165));
}
