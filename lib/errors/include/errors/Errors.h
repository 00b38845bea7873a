#pragma once

// The base of the program's errors and the failures of talking to a service. Each has a fixed
// text form (text()), which is also what() in UTF-8.
//
//   AppError                  base: message() plus text()
//   ├─ TimeoutError           an awaited step took too long: "TimeoutException after <d>: <m>"
//   ├─ TransportError         no answer (refused, reset, DNS, TLS): "ClientException: <m>"
//   └─ ApiError               a service answered with an error status:
//                             "DetailedApiRequestError(status: <n>, message: <m>)"
//
// A time-out and a transport failure together are a "lost response" (isLostResponse): the
// request may or may not have been applied by the peer.
//
// The program's own errors (user-facing states, device failures...) derive from AppError in the
// shell, which also re-exports these under its own namespace.

#include <QString>

#include <chrono>
#include <exception>
#include <optional>
#include <string>

namespace errors {

class AppError : public std::exception
{
public:
    explicit AppError(QString message) : m_message(std::move(message)) {}

    // The message as given (what a dialog shows after its own prefix, e.g. "Couldn't load: ").
    const QString &message() const { return m_message; }

    // The error's text form.
    virtual QString text() const { return m_message; }

    const char *what() const noexcept override
    {
        if (m_what.empty()) {
            try {
                m_what = text().toStdString();
            } catch (...) {
                return "error";
            }
        }
        return m_what.c_str();
    }

private:
    QString m_message;
    mutable std::string m_what;
};

// An awaited step did not finish within its limit.
class TimeoutError : public AppError
{
public:
    explicit TimeoutError(QString message,
                          std::optional<std::chrono::milliseconds> limit = std::nullopt)
        : AppError(std::move(message)), m_limit(limit)
    {
    }

    const std::optional<std::chrono::milliseconds> &limit() const { return m_limit; }

    QString text() const override
    {
        QString result = QStringLiteral("TimeoutException");
        if (m_limit)
            result += QStringLiteral(" after ") + durationText(*m_limit);
        if (!message().isEmpty())
            result += QStringLiteral(": ") + message();
        return result;
    }

    // "H:MM:SS.ffffff", the form durations take in log lines.
    static QString durationText(std::chrono::milliseconds d)
    {
        const bool negative = d.count() < 0;
        const long long ms = negative ? -d.count() : d.count();
        const long long hours = ms / 3600000;
        const long long minutes = (ms / 60000) % 60;
        const long long seconds = (ms / 1000) % 60;
        const long long micros = (ms % 1000) * 1000;
        return QStringLiteral("%1%2:%3:%4.%5")
            .arg(negative ? QStringLiteral("-") : QString())
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(seconds, 2, 10, QLatin1Char('0'))
            .arg(micros, 6, 10, QLatin1Char('0'));
    }

private:
    std::optional<std::chrono::milliseconds> m_limit;
};

// The request got no answer: refused or reset connection, name lookup or TLS failure.
class TransportError : public AppError
{
public:
    explicit TransportError(QString message, QString url = {})
        : AppError(std::move(message)), m_url(std::move(url))
    {
    }

    const QString &url() const { return m_url; }

    QString text() const override
    {
        QString result = QStringLiteral("ClientException: ") + message();
        if (!m_url.isEmpty())
            result += QStringLiteral(", uri=") + m_url;
        return result;
    }

private:
    QString m_url;
};

// A service answered with an error status; serviceMessage is the service's own explanation
// (Google's error.message), empty when it gave none.
class ApiError : public AppError
{
public:
    ApiError(int status, QString serviceMessage) : AppError(serviceMessage), m_status(status) {}

    int status() const { return m_status; }
    const QString &serviceMessage() const { return message(); }

    QString text() const override
    {
        return QStringLiteral("DetailedApiRequestError(status: %1, message: %2)")
            .arg(m_status)
            .arg(message());
    }

private:
    int m_status;
};

// A time-out or transport failure: the peer may have applied the request without answering.
bool isLostResponse(const std::exception_ptr &error) noexcept;

// The HTTP status of an ApiError, none for any other error.
std::optional<int> apiErrorStatus(const std::exception_ptr &error) noexcept;

} // namespace errors
