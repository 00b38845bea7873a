#pragma once

#include <stdexcept>
#include <string>

namespace http {

// A request whose response did not begin in time. Whether the other side acted on it is unknown.
class RequestTimedOut : public std::runtime_error
{
public:
    explicit RequestTimedOut(const std::string &what) : std::runtime_error(what) {}
};

// The connection failed before any response arrived (refused, reset, TLS, name look-up).
class ConnectionFailed : public std::runtime_error
{
public:
    explicit ConnectionFailed(const std::string &what) : std::runtime_error(what) {}
};

} // namespace http
