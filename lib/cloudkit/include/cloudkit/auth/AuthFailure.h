#pragma once

#include <QString>

#include <stdexcept>

namespace cloudkit::auth {

// A failure of the cloud authentication with its code ("invalid-credential",
// "network-request-failed", "no-current-user", "user-token-expired", ...).
class AuthFailure : public std::runtime_error
{
public:
    AuthFailure(QString code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(std::move(code))
    {
    }
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

} // namespace cloudkit::auth
