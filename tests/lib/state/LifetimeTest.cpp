// Lifetimes: values released when nobody watches them any more, and failed values built again
// when someone starts watching.

#include "Latch.h"

#include <state/Providers.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QString>

#include <stdexcept>

using namespace state;
using statetest::Latch;

namespace {

std::exception_ptr failure(const char *what)
{
    return std::make_exception_ptr(std::runtime_error(what));
}

// Does nothing with the values; it serves to make the container count a watcher. The generic
// parameters let it fit providers of different types.
auto ignore = [](const auto &, const auto &) {};

// An asynchronous value released while unwatched, over a hand-opened load.
struct Released
{
    Latch<int> latch;
    int builds = 0;
    // The build captures this, so a Released has to stay in place while its provider is in use.
    // Builds suspend in the latch until a test opens it.
    FutureProvider<int> provider{[this](Ref) -> QCoro::Task<int> {
                                     ++builds;
                                     co_return co_await latch.wait();
                                 },
                                 QStringLiteral("released"), Lifetime::whileWatched};
};

} // namespace

TEST(Lifetimes, ReleasedOnTheLastUnlistenAndBuiltAgainOnTheNextRead)
{
    Released r;
    ProviderContainer container;
    auto first = container.listen(r.provider, ignore);
    auto second = container.listen(r.provider, ignore);
    r.latch.open(1);
    EXPECT_EQ(container.read(r.provider).value(), 1);

    first.close(); // still watched by the second listener: the value stays
    EXPECT_TRUE(container.holds(r.provider));
    EXPECT_EQ(container.read(r.provider).value(), 1);
    EXPECT_EQ(r.builds, 1);

    second.close();
    // holds() must come before the read: it only asks, whereas the read below starts a new build.
    EXPECT_FALSE(container.holds(r.provider));
    EXPECT_TRUE(container.read(r.provider).isLoading()); // a new build, no kept value
    // Unlike a reload after invalidate(), a build after a release does not offer the earlier
    // value.
    EXPECT_FALSE(container.read(r.provider).hasValue());
    r.latch.open(2);
    EXPECT_EQ(container.read(r.provider).value(), 2);
    EXPECT_EQ(r.builds, 2);
}

TEST(Lifetimes, NotBuiltAgainWhileWatchedAndAppWideValuesStay)
{
    Released r;
    int appBuilds = 0;
    // Without a Lifetime argument the value is kept app-wide. The build returns its own count, so
    // a value that is still 1 proves it ran once.
    Provider<int> appWide([&](Ref &) { return ++appBuilds; });
    ProviderContainer container;
    {
        auto sub = container.listen(r.provider, ignore);
        auto appSub = container.listen(appWide, ignore);
        r.latch.open(5);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(container.read(r.provider).value(), 5);
            EXPECT_EQ(container.read(appWide), 1);
        }
    }
    EXPECT_EQ(r.builds, 1);
    EXPECT_EQ(container.read(appWide), 1); // app-wide: kept after its listener went
    EXPECT_EQ(appBuilds, 1);
}

TEST(Lifetimes, ADependentWatchesItsDependenciesAndReleasesThemWithItself)
{
    int sourceBuilds = 0, middleBuilds = 0;
    // The first build gives 10 and the second 20, so the result of middle tells which build of
    // source it used: 11 or 21.
    Provider<int> source([&](Ref &) { return ++sourceBuilds * 10; }, QStringLiteral("source"),
                         Lifetime::whileWatched);
    Provider<int> middle(
        [&](Ref &ref) {
            ++middleBuilds;
            return ref.watch(source) + 1;
        },
        QStringLiteral("middle"), Lifetime::whileWatched);
    ProviderContainer container;
    {
        auto sub = container.listen(middle, ignore);
        EXPECT_EQ(container.read(middle), 11);
        // During the rebuild middle briefly has to give up and take back its dependency. If source
        // were released in between, it would be built again and the read would give 21.
        container.invalidate(middle); // a rebuild keeps the dependency it watches again
        EXPECT_EQ(container.read(middle), 11);
        EXPECT_EQ(sourceBuilds, 1);
    }
    EXPECT_FALSE(container.holds(middle));
    EXPECT_FALSE(container.holds(source)); // only the dependent watched it
    // Both were released, so this read builds source a second time, 20 + 1. For middle it is the
    // third build, after the first and the invalidated one.
    EXPECT_EQ(container.read(middle), 21);
    EXPECT_EQ(middleBuilds, 3);
}

TEST(Lifetimes, FamilyMembersAreReleasedPerKey)
{
    std::map<QString, int> builds;
    // Calling the family with an equal key reaches the same held value, so the tests can name a
    // member again without keeping the provider.
    Family<Provider<QString>, QString> family(
        [&](Ref &, QString key) {
            ++builds[key];
            return key.toUpper();
        },
        QStringLiteral("family"), Lifetime::whileWatched);
    ProviderContainer container;
    auto a = container.listen(family(QStringLiteral("a")), ignore);
    auto b = container.listen(family(QStringLiteral("b")), ignore);
    a.close();
    EXPECT_FALSE(container.holds(family(QStringLiteral("a"))));
    EXPECT_TRUE(container.holds(family(QStringLiteral("b"))));
    EXPECT_EQ(container.read(family(QStringLiteral("a"))), QStringLiteral("A"));
    EXPECT_EQ(container.read(family(QStringLiteral("b"))), QStringLiteral("B"));
    // Closing the listener released "a" alone, so only that key was built again by the read.
    EXPECT_EQ(builds[QStringLiteral("a")], 2);
    EXPECT_EQ(builds[QStringLiteral("b")], 1);
}

TEST(Lifetimes, APendingLoadEndingAfterTheReleaseIsDropped)
{
    Released r;
    ProviderContainer container;
    std::vector<int> heard;
    {
        auto sub = container.listen(r.provider, ignore);
        // The load must be suspended when the block ends, otherwise the release would not happen
        // with a load in flight.
        ASSERT_EQ(r.latch.pending(), 1u);
    }
    EXPECT_FALSE(container.holds(r.provider));
    // The released build's wait is still at the front of the latch. It has to be used up here, or
    // open(2) below would answer the old load instead of the new one.
    r.latch.open(1); // the released build's answer reaches nobody
    EXPECT_FALSE(container.holds(r.provider));

    auto sub = container.listen(r.provider, [&](const AsyncValue<int> &, const AsyncValue<int> &n) {
        if (n.hasValue() && !n.isLoading())
            heard.push_back(n.value());
    });
    r.latch.open(2);
    // Only the second build's answer is heard; the 1 from the released build never reaches the new
    // listener.
    EXPECT_EQ(heard, std::vector<int>{2});
    EXPECT_EQ(r.builds, 2);
}

TEST(Lifetimes, AwaitingWatchesUntilTheValueArrives)
{
    Released r;
    ProviderContainer container;
    // The watching starts with this call, not when runTask() runs the task, so the value is held
    // straight away.
    auto task = state::future(container, r.provider);
    EXPECT_TRUE(container.holds(r.provider)); // the waiter keeps the load
    r.latch.open(3);
    EXPECT_EQ(testsupport::runTask(std::move(task)), 3);
    EXPECT_FALSE(container.holds(r.provider)); // nobody else watched: the next await reads again
    auto again = state::future(container, r.provider);
    // The first value was released, so a second load is waiting here. Had the old value been
    // reused, the latch would be empty and open() would throw.
    r.latch.open(4);
    EXPECT_EQ(testsupport::runTask(std::move(again)), 4);
    EXPECT_EQ(r.builds, 2);
}

TEST(Lifetimes, AFailedAppWideValueIsBuiltAgainWhenSomeoneStartsListening)
{
    Latch<int> latch;
    int idBuilds = 0, listBuilds = 0;
    // An app-wide lookup that is never retried, and a list over it.
    FutureProvider<int> lookup(
        [&](Ref) -> QCoro::Task<int> {
            ++idBuilds;
            co_return co_await latch.wait();
        },
        QStringLiteral("lookup"), noRetry);
    FutureProvider<int> list(
        [&](Ref ref) -> QCoro::Task<int> {
            ++listBuilds;
            // A failed lookup throws out of this co_await, so the list fails with it. A lookup of
            // 21 gives 42.
            co_return co_await watchFuture(ref, lookup) * 2;
        },
        QStringLiteral("list"), noRetry);
    ProviderContainer container;
    {
        auto screen = container.listen(list, ignore);
        latch.fail(failure("503"));
        EXPECT_TRUE(container.read(list).hasError());
        // The number is noted rather than fixed, because the test does not care how often the list
        // was built on the way to the failure, only that it no longer grows.
        const int listBuildsAfterFailure = listBuilds;
        // While the failure is shown, reads and further listeners keep it: no reload loop.
        auto second = container.listen(list, ignore);
        EXPECT_TRUE(container.read(list).hasError());
        EXPECT_EQ(idBuilds, 1);
        EXPECT_EQ(listBuilds, listBuildsAfterFailure);
        // No pending wait means that neither the reads nor the second listener started another
        // load.
        EXPECT_EQ(latch.pending(), 0u);
    }
    // A read alone does not start the failed load again; that takes a new listener after the
    // others have gone.
    EXPECT_TRUE(container.read(list).hasError()); // app-wide: kept while nobody looks

    auto reopened = container.listen(list, ignore); // the screen opens again
    EXPECT_TRUE(container.read(list).isLoading());
    latch.open(21);
    EXPECT_EQ(container.read(list).value(), 42);
    // Building the list again is not enough. The failed lookup under it has to load again too, or
    // the list would only repeat the old error.
    EXPECT_EQ(idBuilds, 2);

    // A value (not an error) is not read again by a new listener.
    auto another = container.listen(list, ignore);
    EXPECT_EQ(idBuilds, 2);
}

TEST(Lifetimes, AwaitingAFailedValueNobodyListensToLoadsItAgain)
{
    Latch<int> latch;
    int builds = 0;
    FutureProvider<int> lookup(
        [&](Ref) -> QCoro::Task<int> {
            ++builds;
            co_return co_await latch.wait();
        },
        QStringLiteral("lookup"), noRetry);
    ProviderContainer container;
    auto first = state::future(container, lookup);
    latch.fail(failure("offline"));
    // With this the first await is over and nobody watches the failed value any more.
    EXPECT_THROW(testsupport::runTask(std::move(first)), std::runtime_error);
    auto second = state::future(container, lookup);
    // The second await must already have started a new load. If it had returned the stored error,
    // there would be no wait to open.
    latch.open(7);
    EXPECT_EQ(testsupport::runTask(std::move(second)), 7);
    EXPECT_EQ(builds, 2);
}

TEST(Lifetimes, AFailedSyncValueIsBuiltAgainForANewListener)
{
    int builds = 0;
    Provider<int> flaky([&](Ref &) -> int {
        // Only the first build throws, so the value 2 below means exactly one more build.
        if (++builds == 1)
            throw std::runtime_error("first");
        return builds;
    });
    ProviderContainer container;
    // For a synchronous provider the read passes the build's exception to the caller.
    EXPECT_THROW(container.read(flaky), std::runtime_error);
    auto sub = container.listen(flaky, ignore);
    EXPECT_EQ(container.read(flaky), 2);
}

TEST(Lifetimes, AChildScopeGoingReleasesTheParentValuesOnlyItWatched)
{
    int builds = 0;
    Provider<int> shared([&](Ref &) { return ++builds; }, QStringLiteral("shared"),
                         Lifetime::whileWatched);
    // This one is app-wide within its container, so it keeps watching the shared value even
    // without a listener of its own.
    Provider<int> local([&](Ref &ref) { return ref.watch(shared) * 100; });
    ProviderContainer root;
    {
        // scoped() makes the child hold the local value, while the shared one is held by the root.
        ProviderContainer child(root, {scoped(local)});
        auto sub = child.listen(local, ignore);
        EXPECT_EQ(child.read(local), 100);
        EXPECT_TRUE(root.holds(shared));
    }
    // The subscription ends first, but the local value outlives it. The end of the child is what
    // stops the watching and releases the shared value.
    EXPECT_FALSE(root.holds(shared));
}

TEST(Lifetimes, AValueOnlyReadIsBuiltAnewForTheNextWatcher)
{
    Released r;
    ProviderContainer container;
    (void)container.read(r.provider); // a plain read: nobody watches the value it leaves
    r.latch.open(1);
    EXPECT_EQ(container.read(r.provider).value(), 1);
    // Nobody watched the 1 left by the plain read, so the await starts a new load and gets 2.
    auto task = state::future(container, r.provider);
    r.latch.open(2);
    EXPECT_EQ(testsupport::runTask(std::move(task)), 2);

    (void)container.read(r.provider);
    // Answers the third build, started by the plain read after the await had released its value.
    r.latch.open(3);
    auto sub = container.listen(r.provider, ignore);
    r.latch.open(4);
    EXPECT_EQ(container.read(r.provider).value(), 4);
    auto second = container.listen(r.provider, ignore); // watched now: no new build
    // The four builds come from read, await, read and listen. The last listener joins a watched
    // value and adds none.
    EXPECT_EQ(r.builds, 4);
}
