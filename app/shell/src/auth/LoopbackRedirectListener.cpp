/*
 * Serves as a tiny local HTTP server that catches the browser's redirect at the end of sign-in.
 * Each connection gets a buffer until its request head is complete; the first acceptable request
 * is kept and announced by redirectArrived, and others get a 404. The caller runs listen,
 * redirectUri, waitForRedirect and answer in that order, and the held socket stays open in between
 * so that the browser can be shown the outcome.
 */
#include "shell/auth/LoopbackRedirectListener.h"

#include "shell/auth/AuthErrors.h"

#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>

namespace shell::auth {

namespace {
// A browser's request line and headers fit well within this; anything longer is not ours.
constexpr qsizetype kMaxRequestHead = 16 * 1024;
} // namespace

LoopbackRedirectListener::LoopbackRedirectListener(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this,
            &LoopbackRedirectListener::onNewConnection);
}

LoopbackRedirectListener::~LoopbackRedirectListener()
{
    close();
}

void LoopbackRedirectListener::listen()
{
    // Port 0 lets the system choose a free port, and LocalHost accepts connections from this
    // machine only.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw AuthError(QStringLiteral("Could not listen for the sign-in redirect: %1")
                            .arg(m_server.errorString()));
}

quint16 LoopbackRedirectListener::port() const
{
    return m_server.serverPort();
}

QString LoopbackRedirectListener::redirectUri() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

void LoopbackRedirectListener::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackRedirectListener::onReadyRead(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    // No buffer means that the connection has already been dealt with.
    if (it == m_buffers.end())
        return;
    // The head can arrive in pieces, so they are joined until the blank line that ends it turns
    // up.
    it->append(socket->readAll());
    const qsizetype headEnd = it->indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (it->size() > kMaxRequestHead)
            reject(socket);
        return;
    }
    const QByteArray requestLine = it->left(it->indexOf("\r\n"));
    // From here on the request counts as read: later data on this socket must not be handled as a
    // second one.
    m_buffers.erase(it);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    const QList<QByteArray> parts = requestLine.split(' ');
    // A request line such as "GET /?code=a HTTP/1.1" splits into exactly three parts.
    if (parts.size() != 3 || parts[0] != "GET" || !parts[2].startsWith("HTTP/")) {
        reject(socket);
        return;
    }
    const QUrl target = QUrl::fromEncoded(parts[1], QUrl::StrictMode);
    // Only the root path counts, so a browser's request for /favicon.ico is not mistaken for the
    // redirect. Once one is taken, later ones are refused.
    if (m_taken || !target.isValid() || target.path() != QStringLiteral("/")) {
        reject(socket);
        return;
    }
    // Set before the signal, so that a waitForRedirect that starts after the arrival returns at
    // once instead of waiting for a signal already gone.
    m_taken = true;
    m_redirectSocket = socket;
    m_redirectTarget = target;
    Q_EMIT redirectArrived();
}

void LoopbackRedirectListener::reject(QTcpSocket *socket)
{
    m_buffers.remove(socket);
    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

QCoro::Task<QUrl> LoopbackRedirectListener::waitForRedirect(std::chrono::milliseconds timeout)
{
    if (!m_taken) {
        const signalwait::SignalWait redirect(this, &LoopbackRedirectListener::redirectArrived);
        const bool arrived = co_await redirect.emittedWithin(timeout);
        if (!arrived)
            throw SignInTimeoutError();
    }
    const auto target = m_redirectTarget; // a copy: co_return would move the member out
    co_return target;
}

QCoro::Task<void> LoopbackRedirectListener::answer(QByteArray html)
{
    // The browser may drop the connection at any time; the guarded pointer turns null when the
    // socket is deleted, and is tested again after each wait.
    QPointer<QTcpSocket> socket = m_redirectSocket;
    if (!socket)
        co_return;
    QByteArray response = "HTTP/1.1 200 OK\r\n"
                          "Content-Type: text/html; charset=utf-8\r\n"
                          "Cache-Control: no-store\r\n"
                          "Connection: close\r\n"
                          "Content-Length: ";
    response += QByteArray::number(html.size()) + "\r\n\r\n" + html;
    socket->write(response);
    // Waits until the page has left the buffer, because close() aborts sockets and would discard
    // the rest. Five seconds without progress end the wait.
    while (socket && socket->state() == QAbstractSocket::ConnectedState &&
           socket->bytesToWrite() > 0) {
        const signalwait::SignalWait wrote(socket.data(), &QIODevice::bytesWritten);
        if (!co_await wrote.emittedWithin(std::chrono::seconds(5)))
            break;
    }
    if (socket)
        socket->disconnectFromHost();
}

void LoopbackRedirectListener::close()
{
    m_server.close();
    // Accepted sockets are children of the server, so this also finds the ones that no longer have
    // a buffer, such as the held redirect socket.
    const auto sockets = m_server.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        socket->abort();
        socket->deleteLater();
    }
    m_buffers.clear();
}

} // namespace shell::auth
