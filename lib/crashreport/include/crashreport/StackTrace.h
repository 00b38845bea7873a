#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace crashreport {

struct StackFrame
{
    QString function; // demangled where the symbol is known, else empty
    QString module;   // file name of the binary the frame lies in
    std::uintptr_t instructionAddress = 0;
    std::uintptr_t moduleOffset = 0;
};

// A captured call stack, innermost frame first.
class StackTrace
{
public:
    StackTrace() = default;
    explicit StackTrace(QList<StackFrame> frames) : m_frames(std::move(frames)) {}

    // The stack of the caller, the caller first; skip drops that many further frames, and -1
    // keeps the frame of this function too.
    static StackTrace current(int skip = 0);

    const QList<StackFrame> &frames() const { return m_frames; }
    bool isEmpty() const { return m_frames.isEmpty(); }

    // One line a frame: "#0      function (module+0x1f2)".
    QString toString() const;

private:
    QList<StackFrame> m_frames;
};

} // namespace crashreport
