#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace devices {

// Every line the device code logs (discovery, eSCL, native scans) goes through here to the
// diagnostics log. Tests read the lines through a capture.
void deviceLog(const QString &line) noexcept;

// While it lives, device log lines are also collected here (the diagnostics log still gets
// them).
class DeviceLogCapture
{
public:
    DeviceLogCapture();
    ~DeviceLogCapture();
    DeviceLogCapture(const DeviceLogCapture &) = delete;
    DeviceLogCapture &operator=(const DeviceLogCapture &) = delete;

    const QStringList &lines() const { return m_lines; }
    // The lines that start with the prefix.
    QStringList linesStartingWith(const QString &prefix) const;
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
    DeviceLogCapture *m_previous = nullptr;
    friend void deviceLog(const QString &line) noexcept;
};

} // namespace devices
