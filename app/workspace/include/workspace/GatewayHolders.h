#pragma once

#include "workspace/GatewayPair.h"

#include <functional>
#include <optional>

namespace workspace {

// Holds the app's gateways and chooses between them: the live pair, built at its first use and
// kept for the run, or, while demo mode is on, the demo pair, so that the same workspace,
// cashbook and business-use services run over either without knowing which. Switching demo mode
// off drops the demo pair and everything kept in it.
class GatewayHolders
{
public:
    using LiveFactory = std::function<GatewayPair()>;

    explicit GatewayHolders(LiveFactory live);

    bool demoMode() const { return m_demo.has_value(); }
    // On: a fresh demo pair unless one is in use already. Off: back to the live pair.
    void setDemoMode(bool on);
    // Demo mode over a given pair (the one a demo run has filled).
    void useDemoPair(GatewayPair pair);

    std::shared_ptr<DriveGateway> drive();
    std::shared_ptr<SpreadsheetGateway> spreadsheets();
    GatewayPair current();

    // Told after every change of the pair the holders yield, so that what was built over the
    // old pair can be built again.
    void setOnChanged(std::function<void()> listener) { m_onChanged = std::move(listener); }

private:
    void changed();

    LiveFactory m_liveFactory;
    std::optional<GatewayPair> m_live;
    std::optional<GatewayPair> m_demo;
    std::function<void()> m_onChanged;
};

} // namespace workspace
