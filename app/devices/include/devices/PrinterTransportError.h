#pragma once

#include <QString>

#include <exception>
#include <string>

namespace devices {

// A request that never got a usable HTTP answer: the connection failed or a phase timed out.
// Kept apart from IppRequestException so callers can tell "no answer" from "a bad answer".
class PrinterTransportError : public std::exception
{
public:
    enum class Kind { Timeout, Connection };

    PrinterTransportError(Kind kind, QString message);

    Kind kind() const { return m_kind; }
    bool isTimeout() const { return m_kind == Kind::Timeout; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_message;
    std::string m_what;
};

} // namespace devices
