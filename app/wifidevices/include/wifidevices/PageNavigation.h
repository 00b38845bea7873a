#pragma once

// How a screen of this library shows a full page over itself and how that page closes: the
// router's push and pop in the program, a small stack in tests and pictures.

#include <QCoro/QCoroTask>
#include <QVariant>

#include <functional>

class QWidget;

namespace wifidevices {

struct PageNavigation
{
    // Shows the page on top; completes with the value the page was closed with.
    std::function<QCoro::Task<QVariant>(QWidget *page)> push;
    // Closes the top page with the value (empty: closed without one).
    std::function<void(QVariant result)> pop;
};

} // namespace wifidevices
