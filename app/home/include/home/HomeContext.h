#pragma once

// What every home page needs: the app-wide provider container and the router that pushes pages
// over home. Both outlive the pages.

#include <router/Router.h>
#include <state/Container.h>

#include <QCoro/QCoroTask>
#include <QVariant>

#include <functional>

class QWidget;

namespace home {

class HomeScreen;

struct HomeContext
{
    state::ProviderContainer *container = nullptr;
    // The router, asked for when a page is pushed (the root's router is built after its routes).
    std::function<router::Router *()> router;
    // The home screen the page was opened from (for the import runs' callbacks); none for pages
    // opened elsewhere.
    HomeScreen *home = nullptr;

    // Shows the page over the current one and completes once it has been closed.
    QCoro::Task<QVariant> push(QWidget *page) const;
    // Closes the top page.
    void pop(QVariant result = {}) const;
};

} // namespace home
