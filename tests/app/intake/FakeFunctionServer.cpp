/*
 * Answers HTTP requests on the loopback interface and provides a client call to go with it, so
 * function calls pass through real sockets within one process. Each connection collects bytes
 * until a whole request is there, then the request is recorded and one answer chosen, the next
 * scripted one or else the standing one. Both halves move on Qt signals, so a test has to keep the
 * event loop running while a call is under way.
 */
#include "FakeFunctionServer.h"

#include <QTcpSocket>

FakeFunctionServer::FakeFunctionServer()
{
    // With no port given the system picks a free one, which baseUrl() reads back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QUrl FakeFunctionServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void FakeFunctionServer::respond(int status, QByteArray body)
{
    m_status = status;
    m_body = std::move(body);
}

void FakeFunctionServer::serve(QTcpSocket *socket)
{
    // On the heap because it must outlive this function: a request may arrive in several pieces,
    // each with its own readyRead. The disconnect handler frees it.
    auto *buffer = new QByteArray;
    connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
        delete buffer;
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray head = buffer->left(headerEnd);
        qsizetype length = 0;
        // "Content-Length: 12\r" leaves " 12\r" after the 15 characters of the name, and trimming
        // gives 12. Without the header the length stays 0.
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer->size() < headerEnd + 4 + length)
            return;
        const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
        m_requests.append({requestLine.value(1), buffer->mid(headerEnd + 4, length)});
        buffer->clear();
        Answer answer{m_status, m_body, m_hangAll};
        // A scripted answer replaces the standing one whole, its hang flag included, so it is
        // still sent while setHangAll is on.
        if (!m_script.isEmpty())
            answer = m_script.takeFirst();
        if (answer.hang)
            return;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) +
                           " X\r\nContent-Type: application/json\r\nContent-Length: " +
                           QByteArray::number(answer.body.size()) +
                           "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(reply);
        socket->disconnectFromHost();
    });
}

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>
#include <stdexcept>

namespace {
QCoro::Task<nlohmann::ordered_json> sendCall(std::shared_ptr<QNetworkAccessManager> manager,
                                             QUrl base, QString name, nlohmann::ordered_json args)
{
    nlohmann::ordered_json envelope = nlohmann::ordered_json::object();
    envelope["data"] = std::move(args);
    QNetworkRequest request(base.resolved(QUrl(QStringLiteral("/") + name)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = manager->post(request, QByteArray::fromStdString(envelope.dump()));
    co_await reply;
    // Resumed inside the reply's finished signal: it may only be deleted later.
    reply->deleteLater();
    // If no HTTP answer came, the attribute is empty and reads as 0, so a failed connection throws
    // like any other status.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray text = reply->readAll();
    if (status != 200)
        throw std::runtime_error("Cloud Function \"" + name.toStdString() +
                                 "\" failed: " + std::to_string(status));
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text.toStdString());
    co_return parsed.contains("result") ? parsed["result"] : nlohmann::ordered_json();
}
} // namespace

intake::CloudFunctionCall loopbackFunctionCall(QUrl base)
{
    auto manager = std::make_shared<QNetworkAccessManager>();
    // Each call hands the coroutine its own reference to the manager, which therefore lives until
    // the reply is finished.
    return [manager, base](QString name, nlohmann::ordered_json args) {
        return sendCall(manager, base, std::move(name), std::move(args));
    };
}
