/*
 * Drives detached launches, time-outs and a widget guard on a running Qt event loop, using
 * millisecond timers as the work. valueAfter and failAfter supply tasks that end in a value or an
 * exception, and HookCapture gathers what the shared error hook receives. A detached task outlives
 * the call that starts it, so the tests keep the loop turning until it has ended.
 */
#include <shell/Async.h>

#include <testsupport/RunTask.h>

#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace shell;
using namespace std::chrono_literals;

namespace {

QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    co_return value;
}

// Suspends on the timer before it throws, so the exception arises on a later turn of the event
// loop and not inside the launching call.
QCoro::Task<void> failAfter(std::chrono::milliseconds delay)
{
    co_await valueAfter(delay, 0);
    throw std::runtime_error("boom");
}

struct HookCapture
{
    std::vector<QString> seen;
    HookCapture()
    {
        // The hook holds a raw this, so the destructor must take it out before seen is destroyed.
        setUncaughtErrorHook([this](std::exception_ptr e, QString stack) {
            seen.push_back(errorText(e) + QStringLiteral(" @ ") + stack);
        });
    }
    ~HookCapture() { setUncaughtErrorHook({}); }
};

} // namespace

TEST(LaunchDetached, ExceptionsReachTheHook)
{
    HookCapture hook;
    launchDetached(failAfter(5ms), QStringLiteral("Test: refresh"));
    launchDetached(valueAfter(5ms, 3)); // a value is dropped, nothing reported
    ASSERT_TRUE(testsupport::waitUntil([&] { return !hook.seen.empty(); }));
    // Outlasts the 5 ms value task, so a wrong report from it would show up in the count below.
    testsupport::runTask(valueAfter(20ms, 0));
    ASSERT_EQ(hook.seen.size(), 1u);
    // A real stack, through the coroutine that failed, then the label.
    EXPECT_TRUE(hook.seen[0].startsWith("boom @ #0 ")) << qPrintable(hook.seen[0]);
    EXPECT_TRUE(hook.seen[0].contains("\n#1 ")) << qPrintable(hook.seen[0]);
    EXPECT_TRUE(hook.seen[0].endsWith("\nLaunched by: Test: refresh")) << qPrintable(hook.seen[0]);
}

TEST(LaunchDetached, AThrowingHookIsContained)
{
    setUncaughtErrorHook([](std::exception_ptr, QString) { throw std::logic_error("hook"); });
    launchDetached(failAfter(1ms));
    testsupport::runTask(valueAfter(10ms, 0));
    setUncaughtErrorHook({});
    SUCCEED();
}

TEST(WithTimeout, ResultErrorOrTimeout)
{
    EXPECT_EQ(testsupport::runTask(withTimeout(valueAfter(5ms, 7), 1s)), 7);
    EXPECT_THROW(testsupport::runTask(withTimeout(failAfter(5ms), 1s)), std::runtime_error);
    try {
        testsupport::runTask(withTimeout(valueAfter(500ms, 1), 20ms, "Sign-in timed out."));
        FAIL() << "no time-out";
    } catch (const TimeoutError &e) {
        EXPECT_EQ(e.message(), "Sign-in timed out.");
        EXPECT_EQ(e.limit(), std::chrono::milliseconds(20));
    }
    // The late result of the abandoned task arrives after the time-out and is dropped quietly.
    testsupport::runTask(valueAfter(600ms, 0));
}

TEST(WithTimeout, ImmediateTaskCompletes)
{
    // Finishes without ever suspending, so withTimeout is handed a task that is already done.
    auto ready = []() -> QCoro::Task<int> { co_return 5; };
    EXPECT_EQ(testsupport::runTask(withTimeout(ready(), 10ms)), 5);
}

TEST(ScreenGuard, FalseOnceTheScreenIsGone)
{
    auto *screen = new QWidget;
    ScreenGuard guard(screen);
    EXPECT_TRUE(guard);
    delete screen;
    EXPECT_FALSE(guard);
}
