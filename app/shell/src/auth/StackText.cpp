#include "shell/auth/StackText.h"

#include "shell/DiagnosticsLog.h"

#include <crashreport/StackTrace.h>

namespace shell::auth {

QString currentStackText()
{
    // The caller first, formatted and cut like every other stack in the diagnostics log.
    return stackExcerpt(crashreport::StackTrace::current(1).toString());
}

} // namespace shell::auth
