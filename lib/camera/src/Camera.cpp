/*
 * Forwards the camera calls to a table of functions from a library loaded on first use, and
 * answers as if there were no camera when the table cannot be had.
 */
#include "camera/Camera.h"

#include "CameraModule.h"

#include <viewhost/OnDemand.h>

namespace camera {

namespace {

const CameraFunctions *functions()
{
    // A static's initialiser runs once, even with several threads calling, so a failed load is
    // remembered as null and not tried again.
    static const CameraFunctions *const loaded = [] {
        auto *entry = viewhost::resolveOnDemandAs<CameraFunctionsEntry>(kCameraLibrary,
                                                                         kCameraFunctionsSymbol);
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

} // namespace

bool hasVideoInput()
{
    const CameraFunctions *module = functions();
    return module && module->hasVideoInput();
}

std::unique_ptr<LiveCamera> openReceiptCamera(LiveCamera::Events events)
{
    const CameraFunctions *module = functions();
    if (!module)
        return nullptr;
    return std::unique_ptr<LiveCamera>(module->openReceiptCamera(std::move(events)));
}

} // namespace camera
