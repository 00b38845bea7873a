#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>

class QTcpSocket;

namespace fakes {

struct FakeRequest
{
    QByteArray method;
    QUrl target; // path and query as sent
    QByteArray rawTarget; // the request line's target, byte for byte
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    QString path() const { return target.path(); }
    QUrlQuery query() const { return QUrlQuery(target); }
    // The body as application/x-www-form-urlencoded pairs, in order, decoded.
    QList<QPair<QString, QString>> form() const;
};

struct FakeResponse
{
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The body runs until the connection closes, with no Content-Length (an answer whose size
    // is not known ahead).
    bool omitContentLength = false;

    static FakeResponse json(int status, const QByteArray &body);
    static FakeResponse redirect(const QUrl &location);
};

// Faults applied to every request whose path starts with `pathPrefix` (all when empty).
struct FakeFaults
{
    QString pathPrefix;
    int latencyMs = 0;             // wait before anything is sent (status and headers stall)
    int bodyStallMs = 0;           // wait between the headers and the body
    std::optional<int> forceStatus; // answer with this status and forceBody instead
    QByteArray forceBody;
    bool dropConnection = false; // read the request, then close without answering
};

// HTTP/1.1 on 127.0.0.1 at an ephemeral port, one request per connection ("Connection: close").
// Every request is recorded before the handler answers it.
class LoopbackHttpServer : public QObject
{
public:
    using Handler = std::function<FakeResponse(const FakeRequest &)>;

    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>" with the given path.
    QUrl url(const QString &path = QStringLiteral("/")) const;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    FakeFaults &faults() { return m_faults; }
    void clearFaults() { m_faults = FakeFaults(); }

    const QList<FakeRequest> &requests() const { return m_requests; }
    int requestCount(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

private:
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const FakeRequest &request);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    Handler m_handler;
    FakeFaults m_faults;
    QList<FakeRequest> m_requests;
};

} // namespace fakes
