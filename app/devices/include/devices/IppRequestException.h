#pragma once

#include <QString>

#include <exception>
#include <string>

namespace devices {

// A printer's refusal or an answer the program cannot use. The text form ("IppRequestException: "
// and the message) is what the print screen shows.
class IppRequestException : public std::exception
{
public:
    explicit IppRequestException(QString message);

    const QString &message() const { return m_message; }
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

} // namespace devices
