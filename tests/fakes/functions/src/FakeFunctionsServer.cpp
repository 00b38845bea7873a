/*
 * Passes each authenticated POST whose body is an object with "data" to the function registered
 * under the request path, and returns that function's answer unchanged.
 */
#include "fakes/FakeFunctionsServer.h"

namespace fakes {

FakeFunctionsServer::FakeFunctionsServer()
{
    acceptIdToken = [](const QString &token) { return !token.isEmpty(); };
    m_http.setHandler([this](const FakeRequest &request) {
        const QByteArray auth = request.header("Authorization");
        if (!auth.startsWith("Bearer ") || !acceptIdToken(QString::fromUtf8(auth.mid(7))))
            return FakeResponse::json(
                401, R"({"error":{"message":"Unauthenticated","status":"UNAUTHENTICATED"}})");
        // Exceptions are off, so a malformed body yields a discarded value that fails the
        // is_object() test and gets 400. A call refused with 401 leaves the previous envelope in
        // place.
        lastEnvelope = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
        if (request.method != "POST" || !lastEnvelope.is_object() || !lastEnvelope.contains("data"))
            return FakeResponse::json(
                400, R"({"error":{"message":"Bad Request","status":"INVALID_ARGUMENT"}})");
        const auto function = m_functions.find(request.path().mid(1));
        if (function == m_functions.end())
            return FakeResponse::json(404, R"({"error":{"message":"NOT_FOUND","status":"NOT_FOUND"}})");
        return (*function)(lastEnvelope["data"]);
    });
}

} // namespace fakes
