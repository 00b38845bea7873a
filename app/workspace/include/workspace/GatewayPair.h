#pragma once

#include "workspace/DriveGateway.h"
#include "workspace/SpreadsheetGateway.h"

#include <memory>

namespace workspace {

// One Drive gateway and one spreadsheet gateway that belong together: the live pair over the
// user's account, or a demo pair over one pair of in-memory stores.
struct GatewayPair
{
    std::shared_ptr<DriveGateway> drive;
    std::shared_ptr<SpreadsheetGateway> spreadsheets;
};

} // namespace workspace
