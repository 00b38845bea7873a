/*
 * Stands in for a crash report service on the loopback interface, so tests can check what a client
 * really sends. Bytes from each socket collect in a buffer of its own until a whole HTTP request
 * is there; the request is then recorded and answered with the status chosen by setReply().
 * Recorded bodies are parsed into envelopes only when a test asks for them. Call listen() before
 * port() or dsn(), and keep the Qt event loop running, since all network work happens in signal
 * handlers.
 */
#include "fakes/FakeCrashReportServer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

namespace fakes {

QJsonObject ParsedEnvelope::event() const
{
    for (const EnvelopeItem &item : items)
        if (item.header.value(QStringLiteral("type")).toString() == QLatin1String("event"))
            return QJsonDocument::fromJson(item.payload).object();
    return {};
}

// The pointer refers into items, so it holds only while this envelope lives and its list is
// unchanged.
const EnvelopeItem *ParsedEnvelope::attachment(const QString &filename) const
{
    for (const EnvelopeItem &item : items)
        if (item.header.value(QStringLiteral("type")).toString() == QLatin1String("attachment") &&
            item.header.value(QStringLiteral("filename")).toString() == filename)
            return &item;
    return nullptr;
}

FakeCrashReportServer::FakeCrashReportServer(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffers are keyed by socket address. A leftover entry could be picked up by
                // a later socket created at the same address.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

FakeCrashReportServer::~FakeCrashReportServer() = default;

bool FakeCrashReportServer::listen()
{
    // Port 0 lets the system choose a free port, so tests running side by side do not collide.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeCrashReportServer::port() const
{
    return m_server->serverPort();
}

QString FakeCrashReportServer::dsn(const QString &publicKey, const QString &projectId) const
{
    return QStringLiteral("http://%1@127.0.0.1:%2/%3").arg(publicKey).arg(port()).arg(projectId);
}

// Stays in force for all later answers until the next call; leaving out retryAfter drops the
// header again.
void FakeCrashReportServer::setReply(int status, const QByteArray &retryAfter)
{
    m_status = status;
    m_retryAfter = retryAfter;
}

// Parses anew on each call and keeps the order of arrival. Unreadable bodies stay in the list with
// valid set to false.
QList<ParsedEnvelope> FakeCrashReportServer::envelopes() const
{
    QList<ParsedEnvelope> list;
    for (const ReceivedRequest &r : m_requests)
        list.append(parseEnvelope(r.body));
    return list;
}

void FakeCrashReportServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may bring part of a request or several at once. The loop takes out complete
    // requests and leaves an unfinished one in the buffer for the next readyRead.
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes below.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        ReceivedRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        // A missing header converts to 0, so the request counts as having no body.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // The 4 is the blank line's "\r\n\r\n". With end at 100 and a length of 20, 124 bytes must
        // have arrived.
        if (buffer.size() < end + 4 + length)
            return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        m_requests.append(request);

        const QByteArray body = m_status == 200 ? QByteArray("{\"id\":\"ok\"}") : QByteArray("{}");
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) + " Fake\r\n";
        reply += "Content-Type: application/json\r\n";
        if (!m_retryAfter.isEmpty())
            reply += "Retry-After: " + m_retryAfter + "\r\n";
        // The connection stays open, so the client needs this length to know where the answer
        // ends.
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        socket->write(reply);
    }
}

// Reads a header line, then pairs of item header and payload. A cut-off body returns early with
// the items read so far and valid still false.
ParsedEnvelope FakeCrashReportServer::parseEnvelope(const QByteArray &body)
{
    ParsedEnvelope envelope;
    qsizetype at = body.indexOf('\n');
    if (at < 0)
        return envelope;
    envelope.header = QJsonDocument::fromJson(body.left(at)).object();
    ++at;
    while (at < body.size()) {
        const qsizetype lineEnd = body.indexOf('\n', at);
        if (lineEnd < 0)
            return envelope;
        EnvelopeItem item;
        item.header = QJsonDocument::fromJson(body.mid(at, lineEnd - at)).object();
        at = lineEnd + 1;
        // A stated length lets a payload contain line feeds; without one, the payload ends at the
        // next line feed or at the end of the body.
        if (item.header.contains(QStringLiteral("length"))) {
            const qsizetype length = item.header.value(QStringLiteral("length")).toInteger();
            if (at + length > body.size())
                return envelope;
            item.payload = body.mid(at, length);
            at += length;
            // The line feed after a measured payload is not part of it, and may be absent after
            // the last item.
            if (at < body.size() && body.at(at) == '\n')
                ++at;
        } else {
            const qsizetype payloadEnd = body.indexOf('\n', at);
            item.payload = body.mid(at, payloadEnd < 0 ? -1 : payloadEnd - at);
            at = payloadEnd < 0 ? body.size() : payloadEnd + 1;
        }
        envelope.items.append(item);
    }
    envelope.valid = !envelope.header.isEmpty();
    return envelope;
}

} // namespace fakes
