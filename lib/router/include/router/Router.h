#pragma once

// The app's router: which screen fills the root view.
//
// Rules (see docs/architecture.md, "Router"):
// - go(location) replaces the whole page stack with the page of the location's route, after
//   the redirect. Pages of earlier locations are deleted; pushes still waiting get an empty
//   result.
// - The redirect gets the router state of the wanted location and answers a location to go to
//   instead, or none to stay. Its answer is redirected again (up to maxRedirects hops); an
//   answer equal to the location it was asked about ends the chain there, so a redirect to the
//   current location stays and never loops.
// - refresh() (connect the refresh source to it) runs the redirect again for the current
//   location and moves only when it answers somewhere else; the current page is kept otherwise.
// - push(page) shows a page above the current one; the task ends with the value handed to
//   pop(result) when that page is popped (an empty QVariant when popped without one or
//   dropped by go). The bottom page is never popped.
// - Observers hear of every push, pop and replacement, with route names.
// - A location without a route shows the not-found page (objectName "routeNotFound").
// - The root navigator is a QStackedWidget (view()); the shell puts it into the root view.

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QVariant>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace router {

// The location being resolved or shown.
struct RouterState
{
    QString location;        // as given: path and query ("/invoice/7?copy=1")
    QString matchedLocation; // the path alone ("/invoice/7")
    QString routePath;       // the matched route's pattern ("/invoice/:id"); empty: no route
    QMap<QString, QString> pathParameters;
    QMap<QString, QString> queryParameters;
};

struct Route
{
    // "/", "/sign-in", "/invoice/:id" (a ":name" segment matches any one segment).
    QString path;
    std::function<QWidget *(const RouterState &)> build;
};

// None: stay at the location asked about.
using Redirect = std::function<std::optional<QString>(const RouterState &)>;

class NavigationObserver
{
public:
    virtual ~NavigationObserver() = default;
    // previous: the route name below (push) or before (replace); empty for the first page.
    virtual void didPush(const QString &route, const QString &previous)
    {
        (void)route, (void)previous;
    }
    virtual void didPop(const QString &route, const QString &previous)
    {
        (void)route, (void)previous;
    }
    virtual void didReplace(const QString &route, const QString &previous)
    {
        (void)route, (void)previous;
    }
};

struct RouterConfig
{
    std::vector<Route> routes;
    Redirect redirect;
    QString initialLocation = QStringLiteral("/");
    std::vector<NavigationObserver *> observers; // not owned; must outlive the router
    int maxRedirects = 10;
};

class Router : public QObject
{
    Q_OBJECT
public:
    // Builds the navigator and goes to the initial location.
    explicit Router(RouterConfig config, QObject *parent = nullptr);
    ~Router() override;

    // The root navigator. Owned by the router until put into a layout (then by its parent).
    QStackedWidget *view() const { return m_view; }

    // The current location (of the bottom page) and the route state it matched.
    const RouterState &state() const { return m_state; }
    QString location() const { return m_state.location; }

    void go(const QString &location);

    // Shows `page` on top; completes with pop()'s result. `name` is the route name observers
    // hear (default: the page's objectName).
    QCoro::Task<QVariant> push(QWidget *page, QString name = {});
    void pop(QVariant result = {});
    bool canPop() const { return m_stack.size() > 1; }
    int depth() const { return int(m_stack.size()); }

    void addObserver(NavigationObserver *observer);
    void removeObserver(NavigationObserver *observer);

    // Matches a location against the route table (no redirect).
    RouterState match(const QString &location) const;

public Q_SLOTS:
    void refresh();

Q_SIGNALS:
    void locationChanged(const QString &location);

private:
    struct PushResult
    {
        std::optional<QVariant> value;
        std::coroutine_handle<> waiter;
        void settle(QVariant v);
    };
    struct Entry
    {
        QPointer<QWidget> page;
        QString name;
        std::shared_ptr<PushResult> result; // none for the bottom page
    };
    struct ResultAwaiter
    {
        std::shared_ptr<PushResult> result;
        bool await_ready() const noexcept { return result->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) noexcept { result->waiter = h; }
        QVariant await_resume() const { return *result->value; }
    };

    QString resolveRedirects(const QString &location) const;
    void show(const RouterState &state);
    QWidget *buildPage(const RouterState &state) const;

    RouterConfig m_config;
    QPointer<QStackedWidget> m_view;
    std::vector<Entry> m_stack;
    RouterState m_state;
    bool m_navigating = false;
    QString m_pendingLocation;
};

} // namespace router
