/*
 * Shows pages in a stacked widget that mirrors m_stack, whose bottom entry belongs to the current
 * location. go() resolves redirects, matches the route and has show() replace the whole stack.
 * push() adds an entry and suspends its caller on a shared PushResult, which pop(), show() or the
 * destructor settles. Settling resumes the caller on the spot, so the stack is updated before any
 * result is settled.
 */
#include "router/Router.h"

#include <QLabel>
#include <QUrl>
#include <QUrlQuery>

namespace router {

namespace {

// Empty parts are skipped, so "/invoice/7/" equals "/invoice/7", and "/" has no segments.
QStringList segments(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

} // namespace

void Router::PushResult::settle(QVariant v)
{
    if (value)
        return;
    // The value is stored before resuming because await_resume reads it. The first value wins;
    // later calls return above.
    value = std::move(v);
    if (auto h = std::exchange(waiter, nullptr))
        h.resume();
}

Router::Router(RouterConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_view(new QStackedWidget)
{
    m_view->setObjectName(QStringLiteral("rootNavigator"));
    // The first locationChanged is emitted here, before a caller can connect to it; observers
    // given in the config do hear of the first page.
    go(m_config.initialLocation);
}

Router::~Router()
{
    // Awaited pushes end; their pages go with the navigator.
    auto stack = std::move(m_stack);
    // The stack was moved out first, so code resumed here finds the router empty and a pop() from
    // it does nothing.
    for (auto &entry : stack)
        if (entry.result)
            entry.result->settle(QVariant());
    if (m_view && !m_view->parent())
        delete m_view;
}

RouterState Router::match(const QString &location) const
{
    RouterState state;
    state.location = location;
    const QUrl url(location);
    state.matchedLocation = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    // A repeated key keeps its last value: "?a=1&a=2" gives a = 2.
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        state.queryParameters.insert(key, value);

    const QStringList wanted = segments(state.matchedLocation);
    // The first matching route wins, so "/invoice/new" must be listed before "/invoice/:id". For
    // "/invoice/7" the latter gives id = 7. With no match, routePath stays empty.
    for (const Route &route : m_config.routes) {
        const QStringList pattern = segments(route.path);
        if (pattern.size() != wanted.size())
            continue;
        QMap<QString, QString> parameters;
        bool matches = true;
        for (qsizetype i = 0; i < pattern.size() && matches; ++i) {
            if (pattern[i].startsWith(u':'))
                parameters.insert(pattern[i].mid(1), wanted[i]);
            else
                matches = pattern[i] == wanted[i];
        }
        if (matches) {
            state.routePath = route.path;
            state.pathParameters = parameters;
            return state;
        }
    }
    return state;
}

QString Router::resolveRedirects(const QString &location) const
{
    QString current = location;
    if (!m_config.redirect)
        return current;
    // The limit ends cycles: with 10 hops, a redirect swapping A and B, asked about A, ends at A.
    for (int hop = 0; hop < m_config.maxRedirects; ++hop) {
        const auto next = m_config.redirect(match(current));
        if (!next || *next == current)
            return current; // stays: a redirect to itself ends the chain
        current = *next;
    }
    return current; // a chain that keeps moving stops where the last hop left it
}

QWidget *Router::buildPage(const RouterState &state) const
{
    for (const Route &route : m_config.routes)
        if (route.path == state.routePath && route.build)
            return route.build(state);
    auto *notFound = new QLabel(QStringLiteral("Page not found: ") + state.location);
    notFound->setObjectName(QStringLiteral("routeNotFound"));
    notFound->setAlignment(Qt::AlignCenter);
    return notFound;
}

// m_navigating covers all of show(), so calls from page builders, observers, resumed pushes and
// locationChanged are queued as well. There is one slot: the last location asked for wins, and an
// empty one counts as none.
void Router::go(const QString &location)
{
    if (m_navigating) {
        // A page built during navigation asked to move on: do it once this one is shown.
        m_pendingLocation = location;
        return;
    }
    m_navigating = true;
    QString next = location;
    for (;;) {
        show(match(resolveRedirects(next)));
        if (m_pendingLocation.isEmpty())
            break;
        next = std::exchange(m_pendingLocation, QString());
    }
    m_navigating = false;
}

void Router::show(const RouterState &state)
{
    const QString previous = m_stack.empty() ? QString() : m_stack.back().name;
    const QString name = state.routePath.isEmpty() ? state.matchedLocation : state.routePath;
    QWidget *page = buildPage(state);
    page->setProperty("routeLocation", state.location);

    // The new page and state are in place before the old entries are settled, so resumed code sees
    // the new location.
    auto old = std::move(m_stack);
    m_stack.clear();
    m_stack.push_back(Entry{page, name, nullptr});
    m_state = state;
    if (m_view) {
        m_view->addWidget(page);
        m_view->setCurrentWidget(page);
    }
    for (auto &entry : old) {
        if (entry.page) {
            if (m_view)
                m_view->removeWidget(entry.page);
            // Deleted later, since the old page may itself be the caller of go().
            entry.page->deleteLater();
        }
        if (entry.result)
            entry.result->settle(QVariant());
    }
    // A copy, so an observer may add or remove observers while being called.
    const auto observers = m_config.observers;
    for (NavigationObserver *o : observers) {
        if (old.empty())
            o->didPush(name, previous);
        else
            o->didReplace(name, previous);
    }
    Q_EMIT locationChanged(state.location);
}

void Router::refresh()
{
    // A navigation under way runs the redirect itself.
    if (m_navigating)
        return;
    const QString target = resolveRedirects(m_state.location);
    if (target != m_state.location)
        go(target);
}

// The task starts at once, so the page is already on view when push() returns.
QCoro::Task<QVariant> Router::push(QWidget *page, QString name)
{
    if (name.isEmpty())
        name = page->objectName();
    const QString previous = m_stack.empty() ? QString() : m_stack.back().name;
    auto result = std::make_shared<PushResult>();
    m_stack.push_back(Entry{page, name, result});
    if (m_view) {
        m_view->addWidget(page);
        m_view->setCurrentWidget(page);
    }
    const auto observers = m_config.observers;
    for (NavigationObserver *o : observers)
        o->didPush(name, previous);
    ResultAwaiter awaiter{result}; // built apart: no braces inside co_await
    // An observer may have popped the page already; the result then has a value and the await does
    // not suspend.
    co_return co_await awaiter;
}

void Router::pop(QVariant result)
{
    // The bottom entry has no result, so this guard also keeps top.result from being null below.
    if (m_stack.size() <= 1)
        return;
    Entry top = std::move(m_stack.back());
    m_stack.pop_back();
    // The page may have been deleted elsewhere; its push is still settled.
    if (top.page) {
        if (m_view)
            m_view->removeWidget(top.page);
        top.page->deleteLater();
    }
    if (m_view && m_stack.back().page)
        m_view->setCurrentWidget(m_stack.back().page);
    const auto observers = m_config.observers;
    for (NavigationObserver *o : observers)
        o->didPop(top.name, m_stack.back().name);
    top.result->settle(std::move(result));
}

void Router::addObserver(NavigationObserver *observer)
{
    m_config.observers.push_back(observer);
}

void Router::removeObserver(NavigationObserver *observer)
{
    // Removes every entry for this observer, even if it was added twice.
    std::erase(m_config.observers, observer);
}

} // namespace router
