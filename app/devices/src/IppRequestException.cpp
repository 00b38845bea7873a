/*
 * Keeps a message plus its prefixed std::string form, which needs m_message initialised before
 * m_what.
 */
#include "devices/IppRequestException.h"

namespace devices {

IppRequestException::IppRequestException(QString message)
    : m_message(std::move(message)), m_what(toString().toStdString())
{
}

QString IppRequestException::toString() const
{
    return QStringLiteral("IppRequestException: ") + m_message;
}

} // namespace devices
