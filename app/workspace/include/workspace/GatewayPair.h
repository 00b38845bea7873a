#pragma once

#include "workspace/DriveGateway.h"
#include "workspace/SpreadsheetGateway.h"
#include "workspace/settings/FilePropertyStore.h"

#include <memory>

namespace workspace {

// One Drive gateway and one spreadsheet gateway that belong together, with the file-property
// store over the same Drive: the live pair over the user's account, or a demo pair over one
// pair of in-memory stores.
struct GatewayPair
{
    std::shared_ptr<DriveGateway> drive;
    std::shared_ptr<SpreadsheetGateway> spreadsheets;
    std::shared_ptr<FilePropertyStore> properties;

    bool operator==(const GatewayPair &) const = default;
};

} // namespace workspace
