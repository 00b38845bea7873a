#pragma once

#include "mdns/DnsMessage.h"
#include "mdns/MdnsTimings.h"

#include <QCoro/QCoroAsyncGenerator>
#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QObject>
#include <QUdpSocket>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace mdns {

class MdnsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Opens a bound datagram socket; throws (any exception) when it cannot.
using SocketFactory = std::function<std::unique_ptr<QUdpSocket>(
    const QString &host, quint16 port, bool reuseAddress, bool reusePort, int timeToLive)>;
// The interfaces to join the group on, for the given address type.
using InterfaceLister =
    std::function<QList<QNetworkInterface>(QAbstractSocket::NetworkLayerProtocol)>;

constexpr quint16 kMdnsPort = 5353;
inline QHostAddress mdnsGroupIPv4() { return QHostAddress(QStringLiteral("224.0.0.251")); }

namespace detail {
struct Lookup;
}

// A multicast DNS querier (RFC 6762): one IPv4 socket on port 5353, joined to the group on
// every listed interface. Lookups ask their question to the group, ask again at growing
// intervals within their window, and yield every distinct answer of the type asked; answers
// are cached by their TTL, so a later lookup starts with what is already known. Goodbyes
// (TTL 0) remove a record. Only responses from port 5353 are read.
class MdnsClient : public QObject
{
    Q_OBJECT
public:
    explicit MdnsClient(SocketFactory factory, MdnsTimings timings = {},
                        QObject *parent = nullptr);
    ~MdnsClient() override;

    // Binds 0.0.0.0:5353 through the factory and joins the group. Throws MdnsError when no
    // socket can be had.
    QCoro::Task<void> start(InterfaceLister interfaces);

    // Records of `type` for `name`, as they arrive, until the window closes, the caller stops
    // listening or the client stops. A record already yielded is not yielded again.
    QCoro::AsyncGenerator<DnsRecord> lookup(quint16 type, DnsName name,
                                            std::chrono::milliseconds window);

    // Closes the socket and ends every lookup.
    void stop();

    bool isRunning() const { return m_socket != nullptr; }
    // The cached records still alive (for tests and logs).
    QList<DnsRecord> cachedRecords();

private:
    struct CacheEntry
    {
        DnsRecord record;
        qint64 receivedMs = 0;
        qint64 expiresMs = 0;
    };

    void onReadyRead();
    void absorb(const DnsRecord &record);
    void sendQuery(quint16 type, const DnsName &name);
    void purgeExpired();
    qint64 nowMs() const;

    SocketFactory m_factory;
    MdnsTimings m_timings;
    std::unique_ptr<QUdpSocket> m_socket;
    std::vector<CacheEntry> m_cache;
    std::vector<std::weak_ptr<detail::Lookup>> m_lookups;
};

} // namespace mdns
