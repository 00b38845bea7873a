#include "crashreport/StackTrace.h"

#include <QFileInfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace crashreport {

namespace {
constexpr int kMaxFrames = 128;

QString demangle(const char *symbol)
{
    if (!symbol)
        return {};
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : symbol);
}
} // namespace

StackTrace StackTrace::current(int skip)
{
    void *addresses[kMaxFrames];
    const int count = ::backtrace(addresses, kMaxFrames);
    QList<StackFrame> frames;
    // Frame 0 is this function itself; a skip of -1 keeps it.
    for (int i = std::max(0, 1 + skip); i < count; ++i) {
        StackFrame frame;
        frame.instructionAddress = reinterpret_cast<std::uintptr_t>(addresses[i]);
        Dl_info info{};
        if (::dladdr(addresses[i], &info) != 0) {
            frame.function = demangle(info.dli_sname);
            if (info.dli_fname)
                frame.module = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
            frame.moduleOffset =
                frame.instructionAddress - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        }
        frames.append(std::move(frame));
    }
    return StackTrace(std::move(frames));
}

QString StackTrace::toString() const
{
    QStringList lines;
    lines.reserve(m_frames.size());
    for (qsizetype i = 0; i < m_frames.size(); ++i) {
        const StackFrame &f = m_frames.at(i);
        const QString number = QStringLiteral("#%1").arg(i).leftJustified(8);
        const QString function = f.function.isEmpty() ? QStringLiteral("<unknown>") : f.function;
        const QString where =
            f.module.isEmpty() ? QStringLiteral("0x%1").arg(f.instructionAddress, 0, 16)
                               : QStringLiteral("%1+0x%2").arg(f.module).arg(f.moduleOffset, 0, 16);
        lines.append(number + function + QStringLiteral(" (") + where + QLatin1Char(')'));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace crashreport
