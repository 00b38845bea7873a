/*
 * Calls a named cloud function over HTTP as the signed-in user. The payload goes out wrapped in a
 * "data" object with the user's ID token as bearer, and the reply's "result" comes back; other
 * statuses become a CloudFunctionError.
 */
#include "shell/auth/CloudFunctionClient.h"

#include "shell/auth/AuthErrors.h"
#include "shell/auth/JsonReply.h"

#include <http/SocketHttpTransport.h>

namespace shell::auth {

QCoro::Task<QString> cloudUserIdToken(CloudAuth *cloudAuth)
{
    co_return co_await cloudAuth->idToken(false);
}

CloudFunctionClient::CloudFunctionClient(CloudAuth *cloudAuth, QUrl functionsEndpoint)
    : m_cloud(cloudAuth), m_endpoint(std::move(functionsEndpoint))
{
}

QCoro::Task<std::optional<nlohmann::ordered_json>>
CloudFunctionClient::call(QString name, std::optional<nlohmann::ordered_json> payload,
                          std::optional<std::chrono::milliseconds> timeout)
{
    // Checked first, so that without a user no token is requested and nothing is sent.
    if (!m_cloud->currentUser())
        throw NotSignedInError();
    const QString idToken = co_await cloudUserIdToken(m_cloud);

    // Joins with exactly one slash: an endpoint path of "/v1/" or "/v1" with the name "ping" gives
    // "/v1/ping".
    QUrl url = m_endpoint;
    QString path = url.path();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1Char('/') + name);

    nlohmann::ordered_json envelope = nlohmann::ordered_json::object();
    // A call without a payload still sends the wrapper, as {"data":{}}.
    envelope["data"] = payload ? *payload : nlohmann::ordered_json::object();

    http::HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Authorization", "Bearer " + idToken.toUtf8());
    request.body = QByteArray::fromStdString(envelope.dump());

    // A fresh connection per call, closed when the call ends.
    http::HttpClientOptions options;
    options.keepAlive = false;
    if (timeout)
        options.responseBodyTimeout = *timeout;
    http::SocketHttpTransport client(timeout, options);
    const http::HttpResponse response = co_await client.send(request);

    // Parsed before the status is looked at, so a body that is not a JSON object throws from here
    // even for an error status.
    const nlohmann::ordered_json reply = parseJsonObject(response);
    if (response.status == 200) {
        if (!reply.contains("result"))
            co_return std::nullopt;
        co_return reply["result"];
    }
    // Prefers the text in error.message; if that is absent or not a string, the whole body serves
    // as the message.
    QString message;
    const auto error = reply.find("error");
    if (error != reply.end() && error->is_object() && error->contains("message") &&
        (*error)["message"].is_string())
        message = QString::fromStdString((*error)["message"].get<std::string>());
    else
        message = decodeResponseText(response);
    throw CloudFunctionError(QStringLiteral("Cloud Function \"%1\" failed: %2").arg(name, message));
}

} // namespace shell::auth
