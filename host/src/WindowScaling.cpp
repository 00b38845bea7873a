/*
 * Scales lengths given for 96 dpi to another resolution, and turns theme settings into a
 * dark-title-bar choice that stays empty when the setting is unknown.
 */
#include "host/WindowScaling.h"

namespace host {

std::int32_t scaleForDpi(std::int32_t value, double dpi)
{
    const double scale = dpi / 96.0;
    // The cast drops the fraction: 10 at 120 dpi is 12.5 and gives 12.
    return static_cast<std::int32_t>(static_cast<double>(value) * scale);
}

std::optional<bool> darkTitleBarFromLightThemeValue(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

std::optional<bool> darkTitleBarFromColourScheme(std::optional<std::uint32_t> colourScheme)
{
    if (!colourScheme)
        return std::nullopt;
    return *colourScheme == 1;
}

} // namespace host
