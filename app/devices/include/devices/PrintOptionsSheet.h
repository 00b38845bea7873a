#pragma once

// The choice between the two ways of printing a document: the installed printer software (the
// system print dialog) or direct printing to a printer found on the network.

#include <shell/widgets/Dialogs.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace devices {

enum class PrintRoute { installed, wifi };

// The chooser's two entries; picking one closes it with that route, any other close with none.
class PrintOptionsSheet : public shell::AppDialog
{
public:
    explicit PrintOptionsSheet(QWidget *context);

    std::optional<PrintRoute> chosen() const { return m_chosen; }
    // The entries' buttons, "printRouteInstalled" and "printRouteWifi".
    void choose(PrintRoute route);

    // Opens the chooser over the screen and waits for the route; none when dismissed.
    static QCoro::Task<std::optional<PrintRoute>> ask(QWidget *context);

private:
    std::optional<PrintRoute> m_chosen;
};

} // namespace devices
