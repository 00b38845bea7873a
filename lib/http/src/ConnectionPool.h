#pragma once

#include "http/HttpClientOptions.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <vector>

class QSslSocket;

namespace http {

// The idle keep-alive connections of one client, by scheme, host and port. An idle
// connection that closes, or says anything while no request is on it, is dropped at once; one
// idle for longer than the options allow is closed instead of being handed out.
class ConnectionPool : public QObject
{
public:
    explicit ConnectionPool(const HttpClientOptions &options);
    ~ConnectionPool() override;

    static QString keyOf(const QUrl &url);

    // An open idle connection for the key, or null. The caller owns it from then on.
    QSslSocket *take(const QString &key);
    // Keeps an open connection that has just carried a whole answer.
    void put(const QString &key, QSslSocket *socket);
    void clear();

private:
    struct Idle
    {
        QString key;
        QSslSocket *socket;
        QElapsedTimer since;
    };

    void drop(QSslSocket *socket);

    HttpClientOptions m_options;
    std::vector<Idle> m_idle; // oldest first
};

} // namespace http
