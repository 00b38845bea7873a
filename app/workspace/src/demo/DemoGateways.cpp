/*
 * Builds one connected set of demo gateways: the Drive gateway and the property store share a
 * single Drive store, while the spreadsheet gateway works on its own store.
 */
#include "workspace/demo/DemoGateways.h"

namespace workspace {

DemoGateways DemoGateways::create()
{
    DemoGateways gateways;
    gateways.driveStore = std::make_shared<DemoDriveStore>();
    gateways.spreadsheetStore = std::make_shared<DemoSpreadsheetStore>();
    gateways.drive = std::make_shared<DemoDriveGateway>(gateways.driveStore);
    gateways.spreadsheets = std::make_shared<DemoSpreadsheetGateway>(gateways.spreadsheetStore);
    gateways.properties = std::make_shared<DemoPropertyStore>(gateways.driveStore);
    return gateways;
}

} // namespace workspace
