#pragma once

// The failures of an HTTP call, as the whole program names them: the shell's error types
// (a self-contained header), so that the transports, the API client and the callers that
// recover lost responses all catch the same classes.

#include <shell/Errors.h>

#include <exception>

namespace http {

// No status arrived in time: the request may or may not have been applied.
using TimeoutError = shell::TimeoutError;
// The connection broke or was never made, so no status arrived: as unknown as a time-out.
using TransportError = shell::TransportError;
// A REST API answered 400 or more, with the service's own message.
using ApiError = shell::ApiError;

// True for the two failures after which the request may have been applied unseen.
bool isLostResponse(const std::exception &error);

} // namespace http
