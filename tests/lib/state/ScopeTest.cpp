// Child scopes with overrides and the widget helpers.

#include <state/ProviderScope.h>
#include <state/Providers.h>

#include <gtest/gtest.h>

#include <QLabel>

using namespace state;

namespace {

// Its value is the word given at construction, so a test can tell who built it: default
// construction yields "hello", the factory in the override passes "hi".
class Greeter : public Notifier<QString>
{
public:
    explicit Greeter(QString word = QStringLiteral("hello")) : m_word(std::move(word)) {}
    QString build() override { return m_word; }

private:
    QString m_word;
};

} // namespace

TEST(Scopes, OverridesInTheChildEverythingElseFromTheParent)
{
    StateProvider<QString> mode([](Ref &) { return QStringLiteral("live"); });
    // Counts builds across both containers, because the lambda captures it by reference. A second
    // element made in the child would push it to 2.
    int sharedBuilds = 0;
    Provider<int> shared([&](Ref &) { return ++sharedBuilds; });
    Provider<QString> label([&](Ref &ref) { return "mode " + ref.watch(mode); });
    NotifierProvider<Greeter> greeter;

    ProviderContainer root;
    EXPECT_EQ(root.read(shared), 1);
    // Three ways to give the child an element of its own: a fixed value, the provider's own
    // function run again in the child, and another notifier factory. label has to be listed
    // because it watches mode; an unlisted provider is taken from the parent, where it sees the
    // parent's mode.
    ProviderContainer demo(root, {mode.overrideWithValue(QStringLiteral("demo")), scoped(label),
                                  greeter.overrideWithNotifier([] {
                                      return std::make_unique<Greeter>(QStringLiteral("hi"));
                                  })});
    EXPECT_EQ(demo.read(mode), "demo");
    EXPECT_EQ(root.read(mode), "live");
    EXPECT_EQ(demo.read(label), "mode demo"); // re-run in the child: sees the child's mode
    EXPECT_EQ(root.read(label), "mode live");
    EXPECT_EQ(demo.read(shared), 1); // falls through to the parent's element
    EXPECT_EQ(sharedBuilds, 1);
    EXPECT_EQ(demo.read(greeter), "hi");
    EXPECT_EQ(root.read(greeter), "hello");

    // The write goes to the root's mode element. The root's label follows it, while the child's
    // fixed value is a separate element and stays "demo".
    setState(root, mode, QStringLiteral("other"));
    EXPECT_EQ(demo.read(mode), "demo");
    EXPECT_EQ(root.read(label), "mode other");
}

TEST(Scopes, ARootWithOverridesRunsItsWholeGraphOverThem)
{
    Provider<QString> service([](Ref &) { return QStringLiteral("live"); });
    Provider<QString> screen([&](Ref &ref) { return "shows " + ref.watch(service); });
    StateProvider<int> counter([](Ref &) { return 1; });

    ProviderContainer root(ContainerOptions{}, {service.overrideWithValue(QStringLiteral("fake"))});
    EXPECT_EQ(root.read(screen), "shows fake"); // no scoped() needed in a root
    setState(root, counter, 2);
    EXPECT_EQ(root.read(counter), 2);

    QWidget host;
    // The same rule through a widget: the label is a child of the scope, so the lookup from it
    // ends at this scope's container and screen is built over "other".
    auto *scope = new ProviderScope(ContainerOptions{},
                                    {service.overrideWithValue(QStringLiteral("other"))}, &host);
    auto *inside = new QLabel(scope);
    EXPECT_EQ(ProviderScope::containerOf(inside)->read(screen), "shows other");
}

TEST(Scopes, AScopedFamilyRunsEveryMemberInTheChildAlsoThoseMadeLater)
{
    StateProvider<QString> mode([](Ref &) { return QStringLiteral("live"); });
    // Each key gets a provider running this function, so key 1 over the mode "live" gives "live1".
    // Scoping the family as a whole covers keys that have not been asked for yet.
    Family<Provider<QString>, int> page(
        [&](Ref &ref, int n) { return ref.watch(mode) + QString::number(n); });
    ProviderContainer root;
    EXPECT_EQ(root.read(page(1)), "live1");
    ProviderContainer demo(root, {mode.overrideWithValue(QStringLiteral("demo")), scoped(page)});
    EXPECT_EQ(demo.read(page(1)), "demo1"); // read outside first: still the child's own
    EXPECT_EQ(demo.read(page(2)), "demo2"); // made after the scope
    EXPECT_EQ(root.read(page(2)), "live2");
    ProviderContainer plain(root, {mode.overrideWithValue(QStringLiteral("other"))});
    EXPECT_EQ(plain.read(page(3)), "live3"); // not scoped: the parent's element
}

TEST(Scopes, ChildMayGoFirstWhileParentValuesChange)
{
    StateProvider<int> n([](Ref &) { return 1; });
    ProviderContainer root;
    Provider<int> twice([&](Ref &ref) { return ref.watch(n) * 2; });
    {
        ProviderContainer child(root, {scoped(twice)});
        // Listening builds the child's own twice, which depends on n in the parent. That link
        // crosses containers, and the write to the root below has to reach the child through it: 2
        // * 2 = 4.
        auto sub = child.listen(twice, [](int, int) {});
        setState(root, n, 2);
        EXPECT_EQ(child.read(twice), 4);
    }
    setState(root, n, 3); // the child's element is gone and unlinked
    EXPECT_EQ(root.read(twice), 6);
}

TEST(WidgetBinding, SubscriptionEndsWithTheWidget)
{
    StateProvider<int> n([](Ref &) { return 0; });
    ProviderScope scope;
    auto *label = new QLabel;
    scope.setContent(label);
    ProviderContainer *container = ProviderScope::containerOf(label);
    ASSERT_EQ(container, &scope.container());

    int calls = 0;
    // The final true asks for a call at once with the current value, which sets the text to "0".
    // With the change to 4 that makes two calls; the write of 5 comes after the label is deleted
    // and must not reach the lambda, which uses the label.
    listenWhileAlive(
        label, *container, n,
        [&](int, int v) {
            ++calls;
            label->setText(QString::number(v));
        },
        true);
    EXPECT_EQ(label->text(), "0");
    setState(*container, n, 4);
    EXPECT_EQ(label->text(), "4");
    delete label;
    setState(*container, n, 5);
    EXPECT_EQ(calls, 2);

    // A nested scope hides the outer one: n is 5 in the outer container by now, but a widget
    // inside the inner scope finds the inner container and reads 9.
    auto *inner = new ProviderScope({n.overrideWithValue(9)}, &scope);
    auto *innerLabel = new QLabel;
    inner->setContent(innerLabel);
    EXPECT_EQ(ProviderScope::containerOf(innerLabel)->read(n), 9);
    EXPECT_EQ(ProviderScope::containerOf(nullptr), nullptr);
}
