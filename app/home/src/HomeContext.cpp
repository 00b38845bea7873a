/*
 * Forwards page pushes and pops to the router that the context looks up on every call.
 */
#include "home/HomeContext.h"

#include <QWidget>

namespace home {

QCoro::Task<QVariant> HomeContext::push(QWidget *page) const
{
    router::Router *r = router();
    co_return co_await r->push(page);
}

void HomeContext::pop(QVariant result) const
{
    router()->pop(std::move(result));
}

} // namespace home
