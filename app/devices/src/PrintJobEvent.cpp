/*
 * Gives the text of an event's error, or an empty string without one.
 */
#include "devices/PrintJobEvent.h"

#include <shell/Errors.h>

namespace devices {

QString PrintJobEvent::errorText() const
{
    return error ? shell::errorText(error) : QString();
}

} // namespace devices
