#include <testsupport/RunTask.h>

#include <signalwait/SignalWait.h>

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace std::chrono_literals;
using testsupport::runTask;
using testsupport::TaskTimedOut;

namespace {

QCoro::Task<int> valueOnceOpened(QTimer *gate, int value)
{
    signalwait::SignalWait opened(gate, &QTimer::timeout);
    co_await opened.emitted();
    co_return value;
}

QCoro::Task<int> openThenValueLater(QTimer *gate, int value)
{
    gate->start(0);
    co_await QCoro::sleepFor(100ms);
    co_return value;
}

// Both runs from one place, so the second one's call lies where the first one's did.
[[gnu::noinline]] int runOrMinusOne(QCoro::Task<int> task, std::chrono::milliseconds limit)
{
    try {
        return runTask(std::move(task), limit);
    } catch (const TaskTimedOut &) {
        return -1;
    }
}

} // namespace

// A run that gave up waiting leaves its task suspended; when that task ends during a later
// run, it must reach nothing of the first run (whose call has returned): neither its loop nor
// its result.
TEST(RunTask, ATaskThatEndsAfterItsRunGaveUpLeavesTheNextRunAlone)
{
    QTimer gate;
    gate.setSingleShot(true);
    std::vector<int> got;
    for (int run = 0; run < 2; ++run)
        got.push_back(runOrMinusOne(run == 0 ? valueOnceOpened(&gate, 7)
                                             : openThenValueLater(&gate, 8),
                                    run == 0 ? 20ms : 10s));
    EXPECT_EQ(got, (std::vector<int>{-1, 8}));
}
