#pragma once

#include "http/HttpClientOptions.h"
#include "http/HttpTransport.h"

#include "http/HttpResponseReader.h"

#include <QAbstractSocket>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>

class QSslSocket;

namespace http {

// The wait for the status and headers, counted from the start of the whole send: `remaining`
// is what is left of `limit` when this exchange starts.
struct HeaderDeadline
{
    std::chrono::milliseconds remaining;
    std::chrono::milliseconds limit;
};

// One request and its response on one connection, each phase under its own timer. finished()
// is always emitted later from the event loop, never from inside a socket signal, so the
// waiting coroutine may delete the exchange right away.
class HttpExchange : public QObject
{
    Q_OBJECT
public:
    HttpExchange(HttpRequest request, const HttpClientOptions &options,
                 std::optional<HeaderDeadline> deadline);
    ~HttpExchange() override;

    // Sends the request on `reused`, an open idle connection to the same host, or on a new
    // connection when it is null. The exchange owns the connection from here on.
    void start(QSslSocket *reused);

    // errors::TimeoutError or errors::TransportError; null after an answer.
    const std::exception_ptr &error() const { return m_error; }
    HttpResponse takeResponse() { return std::move(m_response); }
    // The reused connection turned out closed before any byte of the answer arrived.
    bool reusedConnectionWasDead() const { return m_reusedDead; }
    // After an answer, the connection when it may carry another request (the caller owns it
    // then), null otherwise.
    QSslSocket *takeReusableConnection();

signals:
    void finished();

private:
    void onConnected();
    void onOpened();
    void onReadyRead();
    void onDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);

    // Takes what has arrived and parses as far as it goes.
    void readIncoming();
    void settle(HttpResponseReader::Outcome outcome);

    void failTimeout(const QString &message, std::chrono::milliseconds limit);
    void failConnection(const QString &message);
    void connectionEnded(const QString &message);
    void succeed();
    void finish();
    QString endpoint() const;
    QTimer *phaseTimer(std::chrono::milliseconds limit, QString message);

    HttpRequest m_request;
    QByteArray m_head;
    HttpClientOptions m_options;
    std::optional<HeaderDeadline> m_deadline;
    QSslSocket *m_socket = nullptr;
    bool m_reused = false;
    QTimer *m_connectTimer = nullptr;
    QTimer *m_openTimer = nullptr;
    QTimer *m_headTimer = nullptr;
    QTimer *m_bodyTimer = nullptr;
    QTimer *m_deadlineTimer = nullptr;

    bool m_done = false;
    bool m_anyByte = false;
    bool m_reusedDead = false;
    HttpResponseReader m_reader;

    HttpResponse m_response;
    std::exception_ptr m_error;
};

} // namespace http
