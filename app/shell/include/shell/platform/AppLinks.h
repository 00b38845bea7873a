#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace shell {

// Deep links: the brindlecourt: URL the program was started with.
//
// Channel "brindlecourt/app_links": getInitialLink -> string or null.
class AppLinks
{
public:
    // The full initial link, or none.
    static QCoro::Task<std::optional<QString>> initialLink();
    // The router location of the initial link ("/demo" for brindlecourt:///demo), or none.
    static QCoro::Task<std::optional<QString>> initialLocation();
};

} // namespace shell
