#include "http/SocketHttpClient.h"

#include "ConnectionPool.h"
#include "HttpExchange.h"

#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>
#include <QElapsedTimer>
#include <QSslSocket>

#include <memory>

namespace http {

namespace {
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Only these may be sent again, and only when the first attempt provably never reached a
// live connection.
bool isSafeToRepeat(const QByteArray &method)
{
    return method == "GET" || method == "HEAD";
}
} // namespace

SocketHttpClient::SocketHttpClient(HttpClientOptions options)
    : m_options(options), m_pool(std::make_shared<ConnectionPool>(m_options))
{
}

SocketHttpClient::~SocketHttpClient() = default;

void SocketHttpClient::closeIdleConnections()
{
    m_pool->clear();
}

QCoro::Task<HttpResponse> SocketHttpClient::send(HttpRequest request,
                                                 std::optional<std::chrono::milliseconds> headerDeadline)
{
    // Copies: the client may be destroyed while this request is in flight.
    const HttpClientOptions options = m_options;
    const std::shared_ptr<ConnectionPool> pool = m_pool;
    const QString key = ConnectionPool::keyOf(request.url);
    const bool repeatable = isSafeToRepeat(request.method);
    QElapsedTimer clock;
    clock.start();

    for (int attempt = 0;; ++attempt) {
        // A request that changes data never rides on an idle connection: if the server had
        // closed it meanwhile, the request could neither be repeated nor told apart from a
        // lost answer.
        QSslSocket *idle = options.keepAlive && repeatable && attempt == 0 ? pool->take(key)
                                                                           : nullptr;
        std::optional<HeaderDeadline> deadline;
        if (headerDeadline)
            deadline = HeaderDeadline{*headerDeadline - std::chrono::milliseconds(clock.elapsed()),
                                      *headerDeadline};
        std::unique_ptr<HttpExchange, DeleteLater> exchange(
            new HttpExchange(request, options, deadline));
        const signalwait::SignalWait finished(exchange.get(), &HttpExchange::finished);
        exchange->start(idle);
        co_await finished.emitted();

        if (exchange->error()) {
            if (exchange->reusedConnectionWasDead() && repeatable && attempt == 0)
                continue;
            std::rethrow_exception(exchange->error());
        }
        if (QSslSocket *socket = exchange->takeReusableConnection())
            pool->put(key, socket);
        co_return exchange->takeResponse();
    }
}

} // namespace http
