/*
 * Hands out a pair of Drive and spreadsheet gateways: the demo pair while one is set, otherwise
 * the live pair, built on first use and then kept. Switching between them runs the change
 * callback, if there is one.
 */
#include "workspace/GatewayHolders.h"

#include "workspace/demo/DemoGateways.h"

namespace workspace {

GatewayHolders::GatewayHolders(LiveFactory live) : m_liveFactory(std::move(live)) {}

void GatewayHolders::setDemoMode(bool on)
{
    // Switching on again must not discard the demo pair in use.
    if (on == demoMode())
        return;
    if (on)
        m_demo = DemoGateways::create().pair();
    else
        m_demo.reset();
    changed();
}

void GatewayHolders::useDemoPair(GatewayPair pair)
{
    m_demo = std::move(pair);
    changed();
}

GatewayPair GatewayHolders::current()
{
    if (m_demo)
        return *m_demo;
    if (!m_live)
        m_live = m_liveFactory();
    return *m_live;
}

std::shared_ptr<DriveGateway> GatewayHolders::drive()
{
    return current().drive;
}

std::shared_ptr<SpreadsheetGateway> GatewayHolders::spreadsheets()
{
    return current().spreadsheets;
}

void GatewayHolders::changed()
{
    if (m_onChanged)
        m_onChanged();
}

} // namespace workspace
