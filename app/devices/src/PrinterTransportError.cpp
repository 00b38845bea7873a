/*
 * Builds the error and stores its message both as a QString and as a std::string.
 */
#include "devices/PrinterTransportError.h"

namespace devices {

PrinterTransportError::PrinterTransportError(Kind kind, QString message)
    : m_kind(kind), m_message(std::move(message)), m_what(m_message.toStdString())
{
}

} // namespace devices
