#include "shell/auth/StackText.h"

#include <QStringList>

#include <execinfo.h>

#include <cstdlib>

namespace shell::auth {

QString currentStackText()
{
    constexpr int kMaxLines = 24;
    void *frames[kMaxLines + 1];
    const int count = backtrace(frames, kMaxLines + 1);
    char **symbols = backtrace_symbols(frames, count);
    QStringList lines;
    // Frame 0 is this function.
    for (int i = 1; i < count && lines.size() < kMaxLines; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(
                     symbols ? QString::fromLocal8Bit(symbols[i]) : QStringLiteral("?"));
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
}

} // namespace shell::auth
