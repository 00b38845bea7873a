#pragma once

#include <http/HttpTransport.h>
#include <http/SocketHttpTransport.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace shell::auth {

// The one client every Google API request leaves through: it asks the token getter for every
// request, sends it with the bearer token, bounds the wait for the response's headers by
// requestTimeoutFor, logs failed requests with their time, and rethrows time-outs and transport
// failures as TimeoutError and TransportError. A 4xx or 5xx is logged and returned, not thrown.
class AuthorisedHttpClient : public http::HttpTransport
{
public:
    using TokenGetter = std::function<QCoro::Task<QString>()>;

    explicit AuthorisedHttpClient(TokenGetter tokenGetter,
                                  std::unique_ptr<http::SocketHttpTransport> inner = nullptr);
    ~AuthorisedHttpClient() override;

    QCoro::Task<http::HttpResponse> send(http::HttpRequest request) override;

    // Closes the inner client; later requests fail with TransportError.
    void close();
    bool isClosed() const { return !m_inner; }

    // 40 s plus 1 s per whole 102,400 bytes of body.
    static std::chrono::milliseconds requestTimeoutFor(std::optional<qint64> bodyLength);

    // Tests shrink the rule; the program keeps requestTimeoutFor.
    void setTimeoutRule(std::function<std::chrono::milliseconds(std::optional<qint64>)> rule);

private:
    TokenGetter m_tokenGetter;
    std::shared_ptr<http::SocketHttpTransport> m_inner;
    std::function<std::chrono::milliseconds(std::optional<qint64>)> m_timeoutRule;
};

} // namespace shell::auth
