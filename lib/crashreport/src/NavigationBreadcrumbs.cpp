#include "crashreport/NavigationBreadcrumbs.h"

#include "crashreport/CrashReporter.h"

namespace crashreport {

NavigationBreadcrumbs::NavigationBreadcrumbs(CrashReporter &client) : m_client(client) {}

void NavigationBreadcrumbs::didPush(const QString &route, const QString &previousRoute)
{
    add("didPush", previousRoute, route);
}

void NavigationBreadcrumbs::didPop(const QString &route, const QString &previousRoute)
{
    // Popping goes back from the popped route to the one below it.
    add("didPop", route, previousRoute);
}

void NavigationBreadcrumbs::didReplace(const QString &newRoute, const QString &oldRoute)
{
    add("didReplace", oldRoute, newRoute);
}

void NavigationBreadcrumbs::didRemove(const QString &route, const QString &previousRoute)
{
    add("didRemove", route, previousRoute);
}

void NavigationBreadcrumbs::add(const char *state, const QString &from, const QString &to)
{
    Breadcrumb b;
    b.type = QStringLiteral("navigation");
    b.category = QStringLiteral("navigation");
    b.data.insert(QStringLiteral("state"), QString::fromLatin1(state));
    if (!from.isEmpty())
        b.data.insert(QStringLiteral("from"), from);
    if (!to.isEmpty())
        b.data.insert(QStringLiteral("to"), to);
    m_client.addBreadcrumb(std::move(b));
}

} // namespace crashreport
