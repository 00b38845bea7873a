/*
 * Runs the shared gateway contract tests against the demo gateways, through a rig that takes its
 * Drive and spreadsheet gateways from one demo set; each call of the factory builds a new rig.
 */
#include "GatewayContract.h"

#include <workspace/demo/DemoGateways.h>

namespace {

class DemoRig : public GatewayRig
{
public:
    workspace::DriveGateway &drive() override { return *m_gateways.drive; }
    workspace::SpreadsheetGateway &sheets() override { return *m_gateways.spreadsheets; }
    QString workFolderId() override { return QStringLiteral("project-folder"); }

private:
    workspace::DemoGateways m_gateways = workspace::DemoGateways::create();
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Demo, GatewayContract,
                         ::testing::Values(GatewayRigFactory{
                             "Demo", [] { return std::make_unique<DemoRig>(); }}),
                         gatewayRigName);
