#include "shell/widgets/PageNavigation.h"

#include <QPointer>

#include <exception>

namespace shell {

QCoro::Task<void> openPageThenRefresh(QObject *owner, std::function<void()> refresh,
                                      PagePusher push, PageBuilder build)
{
    QPointer<QObject> guard(owner);
    QWidget *page = build();
    std::exception_ptr failure;
    try {
        co_await push(page);
    } catch (...) {
        failure = std::current_exception();
    }
    // The owner's data may have changed on the page, whatever the page answered.
    if (guard && refresh)
        refresh();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace shell
