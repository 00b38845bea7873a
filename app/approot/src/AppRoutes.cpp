/*
 * Makes the route table and the one router built from it, both over the same container. The
 * router's provider calls appRoutes while the router does not exist yet, so the page builders read
 * routerProvider inside their lambdas and not while the table is filled. Observer, notifier and
 * router live in one RouterHolder, and the shared pointer handed out keeps that whole holder
 * alive. The notifier's signal is connected to Router::refresh, so a provider change can lead to
 * another redirect.
 */
#include "approot/routing/AppRoutes.h"

#include "approot/routing/RouterRedirect.h"
#include "approot/routing/RouterRefreshNotifier.h"
#include "approot/screens/ContinueSignInScreen.h"
#include "approot/screens/DemoAndDiagnosticsPages.h"
#include "approot/screens/SignInScreen.h"
#include "approot/screens/StartupScreen.h"
#include "approot/screens/WorkspaceErrorScreen.h"

#include <home/HomeDestinations.h>
#include <home/screen/HomeScreen.h>
#include <onboarding/OnboardingScreen.h>

#include <crashreport/CrashReporter.h>
#include <crashreport/NavigationBreadcrumbs.h>

namespace shell {

namespace {

// The router's observer interface over the crash reports' breadcrumbs.
class BreadcrumbObserver : public router::NavigationObserver
{
public:
    BreadcrumbObserver() : m_crumbs(crashreport::CrashReporter::instance()) {}
    void didPush(const QString &route, const QString &previous) override
    {
        m_crumbs.didPush(route, previous);
    }
    void didPop(const QString &route, const QString &previous) override
    {
        m_crumbs.didPop(route, previous);
    }
    void didReplace(const QString &route, const QString &previous) override
    {
        m_crumbs.didReplace(route, previous);
    }

private:
    crashreport::NavigationBreadcrumbs m_crumbs;
};

// What the router needs to outlive it: destroyed in reverse order, router first.
struct RouterHolder
{
    // The router's config keeps this member's address, so it must stay declared above the router
    // and the holder must stay at one place in memory.
    BreadcrumbObserver observer;
    std::unique_ptr<RouterRefreshNotifier> notifier;
    std::unique_ptr<router::Router> router;
};

} // namespace

std::vector<router::Route> appRoutes(state::ProviderContainer &container)
{
    // Copied into each builder as a bare pointer: the container must outlive the table and the
    // router made from it.
    state::ProviderContainer *c = &container;
    // Settings reaches the set-up wizard through home's registration point.
    home::setProjectWizardBuilder(&onboarding::settingsWizardPage);
    std::vector<router::Route> table;
    table.push_back({routes::splash, [c](const router::RouterState &) -> QWidget * {
                         return new StartupScreen(*c);
                     }});
    table.push_back({routes::signIn, [c](const router::RouterState &) -> QWidget * {
                         return new SignInScreen(*c);
                     }});
    table.push_back({routes::onboarding, [c](const router::RouterState &) -> QWidget * {
                         // First run: pages the wizard opens go over it on the router's stack.
                         onboarding::OnboardingNavigation navigation;
                         // c is read before the first suspension, because a lambda's captures live
                         // in the lambda and not in the coroutine's frame. r does live in the
                         // frame and keeps the router alive until the push has finished.
                         navigation.push = [c](QWidget *page) -> QCoro::Task<void> {
                             std::shared_ptr<router::Router> r = c->read(routerProvider);
                             co_await r->push(page, QStringLiteral("chooseDriveFolder"));
                         };
                         // Looked up at each call: a shared pointer captured here would sit in a
                         // page the router owns, and the two would keep each other alive.
                         navigation.pop = [c] { c->read(routerProvider)->pop(); };
                         return onboarding::buildOnboardingScreen(*c, std::move(navigation),
                                                                  false, false);
                     }});
    table.push_back({routes::home, [c](const router::RouterState &) -> QWidget * {
                         home::HomeContext context;
                         context.container = c;
                         // Gives a bare pointer without ownership; the temporary shared pointer
                         // ends with the call, so the router has to be held elsewhere.
                         context.router = [c] { return c->read(routerProvider).get(); };
                         return home::buildHomeScreen(context);
                     }});
    table.push_back({routes::demo, [c](const router::RouterState &) -> QWidget * {
                         return buildDemoScreen(*c);
                     }});
    table.push_back({routes::workspaceError, [c](const router::RouterState &) -> QWidget * {
                         return new WorkspaceErrorScreen(*c);
                     }});
    table.push_back({routes::continueSignIn, [c](const router::RouterState &) -> QWidget * {
                         return new ContinueSignInScreen(*c);
                     }});
    return table;
}

const state::Provider<std::shared_ptr<router::Router>> routerProvider(
    [](state::Ref &ref) {
        state::ProviderContainer *container = &ref.container();
        auto holder = std::make_shared<RouterHolder>();
        router::RouterConfig config;
        config.routes = appRoutes(*container);
        config.redirect = [container](const router::RouterState &s) {
            return routerRedirect(*container, s);
        };
        config.observers.push_back(&holder->observer);
        // No initial location of its own: "/" and the redirect takes over.
        holder->router = std::make_unique<router::Router>(std::move(config));
        holder->notifier = std::make_unique<RouterRefreshNotifier>(*container);
        QObject::connect(holder->notifier.get(), &RouterRefreshNotifier::changed,
                         holder->router.get(), &router::Router::refresh);
        router::Router *r = holder->router.get();
        // The aliasing constructor: the pointer gives the router but counts references to the
        // holder. When the last copy goes, the holder's members go with it, so the router never
        // outlives the observer it points to.
        return std::shared_ptr<router::Router>(std::move(holder), r);
    },
    QStringLiteral("router"));

} // namespace shell
