#include "FakeFunctionServer.h"

#include <QTcpSocket>

FakeFunctionServer::FakeFunctionServer()
{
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
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer->size() < headerEnd + 4 + length)
            return;
        const QList<QByteArray> requestLine = head.left(head.indexOf('\r')).split(' ');
        m_requests.append({requestLine.value(1), buffer->mid(headerEnd + 4, length)});
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) +
                           " X\r\nContent-Type: application/json\r\nContent-Length: " +
                           QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" +
                           m_body;
        buffer->clear();
        socket->write(reply);
        socket->disconnectFromHost();
    });
}
