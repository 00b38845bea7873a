/*
 * Hands out and takes back idle sockets, one list for every key. put() parents a socket to the
 * pool and watches its signals, and take() undoes both before the caller gets it. Closing goes
 * through closeSocket(), after the entry has left m_idle.
 */
#include "ConnectionPool.h"

#include <QSslSocket>

#include <algorithm>

namespace http {

namespace {
void closeSocket(QSslSocket *socket)
{
    // Signals go first, so abort() can't call back into drop(); deletion is deferred because
    // drop() runs inside the socket's own signal.
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
}
} // namespace

ConnectionPool::ConnectionPool(const HttpClientOptions &options) : m_options(options) {}

ConnectionPool::~ConnectionPool()
{
    clear();
}

QString ConnectionPool::keyOf(const QUrl &url)
{
    // The port is spelled out, so an https URL with no port and one with 443 share a key.
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    return url.scheme() + QLatin1String("://") + url.host() + QLatin1Char(':') +
           QString::number(port);
}

QSslSocket *ConnectionPool::take(const QString &key)
{
    // Searches from the newest entry back. A stale match is closed and the search starts afresh,
    // since erase() invalidated the iterator.
    for (auto it = m_idle.end(); it != m_idle.begin();) {
        --it;
        if (it->key != key)
            continue;
        QSslSocket *socket = it->socket;
        const bool fresh = it->since.elapsed() < m_options.idleLifetime.count();
        m_idle.erase(it);
        socket->disconnect(this);
        if (fresh && socket->state() == QAbstractSocket::ConnectedState &&
            socket->bytesAvailable() == 0) {
            socket->setParent(nullptr);
            return socket;
        }
        closeSocket(socket);
        return take(key);
    }
    return nullptr;
}

void ConnectionPool::put(const QString &key, QSslSocket *socket)
{
    socket->setParent(this);
    // Nothing may arrive on an idle connection: a close, a time-out notice or stray bytes all
    // mean it cannot carry the next request.
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { drop(socket); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] { drop(socket); });
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket] { drop(socket); });
    m_idle.push_back(Idle{key, socket, QElapsedTimer()});
    m_idle.back().since.start();

    const auto sameHost = [&key](const Idle &idle) { return idle.key == key; };
    // With a limit of 4, a fifth socket for one key closes the first; other keys are untouched.
    while (std::count_if(m_idle.begin(), m_idle.end(), sameHost) > m_options.maxIdlePerHost) {
        const auto oldest = std::find_if(m_idle.begin(), m_idle.end(), sameHost);
        QSslSocket *victim = oldest->socket;
        m_idle.erase(oldest);
        closeSocket(victim);
    }
}

void ConnectionPool::drop(QSslSocket *socket)
{
    const auto it = std::find_if(m_idle.begin(), m_idle.end(),
                                 [socket](const Idle &idle) { return idle.socket == socket; });
    if (it == m_idle.end())
        return;
    m_idle.erase(it);
    closeSocket(socket);
}

void ConnectionPool::clear()
{
    std::vector<Idle> idle;
    idle.swap(m_idle);
    for (const Idle &entry : idle)
        closeSocket(entry.socket);
}

} // namespace http
