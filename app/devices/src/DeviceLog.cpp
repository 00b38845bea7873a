/*
 * Sends each device log line to the diagnostics log and also to the newest live capture, if there
 * is one.
 */
#include "devices/DeviceLog.h"

#include <shell/DiagnosticsLog.h>

namespace devices {

namespace {
DeviceLogCapture *g_capture = nullptr;
}

void deviceLog(const QString &line) noexcept
{
    shell::DiagnosticsLog::instance().append(line);
    try {
        if (g_capture)
            g_capture->m_lines.append(line);
    } catch (...) {
    }
}

DeviceLogCapture::DeviceLogCapture() : m_previous(g_capture)
{
    g_capture = this;
}

DeviceLogCapture::~DeviceLogCapture()
{
    // Puts back the capture that was active before, so nested captures must end in reverse order
    // of creation.
    g_capture = m_previous;
}

QStringList DeviceLogCapture::linesStartingWith(const QString &prefix) const
{
    QStringList out;
    for (const QString &line : m_lines)
        if (line.startsWith(prefix))
            out.append(line);
    return out;
}

} // namespace devices
