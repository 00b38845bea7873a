#pragma once

#include <QString>

namespace shell {

// The append-only diagnostics log every subsystem writes to ("OCR: …", "Auth: …").
// append() never blocks and never throws.
class DiagnosticsLog
{
public:
    static DiagnosticsLog &instance();

    void append(const QString &message) noexcept;
};

} // namespace shell
