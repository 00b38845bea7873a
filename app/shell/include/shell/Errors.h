#pragma once

// The program's error hierarchy. Every failure a screen may show or a rule must classify is one
// of these; each has a fixed text form (text()), which is also what() in UTF-8.
//
//   AppError                  base: message() plus text()
//   ├─ StateError             a user-facing failure: "Bad state: <message>"
//   ├─ TimeoutError           an awaited step took too long: "TimeoutException after <d>: <m>"
//   ├─ TransportError         no answer (refused, reset, DNS, TLS): "ClientException: <m>"
//   ├─ ApiError               a service answered with an error status:
//   │                         "DetailedApiRequestError(status: <n>, message: <m>)"
//   ├─ ProjectFolderMissingError, ChangeConflictError
//   └─ EsclRequestException, IppRequestException, BrotherNativeScanException
//                             device failures: "<TypeName>: <message>"
//
// AppError and the three service failures live in the errors library (lib/errors), so the
// libraries below the shell throw the very same types; they are re-exported here, so the
// program names every error as shell::<Type>.
//
// A time-out and a transport failure together are a "lost response" (isLostResponse): the
// request may or may not have been applied by the peer.

#include <errors/Errors.h>

#include <QString>

#include <exception>
#include <optional>

namespace shell {

using errors::AppError;
using errors::ApiError;
using errors::TimeoutError;
using errors::TransportError;

using errors::apiErrorStatus;
using errors::isLostResponse;

// A failure whose message is meant for the user: "Not signed in.", "No project folder".
class StateError : public AppError
{
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("Bad state: ") + message(); }
};

// The workspace's project folder is gone from Drive.
class ProjectFolderMissingError : public AppError
{
public:
    explicit ProjectFolderMissingError(QString rootFolderId = {})
        : AppError(QStringLiteral(
              "Your project folder could not be found in Google Drive. It may have been "
              "deleted, or this could be a temporary connection problem.")),
          m_rootFolderId(std::move(rootFolderId))
    {
    }

    // The root folder the account had recorded as its project.
    const QString &rootFolderId() const { return m_rootFolderId; }

private:
    QString m_rootFolderId;
};

// Someone else changed the stored data between our read and our write.
class ChangeConflictError : public AppError
{
public:
    using AppError::AppError;
};

// Device failures print as their type name, ": " and the message.
class EsclRequestException : public AppError
{
public:
    // statusCode: the HTTP status of the reply; none when the failure is not a status (a reply
    // without its Location header).
    explicit EsclRequestException(QString message, std::optional<int> statusCode = std::nullopt)
        : AppError(std::move(message)), m_statusCode(statusCode)
    {
    }
    const std::optional<int> &statusCode() const { return m_statusCode; }
    QString text() const override { return QStringLiteral("EsclRequestException: ") + message(); }

private:
    std::optional<int> m_statusCode;
};

class IppRequestException : public AppError
{
public:
    using AppError::AppError;
    QString text() const override { return QStringLiteral("IppRequestException: ") + message(); }
};

class BrotherNativeScanException : public AppError
{
public:
    using AppError::AppError;
    QString text() const override
    {
        return QStringLiteral("BrotherNativeScanException: ") + message();
    }
};

// The text form of any error: AppError::text(), a channel failure's own form, what() of other
// standard exceptions, "Unknown error" for anything else. Never throws.
QString errorText(const std::exception_ptr &error) noexcept;
QString errorText(const std::exception &error) noexcept;

} // namespace shell
