#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <chrono>
#include <memory>

namespace shell::auth {

// A one-shot HTTP listener on 127.0.0.1 for the OAuth redirect. Only a GET of the redirect path
// ("/") is taken, and only the first; any other request (a favicon, another local program) gets a
// 404 and the wait goes on.
class LoopbackRedirectListener : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackRedirectListener(QObject *parent = nullptr);
    ~LoopbackRedirectListener() override;

    // Binds an ephemeral port on the IPv4 loopback address; throws AuthError when it cannot.
    void listen();
    quint16 port() const;
    QString redirectUri() const;

    // The URI of the redirect request; SignInTimeoutError ("Sign-in timed out.") when none arrived.
    QCoro::Task<QUrl> waitForRedirect(std::chrono::milliseconds timeout);

    // Answers the redirect request with an HTML page and waits until it is sent.
    QCoro::Task<void> answer(QByteArray html);

    // Stops listening and drops every connection still open.
    void close();

Q_SIGNALS:
    void redirectArrived();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void reject(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QPointer<QTcpSocket> m_redirectSocket;
    QUrl m_redirectTarget;
    bool m_taken = false;
};

} // namespace shell::auth
