#pragma once

#include <cstdint>
#include <optional>

namespace host {

// A logical coordinate scaled for a monitor: value * dpi / 96, truncated toward zero.
std::int32_t scaleForDpi(std::int32_t value, double dpi);

// Whether the title bar should be dark, from the desktop's colour-scheme setting.
// Windows' "AppsUseLightTheme": 0 -> dark, anything else -> light.
std::optional<bool> darkTitleBarFromLightThemeValue(std::optional<std::uint32_t> appsUseLightTheme);
// The freedesktop colour-scheme preference: 1 prefers dark; 0 (none) and 2 (light) do not.
std::optional<bool> darkTitleBarFromColourScheme(std::optional<std::uint32_t> colourScheme);

} // namespace host
