/*
 * Drives a Router through redirects, pushes, pops, path parameters and unknown paths, then checks
 * the visible page, the location and the observer's events. Pages are labels that carry their name
 * as object name, so one string tells which page is on top. The recorder turns navigation
 * callbacks into lines of text, and a test compares the whole history in order. In the redirect
 * test, listeners on the app state call refresh(), which runs the redirect again.
 */
#include <router/Router.h>
#include <state/Providers.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QLabel>

using namespace router;

namespace {

QWidget *page(const QString &name)
{
    auto *w = new QLabel(name);
    // shown() reads the object name, not the label's text, so without this line the pages could
    // not be told apart.
    w->setObjectName(name);
    return w;
}

Route route(const QString &path)
{
    // The path is captured by value because the builder runs after route() has returned.
    return Route{path, [path](const RouterState &) { return page(path); }};
}

// The config holds a plain pointer to it, so a test declares it before the Router and it outlives
// the Router.
struct Recorder : NavigationObserver
{
    QStringList events;
    // After "<" comes the page shown before, and after ">" the page shown again. The first page
    // has none before it, which gives "push /splash <".
    void didPush(const QString &r, const QString &p) override { events << "push " + r + " <" + p; }
    void didPop(const QString &r, const QString &p) override { events << "pop " + r + " >" + p; }
    void didReplace(const QString &r, const QString &p) override
    {
        events << "replace " + r + " <" + p;
    }
};

QString shown(const Router &r)
{
    return r.view()->currentWidget()->objectName();
}

// A small redirect over app state, read without subscribing.
inline const state::StateProvider<bool> startedProvider([](state::Ref &) { return false; });
inline const state::StateProvider<bool> signedInProvider([](state::Ref &) { return false; });

// An empty result means stay. The order of the checks matters: with both flags false, "/" goes to
// "/splash", and sign-in is asked about only once the app has started.
std::optional<QString> redirectFor(state::ProviderContainer &c, const RouterState &s)
{
    const QString loc = s.matchedLocation;
    if (!c.read(startedProvider))
        return loc == "/splash" ? std::nullopt : std::optional<QString>("/splash");
    if (!c.read(signedInProvider))
        return loc == "/sign-in" ? std::nullopt : std::optional<QString>("/sign-in");
    if (loc == "/sign-in" || loc == "/splash")
        return QStringLiteral("/");
    return std::nullopt;
}

} // namespace

TEST(Router, RedirectsFollowStateAndRefreshMovesOnlyWhenNeeded)
{
    state::ProviderContainer c;
    Recorder rec;
    RouterConfig config;
    config.routes = {route("/splash"), route("/sign-in"), route("/"), route("/settings")};
    config.redirect = [&c](const RouterState &s) { return redirectFor(c, s); };
    config.observers = {&rec};
    Router r(config);
    EXPECT_EQ(r.location(), "/splash"); // starts at "/" and the redirect takes over
    EXPECT_EQ(shown(r), "/splash");

    // The refresh source: any change of the watched state re-runs the redirect.
    std::vector<state::Subscription> subs;
    // The subscriptions are kept in a vector declared after the Router, so they end before the
    // Router their callbacks refer to.
    subs.push_back(c.listen(startedProvider, [&](bool, bool) { r.refresh(); }));
    subs.push_back(c.listen(signedInProvider, [&](bool, bool) { r.refresh(); }));

    state::setState(c, startedProvider, true);
    EXPECT_EQ(r.location(), "/sign-in");
    QWidget *signInPage = r.view()->currentWidget();
    r.refresh(); // nothing changed: same page kept
    EXPECT_EQ(r.view()->currentWidget(), signInPage);

    state::setState(c, signedInProvider, true);
    EXPECT_EQ(r.location(), "/");
    r.go("/settings");
    EXPECT_EQ(r.location(), "/settings"); // not redirected while ready
    // The first page counts as a push and each later move as a replace. The refresh that changed
    // nothing left no event.
    EXPECT_EQ(rec.events, (QStringList{"push /splash <", "replace /sign-in </splash",
                                       "replace / </sign-in", "replace /settings </"}));
}

TEST(Router, RedirectToTheCurrentLocationStaysAndLoopsEnd)
{
    RouterConfig config;
    config.routes = {route("/"), route("/workspace-error"), route("/a"), route("/b")};
    int calls = 0;
    config.redirect = [&](const RouterState &s) -> std::optional<QString> {
        ++calls;
        if (s.matchedLocation == "/workspace-error")
            return QStringLiteral("/workspace-error"); // answers itself: stays
        if (s.matchedLocation == "/a")
            return QStringLiteral("/b");
        if (s.matchedLocation == "/b")
            return QStringLiteral("/a"); // a loop between two pages
        return std::nullopt;
    };
    Router r(config);
    // Construction already ran the redirect for "/", so the count starts again to cover go()
    // alone.
    calls = 0;
    r.go("/workspace-error");
    EXPECT_EQ(r.location(), "/workspace-error");
    EXPECT_EQ(calls, 1);
    r.refresh();
    EXPECT_EQ(r.location(), "/workspace-error");

    r.go("/a");
    // Either page passes: the test requires an end to the loop, not a particular place to stop.
    EXPECT_TRUE(r.location() == "/a" || r.location() == "/b"); // ends; never hangs
}

TEST(Router, PushResultsAndPop)
{
    RouterConfig config;
    config.routes = {route("/")};
    Recorder rec;
    config.observers = {&rec};
    Router r(config);

    // The timer fires inside the event loop that runTask() turns while push() is waiting, and the
    // popped value becomes the result of push().
    QTimer::singleShot(5, [&] { r.pop(QStringLiteral("picked")); });
    const QVariant result = testsupport::runTask(r.push(page("picker")));
    EXPECT_EQ(result.toString(), "picked");
    EXPECT_EQ(shown(r), "/");
    EXPECT_EQ(r.depth(), 1);

    r.pop(); // the bottom page stays
    EXPECT_EQ(r.depth(), 1);

    // Without an argument pop() completes the push with an invalid QVariant, so a caller can tell
    // a dismissed page from a picked value.
    QTimer::singleShot(5, [&] { r.pop(); });
    EXPECT_FALSE(testsupport::runTask(r.push(page("dialog"))).isValid());

    // go() drops pushed pages; their awaiting callers get an empty result.
    QTimer::singleShot(5, [&] { r.go("/"); });
    EXPECT_FALSE(testsupport::runTask(r.push(page("editor"), "Editor")).isValid());
    // "Editor" is the name given to push(), which wins over the object name "editor". go() reports
    // one replace for the dropped page and no pop, and the pop on the bottom page reports nothing.
    EXPECT_EQ(rec.events,
              (QStringList{"push / <", "push picker </", "pop picker >/", "push dialog </",
                           "pop dialog >/", "push Editor </", "replace / <Editor"}));
}

TEST(Router, ParametersAndNotFound)
{
    RouterConfig config;
    QString seen;
    config.routes = {route("/"), Route{"/invoice/:id", [&](const RouterState &s) {
                                           seen = s.pathParameters.value("id") + "|" +
                                                  s.queryParameters.value("copy");
                                           return page("invoice");
                                       }}};
    Router r(config);
    r.go("/invoice/42?copy=1");
    EXPECT_EQ(seen, "42|1");
    // The state keeps the pattern of the matched route, not the concrete "/invoice/42".
    EXPECT_EQ(r.state().routePath, "/invoice/:id");
    r.go("/nowhere");
    // An unknown path still shows a page, recognised by its object name.
    EXPECT_EQ(shown(r), "routeNotFound");
}
