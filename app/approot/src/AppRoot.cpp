/*
 * Fills the root view with the current router's view and swaps it when routerProvider gives
 * another router. The constructor shows the router before it starts goToInitialLink, because that
 * call takes its weak reference from m_router. The first read and the subscription both end in
 * showRouter, which is where m_router is set.
 */
#include "approot/routing/AppRoot.h"

#include "approot/routing/AppRoutes.h"
#include "shell/Async.h"
#include "shell/platform/AppLinks.h"

#include <state/ProviderScope.h>

#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace shell {

namespace {

// The router is held weakly, so the wait for the link does not keep a replaced one alive; the link
// is then dropped.
QCoro::Task<void> goToInitialLink(std::weak_ptr<router::Router> weak)
{
    const std::optional<QString> location = co_await AppLinks::initialLocation();
    auto router = weak.lock();
    if (router && location && !location->isEmpty())
        router->go(*location);
}

} // namespace

AppRoot::AppRoot(state::ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("appRoot"));
    setWindowTitle(QStringLiteral("Brindlecourt"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    showRouter(m_container.read(routerProvider));
    state::listenWhileAlive(
        this, m_container, routerProvider,
        [this](const std::shared_ptr<router::Router> &, const std::shared_ptr<router::Router> &next) {
            showRouter(next);
        });
    launchDetached(goToInitialLink(m_router), QStringLiteral("AppRoot.initialLink"));
}

void AppRoot::showRouter(std::shared_ptr<router::Router> router)
{
    // The same router again must stop here: the code below would put its view up for deletion and
    // then lay it out.
    if (router == m_router)
        return;
    if (m_router && m_router->view() && m_router->view()->parent() == this) {
        // The old navigator goes with the old router; the router does not own it once laid out.
        m_router->view()->hide();
        m_router->view()->setParent(nullptr);
        m_router->view()->deleteLater();
    }
    m_router = std::move(router);
    layout()->addWidget(m_router->view());
}

QWidget *buildAppRoot(QWidget *scope)
{
    state::ProviderContainer *container = state::ProviderScope::containerOf(scope);
    if (!container)
        throw std::logic_error("the root view needs the app-wide provider scope");
    return new AppRoot(*container, scope);
}

} // namespace shell
