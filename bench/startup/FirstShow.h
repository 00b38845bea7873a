#pragma once

// For the start-up children: prints the resident size when the watched window is first shown
// (the first frame), then ends the event loop from a zero-time timer. With STARTUP_SMAPS set to
// a file name, the process's memory map at that moment (/proc/self/smaps) is copied there, for
// a profile of what the resident size is made of.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>

#include <cstdio>

namespace startupbench {

inline long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

class FirstShow : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !m_seen) {
            m_seen = true;
            std::printf("first-frame rss_kib=%ld\n", residentKiB());
            if (const QString to = qEnvironmentVariable("STARTUP_SMAPS"); !to.isEmpty()) {
                QFile maps(QStringLiteral("/proc/self/smaps"));
                QFile copy(to);
                if (maps.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly))
                    copy.write(maps.readAll());
            }
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace startupbench
