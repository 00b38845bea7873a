// Asynchronous providers: loading and reloading, stale loads, retry on a fake clock, streams,
// awaiting a value.

#include "Latch.h"

#include <state/Providers.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>

using namespace state;
using namespace std::chrono_literals;
using statetest::Latch;

namespace {

// Loading, value and error are compared together because they overlap: a reload is loading with a
// value, a retry is loading with an error, and a failure after a success has a value and an error.
struct Flags
{
    bool loading, value, error;
    bool operator==(const Flags &) const = default;
};

template <typename T> Flags flags(const AsyncValue<T> &v)
{
    return {v.isLoading(), v.hasValue(), v.hasError()};
}

// A runtime_error stands for a failure worth retrying. The retry tests use a logic_error for the
// other kind.
std::exception_ptr failure(const char *what)
{
    return std::make_exception_ptr(std::runtime_error(what));
}

// Each build counts itself and then suspends in the latch, so pending() is the number of loads
// still unanswered. The provider captures this, so a Fixture must not be copied or moved while the
// provider is in use.
struct Fixture
{
    Latch<int> latch;
    int builds = 0;
    FutureProvider<int> provider{[this](Ref) -> QCoro::Task<int> {
        ++builds;
        co_return co_await latch.wait();
    }};
};

} // namespace

TEST(FutureProviders, LoadingThenValueThenReloadKeepsThePreviousValue)
{
    Fixture f;
    ProviderContainer container;
    EXPECT_EQ(flags(container.read(f.provider)), (Flags{true, false, false}));
    // open() resumes the waiting build inside the call, so the next read already sees the value
    // and no event loop has to turn.
    f.latch.open(7);
    EXPECT_EQ(flags(container.read(f.provider)), (Flags{false, true, false}));
    EXPECT_EQ(container.read(f.provider).value(), 7);

    container.invalidate(f.provider);
    // This read makes sure the second load is waiting before open(8), since open() throws when no
    // wait is pending.
    const auto reloading = container.read(f.provider);
    EXPECT_EQ(flags(reloading), (Flags{true, true, false}));
    EXPECT_EQ(reloading.valueOrNone(), 7);
    // valueOrNone() hands out the old 7 during a reload, while settledValue() stays empty until
    // the load has finished.
    EXPECT_EQ(reloading.settledValue(), std::nullopt);
    f.latch.open(8);
    EXPECT_EQ(container.read(f.provider).value(), 8);
}

TEST(FutureProviders, ALoadInFlightWhenInvalidatedIsDiscarded)
{
    Fixture f;
    ProviderContainer container;
    std::vector<int> heard;
    auto sub = container.listen(f.provider, [&](const AsyncValue<int> &, const AsyncValue<int> &n) {
        // A reload also carries the previous value, so states that are still loading are left out
        // to record finished loads only.
        if (n.hasValue() && !n.isLoading())
            heard.push_back(n.value());
    });
    container.invalidate(f.provider); // listened: the second load starts at once
    ASSERT_EQ(f.latch.pending(), 2u);
    f.latch.open(2, true); // the newer load answers first
    f.latch.open(1);       // the stale one ends later and is dropped
    EXPECT_EQ(container.read(f.provider).value(), 2);
    EXPECT_EQ(heard, std::vector<int>{2});
}

TEST(FutureProviders, DependencyChangeReloadsAndDropsTheOldLoad)
{
    StateProvider<QString> userId([](Ref &) { return QStringLiteral("u1"); });
    Latch<QString> latch;
    FutureProvider<QString> workspace([&](Ref ref) -> QCoro::Task<QString> {
        // The id is read before the wait and kept in the coroutine, so the first load would end as
        // "u1:old". That is why its answer must not replace the newer one.
        const QString id = ref.watch(userId);
        const QString answer = co_await latch.wait();
        co_return id + ":" + answer;
    });
    ProviderContainer container;
    auto sub = container.listen(workspace, [](const auto &, const auto &) {});
    setState(container, userId, QStringLiteral("u2"));
    ASSERT_EQ(latch.pending(), 2u);
    // The latch opens the oldest wait first, so "old" goes to the load started for u1 and "new" to
    // the one for u2.
    latch.open("old");
    EXPECT_TRUE(container.read(workspace).isLoading()); // u1's answer came back stale
    latch.open("new");
    EXPECT_EQ(container.read(workspace).value(), "u2:new");
}

TEST(FutureProviders, RetriesOnTheDefaultScheduleShowingErrorThenLoading)
{
    // Time moves only through advance(), so the long retry delays cost no real waiting.
    ManualScheduler clock;
    ContainerOptions options;
    options.scheduler = clock.scheduler();
    ProviderContainer container(options);
    Fixture f;
    auto sub = container.listen(f.provider, [](const auto &, const auto &) {});

    std::vector<std::chrono::milliseconds> delays;
    // Attempts 0 to 10 are one first load and ten retries, hence 11 builds. The last round must
    // leave before waiting[0], because the list is then empty.
    for (int attempt = 0; attempt <= 10; ++attempt) {
        ASSERT_EQ(f.latch.pending(), 1u) << attempt;
        f.latch.fail(failure("offline"));
        // Between retries the error shows and nothing loads.
        EXPECT_EQ(flags(container.read(f.provider)), (Flags{false, false, true}));
        const auto waiting = clock.pending();
        if (attempt == 10) {
            EXPECT_TRUE(waiting.empty()); // ten retries, then it stays failed
            break;
        }
        ASSERT_EQ(waiting.size(), 1u);
        delays.push_back(waiting[0]);
        // Advancing by exactly the delay is enough: the retry runs when it falls due, and it runs
        // inside this call.
        clock.advance(waiting[0]);
        EXPECT_EQ(flags(container.read(f.provider)), (Flags{true, false, true})); // loading again
    }
    // The delay doubles from 200ms and reaches 6400ms at the sixth retry, then stays there for the
    // other four.
    EXPECT_EQ(delays,
              (std::vector<std::chrono::milliseconds>{200ms, 400ms, 800ms, 1600ms, 3200ms, 6400ms,
                                                      6400ms, 6400ms, 6400ms, 6400ms}));
    EXPECT_EQ(f.builds, 11);
}

TEST(FutureProviders, ProgrammingErrorsAreNotRetriedAndSuccessResetsTheCount)
{
    ManualScheduler clock;
    ContainerOptions options;
    options.scheduler = clock.scheduler();
    ProviderContainer container(options);
    Fixture f;
    auto sub = container.listen(f.provider, [](const auto &, const auto &) {});
    f.latch.fail(std::make_exception_ptr(std::logic_error("bug")));
    EXPECT_TRUE(clock.pending().empty());

    // The logic_error left no retry behind, so a new load has to be asked for.
    container.invalidate(f.provider);
    f.latch.fail(failure("offline"));
    clock.advance(200ms);
    f.latch.fail(failure("offline"));
    // The second failure in a row waits 400ms, which shows the count going up before the success
    // below resets it.
    EXPECT_EQ(clock.pending(), std::vector<std::chrono::milliseconds>{400ms});
    clock.advance(400ms);
    f.latch.open(5);
    EXPECT_EQ(flags(container.read(f.provider)), (Flags{false, true, false}));

    container.invalidate(f.provider);
    f.latch.fail(failure("offline")); // a failure after a success keeps the value
    const auto failed = container.read(f.provider);
    EXPECT_EQ(flags(failed), (Flags{false, true, true}));
    // Without the reset, this third failure would wait 800ms instead of 200ms.
    EXPECT_EQ(clock.pending(), std::vector<std::chrono::milliseconds>{200ms}); // count restarted
}

TEST(FutureProviders, InvalidateDuringARetryWaitCancelsThatRetry)
{
    ManualScheduler clock;
    ContainerOptions options;
    options.scheduler = clock.scheduler();
    ProviderContainer container(options);
    Fixture f;
    auto sub = container.listen(f.provider, [](const auto &, const auto &) {});
    f.latch.fail(failure("offline"));
    container.invalidate(f.provider);
    // Ten seconds is far past the 200ms retry, so a retry still alive would have made a third
    // build.
    clock.advance(10s);
    EXPECT_EQ(f.builds, 2); // the pending retry found a newer load and did nothing
    f.latch.open(3); // the newer load ends with the test
    EXPECT_EQ(container.read(f.provider).valueOrNone(), 3);
}

TEST(FutureProviders, AwaitingTheValue)
{
    Fixture f;
    ProviderContainer container;
    QTimer::singleShot(5ms, [&] { f.latch.open(41); });
    EXPECT_EQ(testsupport::runTask(future(container, f.provider)), 41);
    // The latch is empty here, so a needless new load would wait with nobody to open it.
    EXPECT_EQ(testsupport::runTask(future(container, f.provider)), 41); // settled: at once

    container.invalidate(f.provider);
    QTimer::singleShot(5ms, [&] { f.latch.fail(failure("quota")); });
    // The await ends with the error of the new load and does not fall back on the earlier 41.
    EXPECT_THROW(testsupport::runTask(future(container, f.provider)), std::runtime_error);
}

TEST(FutureProviders, ABuildAwaitsAnotherProvider)
{
    Fixture f;
    FutureProvider<int> plusOne([&](Ref ref) -> QCoro::Task<int> {
        // watchFuture() both waits for the value and records the dependency, so a later change of
        // the inner provider builds plusOne again.
        const int v = co_await watchFuture(ref, f.provider);
        co_return v + 1;
    });
    ProviderContainer container;
    QTimer::singleShot(5ms, [&] { f.latch.open(1); });
    EXPECT_EQ(testsupport::runTask(future(container, plusOne)), 2);
    container.invalidate(f.provider); // plusOne depends on it and is awaited below
    QTimer::singleShot(5ms, [&] { f.latch.open(10); });
    // The reads in this condition keep the inner provider active until 10 has arrived. Only then
    // is plusOne awaited, giving 10 + 1.
    testsupport::waitUntil([&] { return !container.read(f.provider).isLoading(); });
    EXPECT_EQ(testsupport::runTask(future(container, plusOne)), 11);
}

TEST(FutureProviders, OverrideWithValue)
{
    Fixture f;
    ProviderContainer root;
    // The override belongs to the child scope. Its value is there at once, without a loading
    // state, and the build function never runs.
    ProviderContainer scope(root, {f.provider.overrideWithValue(3)});
    EXPECT_EQ(scope.read(f.provider).value(), 3);
    EXPECT_EQ(f.builds, 0);
}

TEST(StreamProviders, EventsBecomeValuesAndRebuildUnsubscribes)
{
    StateProvider<int> channel([](Ref &) { return 1; });
    // Each build adds its sink, so after a rebuild front() is the replaced one and back() the
    // current one.
    std::vector<StreamSink<QString>> sinks;
    int unsubscribed = 0;
    StreamProvider<QString> events([&](Ref ref, StreamSink<QString> sink) {
        (void)ref.watch(channel);
        sinks.push_back(sink);
        ref.onDispose([&] { ++unsubscribed; });
    });
    ProviderContainer container;
    auto sub = container.listen(events, [](const auto &, const auto &) {});
    EXPECT_TRUE(container.read(events).isLoading());
    sinks.back().add("a");
    EXPECT_EQ(container.read(events).value(), "a");
    sinks.back().addError(failure("stream broke"));
    // An error keeps the last value "a" beside it, and the next event clears the error.
    EXPECT_EQ(flags(container.read(events)), (Flags{false, true, true}));
    sinks.back().add("b");
    EXPECT_EQ(flags(container.read(events)), (Flags{false, true, false}));

    setState(container, channel, 2);
    EXPECT_EQ(unsubscribed, 1);
    sinks.front().add("late"); // the replaced subscription's sink does nothing
    // The rebuilt stream has had no event yet, so it still offers "b" from the subscription before
    // it.
    EXPECT_EQ(container.read(events).valueOrNone(), "b");
    sinks.back().add("c");
    EXPECT_EQ(container.read(events).value(), "c");
}

TEST(StreamProviders, SelectorOverAnAuthStateStream)
{
    struct User
    {
        QString uid;
        bool operator==(const User &) const = default;
    };
    // Empty until the provider is built, so the provider must be listened to or read before sink
    // is used.
    std::optional<StreamSink<std::optional<User>>> sink;
    StreamProvider<std::optional<User>> authState(
        [&](Ref, StreamSink<std::optional<User>> s) { sink = s; });
    const auto signedInUserId = select(authState, [](const AsyncValue<std::optional<User>> &a) {
        const auto user = a.valueOrNone();
        // Two layers are unwrapped: the outer one is empty before the first event, the inner one
        // when nobody is signed in. Both give no id.
        return user && *user ? std::optional<QString>((*user)->uid) : std::nullopt;
    });
    ProviderContainer container;
    std::vector<std::optional<QString>> ids;
    auto sub =
        container.listen(signedInUserId, [&](const auto &, const auto &n) { ids.push_back(n); });
    EXPECT_EQ(container.read(signedInUserId), std::nullopt); // first event awaited
    sink->add(User{"u1"});
    sink->add(User{"u1"});
    sink->addError(failure("x")); // keeps the previous value: the id stays
    sink->add(std::nullopt);
    // Four events give two notifications. The second "u1" selects an equal id, and the error keeps
    // the user, so neither is reported.
    EXPECT_EQ(ids, (std::vector<std::optional<QString>>{QString("u1"), std::nullopt}));
}
