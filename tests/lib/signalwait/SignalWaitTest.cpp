#include <signalwait/SignalWait.h>

#include <testsupport/RunTask.h>

#include <QCoreApplication>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using signalwait::SignalWait;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

class Sender : public QObject
{
    Q_OBJECT
public:
    void fire() { Q_EMIT fired(); }
Q_SIGNALS:
    void fired();
};

void turnEventLoop()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The awaiting coroutine ends at once after its first resumption; the second and third
// emissions, before any turn of the event loop, must not resume it again (the fault of a
// queued connection per wait: a resumption into a finished frame).
TEST(SignalWait, ManyEmissionsBeforeTheLoopTurnsResumeTheWaiterOnce)
{
    Sender sender;
    int resumed = 0;
    bool result = false;
    auto waiter = [&]() -> QCoro::Task<void> {
        SignalWait fired(&sender, &Sender::fired);
        result = co_await fired.emitted();
        ++resumed;
    };
    {
        QCoro::Task<void> task = waiter();
        sender.fire();
        sender.fire();
        sender.fire();
        ASSERT_TRUE(waitUntil([&] { return resumed > 0; }));
    }
    sender.fire();
    turnEventLoop();
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(result);
}

// Armed when made: an emission between arming and awaiting (work that finishes inside its
// start) is not missed.
TEST(SignalWait, AnEmissionBeforeTheAwaitIsKept)
{
    Sender sender;
    auto waiter = [&]() -> QCoro::Task<bool> {
        SignalWait fired(&sender, &Sender::fired);
        sender.fire();
        co_return co_await fired.emittedWithin(std::chrono::milliseconds(10));
    };
    EXPECT_TRUE(runTask(waiter()));
}

TEST(SignalWait, ALimitThatPassesGivesFalseAndTheWaitCanBeAwaitedAgain)
{
    Sender sender;
    auto waiter = [&]() -> QCoro::Task<std::pair<bool, bool>> {
        SignalWait fired(&sender, &Sender::fired);
        const bool first = co_await fired.emittedWithin(std::chrono::milliseconds(20));
        QTimer::singleShot(10, &sender, [&sender] { sender.fire(); });
        const bool second = co_await fired.emittedWithin(std::chrono::seconds(10));
        co_return std::make_pair(first, second);
    };
    EXPECT_EQ(runTask(waiter()), std::make_pair(false, true));
}

TEST(SignalWait, ASenderDestroyedWhileWaitedForGivesFalse)
{
    auto sender = std::make_unique<Sender>();
    auto waiter = [&]() -> QCoro::Task<bool> {
        SignalWait fired(sender.get(), &Sender::fired);
        QTimer::singleShot(0, [&sender] { sender.reset(); });
        co_return co_await fired.emitted();
    };
    EXPECT_FALSE(runTask(waiter()));
    Sender *none = nullptr;
    auto noSender = [&]() -> QCoro::Task<bool> {
        SignalWait fired(none, &Sender::fired);
        co_return co_await fired.emitted();
    };
    EXPECT_FALSE(runTask(noSender()));
}

} // namespace

#include "SignalWaitTest.moc"
