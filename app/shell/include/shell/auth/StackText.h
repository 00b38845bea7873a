#pragma once

#include <QString>

namespace shell::auth {

// The current call stack, one frame a line, at most 24 lines (for "Trigger:" and failure lines).
QString currentStackText();

} // namespace shell::auth
