#include "http/HttpErrors.h"

namespace http {

TimeoutError::TimeoutError(const QString &message) : std::runtime_error(message.toStdString()) {}

TransportError::TransportError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

ApiError::ApiError(int status, const QString &message)
    : std::runtime_error(QStringLiteral("HTTP %1: %2").arg(status).arg(message).toStdString()),
      m_status(status), m_message(message)
{
}

bool isLostResponse(const std::exception &error)
{
    return dynamic_cast<const TimeoutError *>(&error) != nullptr
           || dynamic_cast<const TransportError *>(&error) != nullptr;
}

} // namespace http
