#pragma once

#include "shell/Errors.h"
#include "shell/auth/CloudAuth.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>
#include <stdexcept>

namespace shell::auth {

// A function answered with a status other than 200.
class CloudFunctionError : public shell::AppError
{
public:
    using AppError::AppError;
};

// Calls the backend's named functions: POST {"data": payload} to <endpoint>/<name> with the
// cloud user's ID token as bearer; yields the reply's "result" on 200 (none when absent) and
// fails with "Cloud Function "<name>" failed: <message>" otherwise. Holds no state of its own:
// any number may exist over the same CloudAuth. No retry; a call given a timeout ends with
// shell::TimeoutError when the answer's headers, or then its body, take longer than that.
class CloudFunctionClient
{
public:
    CloudFunctionClient(CloudAuth *cloudAuth, QUrl functionsEndpoint);

    QCoro::Task<std::optional<nlohmann::ordered_json>>
    call(QString name, std::optional<nlohmann::ordered_json> payload = std::nullopt,
         std::optional<std::chrono::milliseconds> timeout = std::nullopt);

private:
    CloudAuth *m_cloud;
    QUrl m_endpoint;
};

// The user's current ID token, without forcing a renewal.
QCoro::Task<QString> cloudUserIdToken(CloudAuth *cloudAuth);

} // namespace shell::auth
