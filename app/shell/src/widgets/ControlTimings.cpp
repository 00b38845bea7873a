/*
 * Keeps one modifiable set of timings, shared by every caller.
 */
#include "shell/widgets/ControlTimings.h"

namespace shell {

ControlTimings &controlTimings()
{
    static ControlTimings timings;
    return timings;
}

} // namespace shell
