/*
 * Checks the helpers that live beside a screen against real widgets and a turning event loop: when
 * start and first-frame callbacks run, how loads end or are dropped with their screen, in what
 * order releases happen, and what the review state starts with. Two small coroutines supply loads
 * that succeed or throw after a delay, and waitUntil keeps events moving until the callbacks have
 * arrived. The reduced-motion switch reaches beyond one test, so the test that turns it on turns
 * it off again.
 */
#include <review/ReviewScreenState.h>
#include <shell/screens/ScreenState.h>
#include <shell/theme/Motion.h>

#include <testsupport/RunTask.h>

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

QCoro::Task<int> valueLater(int value, int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    // QCoro suspends only on an active timer, so the start has to come before the await; otherwise
    // the value would be there at once.
    timer.start(ms);
    co_await timer;
    co_return value;
}

QCoro::Task<int> failLater(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    // The exception is kept in the task and reaches the load as an error, which the test below
    // reads through hasError.
    throw std::runtime_error("no list");
}

} // namespace

TEST(ScreenState, StartsOnceBeforeThePaintAndWorksOnceAfterIt)
{
    QWidget screen;
    auto *frame = new shell::ScreenState(&screen);
    QStringList order;
    frame->onStart([&] {
        order << "start";
        EXPECT_FALSE(frame->hasPaintedFirstFrame());
    });
    frame->afterFirstFrame([&] { order << "after"; });
    screen.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return order.size() == 2; }));
    screen.hide();
    screen.show();
    screen.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (QStringList{"start", "after"}));
}

TEST(ScreenState, LoadsStartWithoutWaitingAndApplyOnlyWhileShown)
{
    auto screen = std::make_unique<QWidget>();
    auto *frame = new shell::ScreenState(screen.get());
    int redraws = 0;
    std::shared_ptr<shell::PendingLoad<int>> good =
        frame->startLoad(valueLater(7, 10), [&] { ++redraws; });
    std::shared_ptr<shell::PendingLoad<int>> bad =
        frame->startLoad(failLater(10), [&] { ++redraws; });
    EXPECT_TRUE(good->isLoading());
    // A failed load calls its redraw too, hence 2 and not 1.
    ASSERT_TRUE(testsupport::waitUntil([&] { return redraws == 2; }));
    EXPECT_EQ(good->value().value(), 7);
    EXPECT_TRUE(bad->value().hasError());

    std::shared_ptr<shell::PendingLoad<int>> late =
        frame->startLoad(valueLater(9, 20), [&] { ++redraws; });
    // The 60 ms wait outlasts the 20 ms load, so the count staying at 2 shows that the callback
    // was skipped and not merely late.
    screen.reset();
    QTest::qWait(60);
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(late->isLoading()); // dropped
}

TEST(ScreenState, DisposalReleasesInReverseOnce)
{
    QStringList released;
    {
        QWidget screen;
        auto *frame = new shell::ScreenState(&screen);
        frame->onDispose([&] { released << "first"; });
        frame->onDispose([&] { released << "second"; });
        frame->dispose();
        frame->dispose();
    }
    EXPECT_EQ(released, (QStringList{"second", "first"}));
}

TEST(ScreenState, EntranceOnceAndShortUnderReducedMotion)
{
    QVariantAnimation animation;
    animation.setStartValue(0);
    animation.setEndValue(1);
    shell::setReducedMotion(true);
    shell::EntranceAnimation entrance;
    EXPECT_TRUE(entrance.startOnce(animation, 900));
    // Reduced motion cuts the asked 900 to 250; with the switch off again, durationFor gives back
    // the full 900.
    EXPECT_EQ(animation.duration(), 250);
    EXPECT_FALSE(entrance.startOnce(animation, 900));
    shell::setReducedMotion(false);
    EXPECT_EQ(shell::EntranceAnimation::durationFor(900), 900);
    EXPECT_TRUE(shell::countsAsEmpty(std::optional<QString>()));
    EXPECT_FALSE(shell::countsAsEmpty(std::optional<QString>(QString())));
}

TEST(ReviewScreenState, StartingValuesAndReleases)
{
    review::ReviewScreenState process(review::ReviewScreenState::Kind::process);
    EXPECT_TRUE(process.isLoading);
    EXPECT_FALSE(process.isLoadingLinked);
    EXPECT_EQ(process.currentPage, 0);
    EXPECT_EQ(process.zoom, 1.0);
    EXPECT_TRUE(process.pages.isEmpty());
    ASSERT_NE(process.viewTransform(), nullptr);
    EXPECT_TRUE(process.viewTransform()->value().isIdentity());
    EXPECT_FALSE(process.selectedBox()->value());
    // A QPointer turns null when its object is destroyed, so the check after dispose proves that
    // the controllers are gone at once, with no event loop turn.
    QPointer<review::ReceiptFormControllers> controllers = process.controllers();
    process.dispose();
    EXPECT_TRUE(controllers.isNull());
    EXPECT_EQ(process.selectedBox(), nullptr);

    review::ReviewScreenState reprocess(review::ReviewScreenState::Kind::reprocess);
    EXPECT_TRUE(reprocess.isLoading);
    EXPECT_TRUE(reprocess.isLoadingLinked);
    EXPECT_EQ(reprocess.viewTransform(), nullptr);
}
