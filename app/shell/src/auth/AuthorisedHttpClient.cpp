#include "shell/auth/AuthorisedHttpClient.h"

#include "shell/DiagnosticsLog.h"
#include "shell/auth/AuthErrors.h"

#include <QElapsedTimer>

namespace shell::auth {

namespace {
void log(const QString &line)
{
    DiagnosticsLog::instance().append(line);
}

// Multipart and streamed bodies are sent as one byte sequence here too, but they do not count
// towards the time-out: only a plain body of bytes does.
std::optional<qint64> timedBodyLength(const http::HttpRequest &request)
{
    if (request.body.isEmpty())
        return std::nullopt;
    for (const auto &[name, value] : request.headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0 &&
            value.trimmed().toLower().startsWith("multipart/"))
            return std::nullopt;
    }
    return request.body.size();
}
} // namespace

AuthorisedHttpClient::AuthorisedHttpClient(TokenGetter tokenGetter,
                                           std::unique_ptr<http::SocketHttpTransport> inner)
    : m_tokenGetter(std::move(tokenGetter)),
      m_inner(inner ? std::move(inner) : std::make_unique<http::SocketHttpTransport>()),
      m_timeoutRule(&AuthorisedHttpClient::requestTimeoutFor)
{
}

AuthorisedHttpClient::~AuthorisedHttpClient() = default;

std::chrono::milliseconds AuthorisedHttpClient::requestTimeoutFor(std::optional<qint64> bodyLength)
{
    const qint64 length = bodyLength.value_or(0);
    return std::chrono::seconds(40 + length / 102400);
}

void AuthorisedHttpClient::setTimeoutRule(
    std::function<std::chrono::milliseconds(std::optional<qint64>)> rule)
{
    m_timeoutRule = std::move(rule);
}

void AuthorisedHttpClient::close()
{
    m_inner.reset();
}

QCoro::Task<http::HttpResponse> AuthorisedHttpClient::send(http::HttpRequest request)
{
    const QString method = QString::fromLatin1(request.method);
    // The URL as it goes on the wire, not Qt's half-decoded display form, so a logged request
    // can be matched with what the service saw.
    const QString url = request.url.toString(QUrl::FullyEncoded);
    log(QStringLiteral("Auth: requesting token for %1 %2").arg(method, url));

    const QString token = co_await m_tokenGetter();
    request.setHeader("Authorization", "Bearer " + token.toUtf8());

    // Held by this call, so a close() meanwhile does not pull the client away under it.
    const std::shared_ptr<http::SocketHttpTransport> inner = m_inner;
    QElapsedTimer stopwatch;
    stopwatch.start();
    const std::chrono::milliseconds timeout = m_timeoutRule(timedBodyLength(request));
    std::exception_ptr failure;
    http::HttpResponse response;
    try {
        if (!inner)
            throw TransportError(QStringLiteral("The HTTP client is closed."));
        response = co_await inner->send(std::move(request), timeout);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString error = shell::errorText(failure);
        // One arg() call: a chained one would read the "%2F" of an encoded URL as a marker.
        log(QStringLiteral("HTTP request failed for %1 %2 — %3 (%4ms)")
                .arg(method, url, error, QString::number(stopwatch.elapsed())));
        std::rethrow_exception(failure);
    }
    if (response.status >= 400)
        log(QStringLiteral("HTTP %1 for %2 %3 (%4ms)")
                .arg(QString::number(response.status), method, url,
                     QString::number(stopwatch.elapsed())));
    co_return response;
}

} // namespace shell::auth
