#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace shell {

// Pushes a full-screen page and yields its result once it has closed (none when it closed
// without one). The router provides it.
using PagePusher = std::function<QCoro::Task<std::optional<bool>>(QWidget *page)>;
using PageBuilder = std::function<QWidget *()>;

// Pushes the page built by `build`, waits until it has closed, whatever its result, and then
// calls `refresh`, unless `owner` has gone meanwhile.
QCoro::Task<void> openPageThenRefresh(QObject *owner, std::function<void()> refresh,
                                      PagePusher push, PageBuilder build);

} // namespace shell
