#pragma once

#include "fakes/LoopbackHttpServer.h"

#include <nlohmann/json.hpp>

#include <QHash>

#include <functional>

namespace fakes {

class FakeFunctionsServer
{
public:
    // Gets the envelope's "data"; gives the whole answer (status and body).
    using Function = std::function<FakeResponse(const nlohmann::ordered_json &data)>;

    FakeFunctionsServer();

    LoopbackHttpServer &http() { return m_http; }
    QUrl endpoint() const { return m_http.url(QStringLiteral("/")); }

    void setFunction(const QString &name, Function function) { m_functions.insert(name, function); }
    // Decides whether a bearer ID token is genuine (all non-empty tokens by default).
    std::function<bool(const QString &)> acceptIdToken;

    // The envelope of the last call, parsed.
    nlohmann::ordered_json lastEnvelope;

private:
    LoopbackHttpServer m_http;
    QHash<QString, Function> m_functions;
};

} // namespace fakes
