// The wizard's scroll frame: the arrows by position, and the end reported once, after layout.

#include <onboarding/ScrollEdgeArrows.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using onboarding::ScrollEdgeArrows;
using testsupport::waitUntil;

namespace {

// Each test puts a page of a given height into a 300 by 200 scroll frame, shows it, and compares
// the two arrow flags with the number of reports received. Layout and scroll bar moves take effect
// through the event loop, so the tests wait for a flag or let the frame settle before they assert
// that something did not happen.
struct Frame
{
    QWidget window;
    QWidget *page = new QWidget;
    ScrollEdgeArrows *frame = nullptr;
    int reports = 0;

    explicit Frame(int pageHeight)
    {
        page->setMinimumHeight(pageHeight);
        new QVBoxLayout(page);
        // A report of true adds 1 and a report of false adds 100, so a total of 1 proves exactly
        // one report, and that it was true.
        frame = new ScrollEdgeArrows(page, [this](bool reached) { reports += reached ? 1 : 100; },
                                     &window);
        frame->setGeometry(0, 0, 300, 200);
        window.resize(300, 200);
        window.show();
    }
    // Lets the scheduled look run.
    void settle() { QTest::qWait(20); }
};

} // namespace

TEST(ScrollEdgeArrows, APageThatFitsReportsAtOnceAndShowsNoArrow)
{
    Frame f(120);
    ASSERT_TRUE(waitUntil([&] { return f.reports > 0; }));
    // Gives a second report time to arrive; without this wait the count of 1 could be read too
    // early.
    f.settle();
    EXPECT_EQ(f.reports, 1);
    EXPECT_FALSE(f.frame->showUp());
    EXPECT_FALSE(f.frame->showDown());
}

TEST(ScrollEdgeArrows, ALongPageReportsOnlyAtTheEndAndOnce)
{
    Frame f(1000);
    ASSERT_TRUE(waitUntil([&] { return f.frame->showDown(); }));
    f.settle();
    EXPECT_EQ(f.reports, 0);
    EXPECT_FALSE(f.frame->showUp());
    QScrollBar *bar = f.frame->controller();
    ASSERT_GT(bar->maximum(), 1);

    bar->setValue(1);
    ASSERT_TRUE(waitUntil([&] { return f.frame->showUp(); }));
    EXPECT_TRUE(f.frame->showDown());
    EXPECT_EQ(f.reports, 0);

    // One step short of the maximum does not count as the end.
    bar->setValue(bar->maximum() - 1);
    f.settle();
    EXPECT_TRUE(f.frame->showDown());
    EXPECT_EQ(f.reports, 0);

    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return f.reports == 1; }));
    EXPECT_FALSE(f.frame->showDown());
    EXPECT_TRUE(f.frame->showUp());

    // Back up: the arrow returns, the report does not.
    bar->setValue(0);
    ASSERT_TRUE(waitUntil([&] { return f.frame->showDown() && !f.frame->showUp(); }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return !f.frame->showDown(); }));
    f.settle();
    EXPECT_EQ(f.reports, 1);
}

TEST(ScrollEdgeArrows, APageThatGrowsShowsTheDownArrowButReportsNothingMore)
{
    Frame f(120);
    ASSERT_TRUE(waitUntil([&] { return f.reports == 1; }));
    // Taken before the page grows, so the final count shows one change only: the down arrow coming
    // on, with no flicker.
    const int changes = f.frame->arrowChanges();
    f.page->setMinimumHeight(900);
    ASSERT_TRUE(waitUntil([&] { return f.frame->showDown(); }));
    f.settle();
    EXPECT_EQ(f.reports, 1);
    EXPECT_EQ(f.frame->arrowChanges(), changes + 1);
}
