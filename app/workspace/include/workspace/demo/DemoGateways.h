#pragma once

#include "workspace/GatewayPair.h"
#include "workspace/demo/DemoDriveGateway.h"
#include "workspace/demo/DemoPropertyStore.h"
#include "workspace/demo/DemoSpreadsheetGateway.h"

namespace workspace {

// A fresh pair of in-memory stores with the demo gateways over them. The stores live as long
// as any holder of this value or of its gateways.
struct DemoGateways
{
    std::shared_ptr<DemoDriveStore> driveStore;
    std::shared_ptr<DemoSpreadsheetStore> spreadsheetStore;
    std::shared_ptr<DemoDriveGateway> drive;
    std::shared_ptr<DemoSpreadsheetGateway> spreadsheets;
    std::shared_ptr<DemoPropertyStore> properties;

    static DemoGateways create();
    GatewayPair pair() const { return GatewayPair{drive, spreadsheets, properties}; }
};

} // namespace workspace
