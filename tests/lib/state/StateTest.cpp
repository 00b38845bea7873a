// Semantics of the value kinds: lazy creation, dependencies, notification, families, notifiers.

#include <state/Providers.h>

#include <gtest/gtest.h>

#include <QString>

using namespace state;

namespace {

// Build counter that the provider lambdas capture by reference, so it is declared before the
// container that runs them.
struct Counter
{
    int builds = 0;
};

} // namespace

TEST(Providers, CreatedOnFirstReadAndKept)
{
    Counter c;
    // The value carries the number of the build: 10 from the first, and a second build would show
    // as 20.
    Provider<int> p([&](Ref &) { return ++c.builds * 10; });
    ProviderContainer container;
    EXPECT_EQ(c.builds, 0);
    EXPECT_EQ(container.read(p), 10);
    EXPECT_EQ(container.read(p), 10);
    EXPECT_EQ(c.builds, 1);
}

TEST(Providers, WatchRebuildsDependentsReadDoesNot)
{
    StateProvider<int> source([](Ref &) { return 1; });
    Counter watched, readOnly;
    Provider<int> doubled([&](Ref &ref) {
        ++watched.builds;
        return ref.watch(source) * 2;
    });
    Provider<int> snapshot([&](Ref &ref) {
        ++readOnly.builds;
        return ref.read(source);
    });
    ProviderContainer container;
    std::vector<std::pair<int, int>> heard;
    // The subscription lasts as long as sub, so it has to be kept in a variable. Listening also
    // builds doubled at once (1 * 2 = 2), which is why the first change is heard as the pair 2,
    // 10.
    auto sub =
        container.listen(doubled, [&](int prev, int next) { heard.emplace_back(prev, next); });
    EXPECT_EQ(container.read(snapshot), 1);

    setState(container, source, 5);
    EXPECT_EQ(container.read(doubled), 10);
    EXPECT_EQ(watched.builds, 2);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{2, 10}}));
    EXPECT_EQ(container.read(snapshot), 1); // no subscription: stays
    EXPECT_EQ(readOnly.builds, 1);

    // An equal value stops at the source: doubled is not rebuilt and its listener is not called.
    setState(container, source, 5); // same value: nothing happens
    EXPECT_EQ(watched.builds, 2);
    EXPECT_EQ(heard.size(), 1u);
}

TEST(Providers, UnlistenedDependentsRebuildOnNextRead)
{
    StateProvider<int> source([](Ref &) { return 1; });
    Counter c;
    Provider<int> plusOne([&](Ref &ref) {
        ++c.builds;
        return ref.watch(source) + 1;
    });
    ProviderContainer container;
    EXPECT_EQ(container.read(plusOne), 2);
    setState(container, source, 2);
    // Two changes before the next read cost one rebuild, not two. The read then computes 3 + 1 = 4
    // from the latest source, and the count goes from 1 to 2.
    setState(container, source, 3);
    EXPECT_EQ(c.builds, 1); // nobody listens: nothing rebuilt yet
    EXPECT_EQ(container.read(plusOne), 4);
    EXPECT_EQ(c.builds, 2);
}

TEST(Providers, AReadSeesAChangeTwoStepsAwayWithNobodyListening)
{
    StateProvider<int> source([](Ref &) { return 1; });
    Provider<int> middle([&](Ref &ref) { return ref.watch(source) * 10; });
    Provider<int> last([&](Ref &ref) { return ref.watch(middle) + 1; });
    ProviderContainer container;
    EXPECT_EQ(container.read(last), 11);
    // last watches middle and not source, so it has to learn that it is stale through middle,
    // which is itself not rebuilt yet. The read brings both up to date: 2 * 10 = 20, then 20 + 1 =
    // 21.
    setState(container, source, 2);
    EXPECT_EQ(container.read(last), 21);
}

TEST(Providers, DiamondRebuildsOnceAndSeesConsistentValues)
{
    StateProvider<int> a([](Ref &) { return 1; });
    Provider<int> b([&](Ref &ref) { return ref.watch(a) * 10; });
    Provider<int> c([&](Ref &ref) { return ref.watch(a) * 100; });
    std::vector<int> seen;
    // Records what every build of d saw. Both branches at a = 1 give 10 + 100 = 110, and at a = 2
    // they give 20 + 200 = 220. A build between the two updates would leave a mixed sum such as
    // 120 or 210 in the list.
    Provider<int> d([&](Ref &ref) {
        const int v = ref.watch(b) + ref.watch(c);
        seen.push_back(v);
        return v;
    });
    ProviderContainer container;
    // Keeps d listened to, so that it rebuilds during the write below; the test never reads d
    // itself.
    auto sub = container.listen(d, [](int, int) {});
    setState(container, a, 2);
    EXPECT_EQ(seen, (std::vector<int>{110, 220}));
}

TEST(Providers, SelectNotifiesOnlyWhenTheSelectedPartChanges)
{
    struct User
    {
        QString id;
        QString email;
        // Compares both members, so a new e-mail makes a different User even though the selected
        // id stays equal.
        bool operator==(const User &) const = default;
    };
    StateProvider<User> user([](Ref &) { return User{"u1", "a@x.test"}; });
    // Behaves as a provider of the id alone. perUser watches this and not user, which is what
    // shields it from e-mail changes.
    const auto userId = select(user, [](const User &u) { return u.id; });
    Counter c;
    Provider<QString> perUser([&](Ref &ref) {
        ++c.builds;
        return QStringLiteral("data of ") + ref.watch(userId);
    });
    ProviderContainer container;
    int idChanges = 0;
    auto sub = container.listen(userId, [&](const QString &, const QString &) { ++idChanges; });
    // With a listener perUser rebuilds during the write, so the build count can be checked before
    // anything reads it.
    auto keep = container.listen(perUser, [](const QString &, const QString &) {});

    setState(container, user, User{"u1", "b@x.test"}); // e-mail only
    EXPECT_EQ(idChanges, 0);
    EXPECT_EQ(c.builds, 1);
    setState(container, user, User{"u2", "b@x.test"});
    EXPECT_EQ(idChanges, 1);
    EXPECT_EQ(c.builds, 2);
    EXPECT_EQ(container.read(perUser), "data of u2");
}

TEST(Providers, ListenersInOrderUntilClosed)
{
    StateProvider<int> s([](Ref &) { return 0; });
    ProviderContainer container;
    std::vector<QString> calls;
    auto first =
        container.listen(s, [&](int, int n) { calls.push_back("first " + QString::number(n)); });
    {
        // The true makes this listener hear the current value at once, giving "second 0". The
        // first listener was added without it and hears nothing until the value becomes 1.
        auto second = container.listen(
            s, [&](int, int n) { calls.push_back("second " + QString::number(n)); }, true);
        setState(container, s, 1);
    } // second ends here
    setState(container, s, 2);
    // Ends a subscription by hand, where the inner block ended the other by scope. No listener is
    // left for the write of 3, so the list stops at "first 2".
    first.close();
    setState(container, s, 3);
    EXPECT_EQ(calls, (std::vector<QString>{"second 0", "first 1", "second 1", "first 2"}));
}

TEST(Providers, InvalidateAndRefreshRebuild)
{
    // The value is the build number, so every rebuild is visible although p depends on nothing.
    int next = 0;
    Provider<int> p([&](Ref &) { return ++next; });
    ProviderContainer container;
    EXPECT_EQ(container.read(p), 1);
    container.invalidate(p);
    EXPECT_EQ(container.read(p), 2);
    // Rebuilds and returns the new value in one call, without a separate invalidate and read.
    EXPECT_EQ(container.refresh(p), 3);
}

TEST(Providers, DisposersRunWhenTheBuildIsReplaced)
{
    StateProvider<int> s([](Ref &) { return 0; });
    std::vector<int> disposed;
    Provider<int> p([&](Ref &ref) {
        const int v = ref.watch(s);
        // v is copied into the disposer, so it reports the value of its own build even when it
        // runs after a newer one. disposed is declared outside the block because the last disposer
        // runs while the container is being destroyed.
        ref.onDispose([&disposed, v] { disposed.push_back(v); });
        return v;
    });
    {
        ProviderContainer container;
        // The listener makes the write rebuild p straight away, which runs the first build's
        // disposer before the check.
        auto sub = container.listen(p, [](int, int) {});
        setState(container, s, 1);
        EXPECT_EQ(disposed, std::vector<int>{0});
    }
    EXPECT_EQ(disposed, (std::vector<int>{0, 1})); // container gone: last build released
}

TEST(Providers, BuildErrorsRethrowOnReadAndCyclesAreCaught)
{
    Provider<int> broken([](Ref &) -> int { throw std::runtime_error("no"); });
    ProviderContainer container;
    EXPECT_THROW(container.read(broken), std::runtime_error);

    // Closes the circle between two providers that cannot both be declared first. The pointer is
    // followed when first is built, not when it is declared, and by then it points to back.
    // Reading first then watches back, which watches first again, and that ends in a logic_error
    // instead of endless recursion.
    const Provider<int> *second = nullptr;
    Provider<int> first([&](Ref &ref) { return ref.watch(*second); });
    Provider<int> back([&](Ref &ref) { return ref.watch(first); });
    second = &back;
    EXPECT_THROW(container.read(first), std::logic_error);
}

TEST(Families, OneProviderPerKey)
{
    int builds = 0;
    Family<Provider<QString>, int> greeting([&](Ref &, int key) {
        ++builds;
        return QStringLiteral("n%1").arg(key);
    });
    ProviderContainer container;
    // The family returns the same object for the same key. The container keeps one value per
    // provider, so the second read of key 1 finds the value already built and the count stays at 2
    // after three reads.
    EXPECT_EQ(&greeting(1), &greeting(1));
    EXPECT_NE(&greeting(1), &greeting(2));
    EXPECT_EQ(container.read(greeting(1)), "n1");
    EXPECT_EQ(container.read(greeting(2)), "n2");
    EXPECT_EQ(container.read(greeting(1)), "n1");
    EXPECT_EQ(builds, 2);
}

namespace {

class CartNotifier : public Notifier<QStringList>
{
public:
    QStringList build() override { return {}; }
    // Changes a copy and hands it back through setState, so listeners get a call with the new
    // list. Appending to the stored list in place would skip that step.
    void add(const QString &item)
    {
        QStringList next = state();
        next.append(item);
        setState(next);
    }
};

// One constant shared by the whole program; the cart itself lives in the container, so a new
// container starts with an empty list.
inline const NotifierProvider<CartNotifier> cartProvider;

} // namespace

TEST(Notifiers, MethodsChangeTheValue)
{
    ProviderContainer container;
    std::vector<qsizetype> sizes;
    // Listening reports changes but not the starting list, so the recorded sizes begin at 1 and
    // not 0.
    auto sub = container.listen(cartProvider, [&](const QStringList &, const QStringList &n) {
        sizes.push_back(n.size());
    });
    notifier(container, cartProvider).add("a");
    notifier(container, cartProvider).add("b");
    EXPECT_EQ(container.read(cartProvider), (QStringList{"a", "b"}));
    EXPECT_EQ(sizes, (std::vector<qsizetype>{1, 2}));
}
