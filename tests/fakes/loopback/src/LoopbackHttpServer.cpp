#include "fakes/LoopbackHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

namespace fakes {

QByteArray FakeRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

QList<QPair<QString, QString>> FakeRequest::form() const
{
    QList<QPair<QString, QString>> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        fields.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                       QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return fields;
}

FakeResponse FakeResponse::json(int status, const QByteArray &body)
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    return r;
}

FakeResponse FakeResponse::redirect(const QUrl &location)
{
    FakeResponse r;
    r.status = 302;
    r.contentType = "text/html; charset=utf-8";
    r.headers.append({"Location", location.toEncoded()});
    return r;
}

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent)
{
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("fake server cannot listen on 127.0.0.1");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            m_buffers.insert(socket, {});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->abort();
    m_server.close();
}

QUrl LoopbackHttpServer::url(const QString &path) const
{
    QUrl u;
    u.setScheme(QStringLiteral("http"));
    u.setHost(QStringLiteral("127.0.0.1"));
    u.setPort(port());
    u.setPath(path);
    return u;
}

int LoopbackHttpServer::requestCount(const QString &path) const
{
    int n = 0;
    for (const FakeRequest &r : m_requests)
        n += r.path() == path ? 1 : 0;
    return n;
}

void LoopbackHttpServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    it->append(socket->readAll());
    const qsizetype headEnd = it->indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = it->left(headEnd).split('\n');
    FakeRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.rawTarget = requestLine.value(1);
    request.target = QUrl::fromEncoded(request.rawTarget);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    if (it->size() < headEnd + 4 + length)
        return; // the body is still coming
    request.body = it->mid(headEnd + 4, length);
    m_buffers.erase(it);
    m_requests.append(request);
    respond(socket, request);
}

void LoopbackHttpServer::respond(QTcpSocket *socket, const FakeRequest &request)
{
    const bool faulted =
        m_faults.pathPrefix.isEmpty() || request.path().startsWith(m_faults.pathPrefix);
    const FakeFaults faults = faulted ? m_faults : FakeFaults();
    if (faults.dropConnection) {
        socket->abort();
        return;
    }
    FakeResponse response;
    if (faults.forceStatus)
        response = FakeResponse::json(*faults.forceStatus, faults.forceBody);
    else if (m_handler)
        response = m_handler(request);
    else
        response = FakeResponse::json(404, R"({"error":"not found"})");

    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Fake\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    if (!response.omitContentLength)
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";

    QPointer<QTcpSocket> guard(socket);
    const QByteArray body = response.body;
    const int bodyStall = faults.bodyStallMs;
    auto sendAll = [guard, head, body, bodyStall] {
        if (!guard)
            return;
        guard->write(head);
        guard->flush();
        auto sendBody = [guard, body] {
            if (!guard)
                return;
            guard->write(body);
            guard->disconnectFromHost();
        };
        if (bodyStall > 0)
            QTimer::singleShot(bodyStall, guard.data(), sendBody);
        else
            sendBody();
    };
    if (faults.latencyMs > 0)
        QTimer::singleShot(faults.latencyMs, socket, sendAll);
    else
        sendAll();
}

} // namespace fakes
