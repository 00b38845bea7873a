#pragma once

// What libbrindle_camera.so offers its seam: one table of functions behind one C symbol.

#include "camera/Camera.h"

namespace camera {

struct CameraFunctions
{
    bool (*hasVideoInput)();
    // Null when there is no camera; the caller owns the result.
    LiveCamera *(*openReceiptCamera)(LiveCamera::Events events);
};

inline constexpr const char *kCameraLibrary = "libbrindle_camera.so";
inline constexpr const char *kCameraFunctionsSymbol = "brindle_camera_functions";
using CameraFunctionsEntry = const CameraFunctions *();

} // namespace camera
