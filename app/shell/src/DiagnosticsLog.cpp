#include "shell/DiagnosticsLog.h"

#include <QDebug>

namespace shell {

DiagnosticsLog &DiagnosticsLog::instance()
{
    static DiagnosticsLog log;
    return log;
}

void DiagnosticsLog::append(const QString &message) noexcept
{
    try {
        qInfo().noquote() << message;
    } catch (...) {
    }
}

} // namespace shell
