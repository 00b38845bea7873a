/*
 * Tests the dynamic type, so classes derived from either failure count too.
 */
#include "http/HttpErrors.h"

namespace http {

bool isLostResponse(const std::exception &error)
{
    return dynamic_cast<const TimeoutError *>(&error) != nullptr
           || dynamic_cast<const TransportError *>(&error) != nullptr;
}

} // namespace http
