#pragma once

#include "devices/IppTimings.h"
#include "devices/PrinterHttpClient.h"

#include <QAbstractSocket>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <exception>

class QSslSocket;

namespace devices {

// The state machine behind PrinterHttpClient::post: one socket, one request, one response, each
// phase under its own timer. finished() is always emitted later from the event loop, never from
// inside a socket signal, so the waiting coroutine may delete the exchange right away.
class PrinterHttpExchange : public QObject
{
    Q_OBJECT
public:
    PrinterHttpExchange(QUrl url, QByteArray contentType, QByteArray body, IppTimings timings);
    ~PrinterHttpExchange() override;

    void start();

    // shell::TimeoutError or shell::TransportError; null after an answer.
    const std::exception_ptr &error() const { return m_error; }
    const PrinterHttpResponse &response() const { return m_response; }

signals:
    void finished();

private:
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class ChunkState { Size, Data, DataEnd, Trailer };

    void onConnected();
    void onOpened();
    void onReadyRead();
    void onDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);

    void parseHead();
    void parseBody();
    bool parseChunks();
    void appendBody(const QByteArray &bytes);

    void failTimeout(const QString &message, std::chrono::milliseconds limit);
    void failConnection(const QString &message);
    void succeed();
    void finish();
    QString endpoint() const;
    QTimer *phaseTimer(std::chrono::milliseconds limit, QString message);

    QUrl m_url;
    QByteArray m_contentType;
    QByteArray m_requestBody;
    IppTimings m_timings;
    QSslSocket *m_socket = nullptr;
    QTimer *m_connectTimer = nullptr;
    QTimer *m_openTimer = nullptr;
    QTimer *m_headTimer = nullptr;
    QTimer *m_bodyTimer = nullptr;

    bool m_done = false;
    bool m_headDone = false;
    QByteArray m_buffer;
    Framing m_framing = Framing::None;
    qint64 m_remaining = 0;
    ChunkState m_chunkState = ChunkState::Size;

    PrinterHttpResponse m_response;
    std::exception_ptr m_error;
};

} // namespace devices
