/*
 * Checks how ScrollableTable turns wheel events into sideways scrolling and when it shows its edge
 * arrows. The Table helper builds a table 300 wide around content of a chosen width, so 100 fits
 * and 1000 overflows. Tests then send wheel events to the viewport or move the scroll bar, and let
 * the event loop run before reading arrow state, since that is updated later and not inside
 * setValue.
 */
#include "shell/widgets/ScrollEdgeArrow.h"
#include "shell/widgets/ScrollableTable.h"

#include "testsupport/RunTask.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace shell;

namespace {
// The minimum width is what forces a scroll range: the scroll area cannot shrink the content below
// it.
QWidget *contentOfWidth(int width)
{
    auto *w = new QWidget;
    w->setMinimumSize(width, 80);
    return w;
}

struct Table
{
    explicit Table(int contentWidth)
        : table([contentWidth](QWidget *, QScrollBar *) { return contentOfWidth(contentWidth); })
    {
        table.resize(300, 120);
        table.show();
        // The condition is never true, so this simply runs the event loop for 30 ms to let the
        // layout settle.
        testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(30));
    }
    // Only the angle is filled in; the pixel delta stays null. The result tells whether the event
    // was taken or left for a parent.
    bool wheel(QPoint angle, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        QWidget *viewport = table.scrollArea()->viewport();
        const QPointF at(50, 40);
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QApplication::sendEvent(viewport, &event);
        return event.isAccepted();
    }
    ScrollableTable table;
};
} // namespace

TEST(ScrollableTable, WheelDeltaPrefersTheHorizontalPart)
{
    EXPECT_DOUBLE_EQ(wheelScrollDelta(QPoint(0, -120), 60), 60);
    EXPECT_DOUBLE_EQ(wheelScrollDelta(QPoint(0, 120), 60), -60);
    // The horizontal part alone counts: -240 is two notches of 120, so 2 * 60 = 120. The vertical
    // 120 adds nothing.
    EXPECT_DOUBLE_EQ(wheelScrollDelta(QPoint(-240, 120), 60), 120);
    EXPECT_DOUBLE_EQ(wheelScrollDelta(QPoint(0, 0), 60), 0);
}

TEST(ScrollableTable, VerticalWheelScrollsSidewaysWithinTheRange)
{
    Table t(1000);
    QScrollBar *bar = t.table.controller();
    ASSERT_GT(bar->maximum(), 0);
    // An upward notch gives a negative delta, so the sign is turned to get the step size. With 3
    // wheel lines that is 20 * 3 = 60.
    const int notch =
        static_cast<int>(-wheelScrollDelta(QPoint(0, 120), 20 * QApplication::wheelScrollLines()));
    EXPECT_TRUE(t.wheel(QPoint(0, -120)));
    EXPECT_EQ(bar->value(), notch);
    t.wheel(QPoint(0, 120));
    EXPECT_EQ(bar->value(), 0);
    // Never past the start or the end.
    t.wheel(QPoint(0, 1200));
    EXPECT_EQ(bar->value(), 0);
    t.wheel(QPoint(0, -120000));
    EXPECT_EQ(bar->value(), bar->maximum());
    // A trackpad gesture is left to the platform.
    bar->setValue(100);
    t.wheel(QPoint(0, -120), Qt::ScrollUpdate);
    // Only the table's own notch is ruled out; where the platform puts the bar for a gesture is
    // left open.
    EXPECT_NE(bar->value(), 100 + notch);
}

TEST(ScrollableTable, AWheelOverContentThatFitsIsLeftToThePage)
{
    // Not taken, the wheel goes on to the scroll view around the table.
    Table fits(100);
    ASSERT_EQ(fits.table.controller()->maximum(), 0);
    EXPECT_FALSE(fits.wheel(QPoint(0, -120)));
    Table wide(1000);
    EXPECT_TRUE(wide.wheel(QPoint(0, -120)));
}

TEST(ScrollableTable, ArrowsShowWhereThereIsMoreToScroll)
{
    Table narrow(100);
    ASSERT_TRUE(testsupport::waitUntil([&] { return narrow.table.controller()->maximum() == 0; }));
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(20));
    EXPECT_FALSE(narrow.table.leftArrowVisible());
    EXPECT_FALSE(narrow.table.rightArrowVisible());
    // The arrows start hidden, so content that fits changes no flag and costs no rebuild.
    EXPECT_EQ(narrow.table.arrowRebuilds(), 0);

    Table wide(1000);
    ASSERT_TRUE(testsupport::waitUntil([&] { return wide.table.rightArrowVisible(); }));
    EXPECT_FALSE(wide.table.leftArrowVisible());
    QScrollBar *bar = wide.table.controller();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(testsupport::waitUntil([&] { return wide.table.leftArrowVisible(); }));
    EXPECT_FALSE(wide.table.rightArrowVisible());
    EXPECT_TRUE(wide.table.leftArrow()->isArrowVisible());
    EXPECT_TRUE(wide.table.leftArrow()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Many scroll steps in one pass rebuild once, and only when a flag changes.
    const int before = wide.table.arrowRebuilds();
    // This makes 19 steps, from maximum - 1 down to maximum - 19. Only the first changes a flag,
    // as the right arrow comes back, so one rebuild is expected.
    for (int v = bar->maximum() - 1; v > bar->maximum() - 20; --v)
        bar->setValue(v);
    testsupport::waitUntil([] { return false; }, std::chrono::milliseconds(20));
    EXPECT_EQ(wide.table.arrowRebuilds(), before + 1);
    EXPECT_TRUE(wide.table.leftArrowVisible());
    EXPECT_TRUE(wide.table.rightArrowVisible());
}

TEST(ScrollableTable, TheRightArrowCoversNoCellAndTheEndStillShowsTheLastColumn)
{
    Table wide(1000);
    ASSERT_TRUE(testsupport::waitUntil([&] { return wide.table.rightArrowVisible(); }));
    QWidget *viewport = wide.table.scrollArea()->viewport();
    // Maps the point just past the viewport's last pixel into the table's coordinates, so it can
    // be compared with the arrow's left edge and the table's width.
    const auto viewportRight = [&] {
        return viewport->mapTo(&wide.table, QPoint(viewport->width(), 0)).x();
    };
    // The cells in view end where the arrow's strip begins.
    EXPECT_LE(viewportRight(), wide.table.rightArrow()->geometry().left());
    // Scrolled to the end: no arrow, the last column at the table's edge, and nothing of the
    // content past it.
    QScrollBar *bar = wide.table.controller();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !wide.table.rightArrowVisible(); }));
    QApplication::processEvents();
    // Hiding the arrow gives its strip back to the viewport, which can change the scroll range.
    // The bar must still stand at the end after that.
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(viewportRight(), wide.table.width());
    QWidget *content = wide.table.scrollArea()->widget();
    // Equality catches both faults: a gap after the last column and content cut off beyond the
    // edge.
    EXPECT_EQ(content->mapTo(viewport, QPoint(content->width(), 0)).x(), viewport->width());
}
