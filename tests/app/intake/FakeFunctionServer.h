#pragma once

// A loopback stand-in for the backend's callable functions: answers every POST with the status
// and body it was given and keeps the requests it saw.

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QUrl>

class FakeFunctionServer : public QObject
{
public:
    struct Request
    {
        QByteArray path;
        QByteArray body;
    };

    FakeFunctionServer();

    QUrl baseUrl() const;
    void respond(int status, QByteArray body);
    const QList<Request> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    int m_status = 200;
    QByteArray m_body = "{}";
    QList<Request> m_requests;
};
