#pragma once

#include <QString>

namespace crashreport {

class CrashReporter;

// A navigation observer for the router: every route change becomes a breadcrumb of type and
// category "navigation" with the state ("didPush", "didPop", "didReplace", "didRemove") and the
// route names it went from and to.
class NavigationBreadcrumbs
{
public:
    explicit NavigationBreadcrumbs(CrashReporter &client);

    void didPush(const QString &route, const QString &previousRoute);
    void didPop(const QString &route, const QString &previousRoute);
    void didReplace(const QString &newRoute, const QString &oldRoute);
    void didRemove(const QString &route, const QString &previousRoute);

private:
    void add(const char *state, const QString &from, const QString &to);

    CrashReporter &m_client;
};

} // namespace crashreport
