#pragma once

#include <QString>

#include <stdexcept>

namespace http {

// No status arrived in time: the request may or may not have been applied by the server.
class TimeoutError : public std::runtime_error
{
public:
    explicit TimeoutError(const QString &message);
};

// The connection broke or was never made, so no HTTP status arrived: like a time-out, the
// request may have been applied before the answer was lost.
class TransportError : public std::runtime_error
{
public:
    explicit TransportError(const QString &message);
};

// An HTTP status of 400 or more from a REST API, with the service's own message.
class ApiError : public std::runtime_error
{
public:
    ApiError(int status, const QString &message);

    int status() const { return m_status; }
    QString message() const { return m_message; }

private:
    int m_status;
    QString m_message;
};

// True for the two failures after which the request may have been applied unseen.
bool isLostResponse(const std::exception &error);

} // namespace http
