/*
 * Gives the text of the exception in a scan event, or an empty string without one.
 */
#include "devices/ScanTypes.h"

#include <shell/Errors.h>

namespace devices {

QString ScanEvent::errorText() const
{
    return error ? shell::errorText(error) : QString();
}

} // namespace devices
