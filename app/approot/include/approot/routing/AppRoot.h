#pragma once

#include <router/Router.h>
#include <state/Container.h>

#include <QWidget>

#include <memory>

namespace shell {

// The root view: titled "Brindlecourt", in the app theme (one light theme, whatever the
// system's setting), filled by the router of routerProvider. On creation it reads the link the
// program was started with and goes there ("brindlecourt:///demo" opens the demo).
class AppRoot : public QWidget
{
    Q_OBJECT
public:
    explicit AppRoot(state::ProviderContainer &container, QWidget *parent = nullptr);

    router::Router &router() const { return *m_router; }

private:
    void showRouter(std::shared_ptr<router::Router> router);

    state::ProviderContainer &m_container;
    std::shared_ptr<router::Router> m_router;
};

// The root view inside the app-wide provider scope `scope` (the program's RootViewBuilder).
QWidget *buildAppRoot(QWidget *scope);

} // namespace shell
