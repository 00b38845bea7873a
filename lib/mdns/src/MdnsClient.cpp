/*
 * Runs multicast DNS lookups over one UDP socket. A response passes from onReadyRead through
 * absorb into the cache, and is then offered to the running lookups. Each lookup is a generator
 * whose coroutine frame owns a shared Lookup object, while the client keeps weak pointers, so
 * dropping the generator is enough to cancel it. New records wait in that object until the
 * generator is resumed to yield them. A lookup yields nothing unless start() has set the socket;
 * stop() ends the lookups that are running.
 */
#include "mdns/MdnsClient.h"

#include <QTimer>

#include <coroutine>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QPointer>

#include <algorithm>
#include <deque>

namespace mdns {

namespace detail {

// One lookup in progress: the records waiting to be yielded and the wake-up of its generator.
// The generator is always resumed from a fresh turn of the event loop, never from inside a
// signal or a timer of its own: the consumer may drop the generator (and this object) as soon
// as it has a record.
struct Lookup : std::enable_shared_from_this<Lookup>
{
    quint16 type = 0;
    DnsName name;
    std::deque<DnsRecord> pending;
    // Records already accepted by this lookup. The cache and repeated responses can offer the same
    // one again, and it is yielded once.
    QList<DnsRecord> seen;
    bool ended = false;
    std::coroutine_handle<> waiter;
    bool wakePosted = false;
    QTimer timer;

    Lookup()
    {
        timer.setSingleShot(true);
        // The timer is a member, so this connection cannot outlive the captured pointer.
        QObject::connect(&timer, &QTimer::timeout, [this] { wake(); });
    }

    bool matches(const DnsRecord &r) const
    {
        return (type == ANY || r.type == type) && r.name.equals(name);
    }
    void offer(const DnsRecord &r)
    {
        if (!matches(r) || r.ttl == 0)
            return;
        for (const DnsRecord &s : seen)
            if (s.sameRecord(r))
                return;
        seen.append(r);
        pending.push_back(r);
        wake();
    }
    void end()
    {
        ended = true;
        wake();
    }
    void wake()
    {
        // With no waiter the generator is not suspended in WakeAwaiter; await_ready will see the
        // new record or the ended flag, so no wake-up is lost. wakePosted folds a burst of records
        // into one resume.
        if (!waiter || wakePosted)
            return;
        wakePosted = true;
        // The weak pointer lets a turn that was posted before the generator was dropped do
        // nothing. Once locked, it keeps this object alive through resume().
        QTimer::singleShot(0, [weak = weak_from_this()] {
            const std::shared_ptr<Lookup> self = weak.lock();
            if (!self)
                return;
            self->wakePosted = false;
            // A timeout left running would belong to the wait that is ending and could cut the
            // next one short.
            self->timer.stop();
            // The handle is cleared before resuming because the generator may suspend again during
            // resume() and store a new one.
            if (auto h = std::exchange(self->waiter, nullptr))
                h.resume();
        });
    }
};

// Suspends the generator until a record arrives, the lookup ends or `wait` passes.
struct WakeAwaiter
{
    Lookup *lookup;
    std::chrono::milliseconds wait;
    bool await_ready() const noexcept { return lookup->ended || !lookup->pending.empty(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        lookup->waiter = h;
        lookup->timer.start(wait);
    }
    void await_resume() const noexcept {}
};

} // namespace detail

namespace {
// One clock shared by all clients, started at first use. Cache times are milliseconds on it and
// mean nothing outside this process.
QElapsedTimer &clock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

// Datagrams beyond this are not mDNS (RFC 6762 allows up to 9000 bytes).
constexpr qint64 kMaxDatagram = 9000;
} // namespace

MdnsClient::MdnsClient(SocketFactory factory, MdnsTimings timings, QObject *parent)
    : QObject(parent), m_factory(std::move(factory)), m_timings(timings)
{
}

MdnsClient::~MdnsClient()
{
    stop();
}

qint64 MdnsClient::nowMs() const
{
    return clock().elapsed();
}

QCoro::Task<void> MdnsClient::start(InterfaceLister interfaces)
{
    if (m_socket)
        co_return;
    std::unique_ptr<QUdpSocket> socket;
    try {
        socket = m_factory(QStringLiteral("0.0.0.0"), kMdnsPort, true, false, 1);
    } catch (const std::exception &e) {
        throw MdnsError(e.what());
    }
    if (!socket || socket->state() != QAbstractSocket::BoundState)
        throw MdnsError(socket ? socket->errorString().toStdString()
                               : std::string("no socket could be opened"));
    const QList<QNetworkInterface> list =
        interfaces ? interfaces(QAbstractSocket::IPv4Protocol) : QList<QNetworkInterface>();
    bool joined = false;
    // The join stands left of the || so that it runs for every interface; the other way round, the
    // first success would skip the rest.
    for (const QNetworkInterface &iface : list)
        joined = socket->joinMulticastGroup(mdnsGroupIPv4(), iface) || joined;
    // With no interface joined, the system's default choice gets one try before start() fails.
    if (!joined && !socket->joinMulticastGroup(mdnsGroupIPv4()))
        throw MdnsError("could not join the multicast group: "
                        + socket->errorString().toStdString());
    // Stored last: an exception above leaves m_socket empty, so start() can be called again.
    m_socket = std::move(socket);
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &MdnsClient::onReadyRead);
    co_return;
}

void MdnsClient::stop()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->close();
        m_socket.reset();
    }
    // The list is emptied first. end() merely posts a wake-up, so the generators finish in a later
    // turn, after yielding what they still hold.
    const auto lookups = std::exchange(m_lookups, {});
    for (const auto &weak : lookups)
        if (auto lookup = weak.lock())
            lookup->end();
}

void MdnsClient::onReadyRead()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram(kMaxDatagram);
        // Responses come from the mDNS port; anything else is a legacy unicast query or noise.
        if (datagram.senderPort() != kMdnsPort)
            continue;
        const std::optional<DnsMessage> message = parseDnsMessage(datagram.data());
        // Queries also arrive on this group and are dropped here, as are responses that carry an
        // error code.
        if (!message || !message->isResponse() || message->opcode() != 0 || message->rcode() != 0)
            continue;
        for (const auto *section : {&message->answers, &message->additionals})
            for (const DnsRecord &record : *section)
                absorb(record);
    }
}

void MdnsClient::absorb(const DnsRecord &record)
{
    if (record.recordClass != kClassIn)
        return;
    const qint64 now = nowMs();
    if (record.ttl == 0) {
        // A goodbye: the record is gone.
        std::erase_if(m_cache, [&](const CacheEntry &e) { return e.record.sameRecord(record); });
        return;
    }
    // The flush bit says this record replaces older ones of its name and type. Entries heard
    // within the grace time stay, since one set may be spread over several packets: with a grace
    // of 1000 ms, one received 400 ms ago stays and one received 1500 ms ago goes.
    if (record.cacheFlush) {
        const qint64 grace = m_timings.cacheFlushGrace.count();
        std::erase_if(m_cache, [&](const CacheEntry &e) {
            return e.record.type == record.type && e.record.name.equals(record.name)
                   && !e.record.sameRecord(record) && now - e.receivedMs > grace;
        });
    }
    // Widened before multiplying: a ttl of 5,000,000 seconds is 5,000,000,000 ms, more than 32
    // bits hold.
    const qint64 expires = now + qint64(record.ttl) * 1000;
    auto it = std::find_if(m_cache.begin(), m_cache.end(),
                           [&](const CacheEntry &e) { return e.record.sameRecord(record); });
    if (it != m_cache.end()) {
        it->record = record;
        it->receivedMs = now;
        it->expiresMs = expires;
    } else {
        m_cache.push_back({record, now, expires});
    }
    std::erase_if(m_lookups, [](const auto &weak) { return weak.expired(); });
    const auto lookups = m_lookups; // offering may resume a generator that adds lookups
    for (const auto &weak : lookups)
        if (auto lookup = weak.lock())
            lookup->offer(record);
}

// No timer expires entries, so the cache may hold stale ones between calls; readers purge first or
// check the time left.
void MdnsClient::purgeExpired()
{
    const qint64 now = nowMs();
    std::erase_if(m_cache, [now](const CacheEntry &e) { return e.expiresMs <= now; });
}

QList<DnsRecord> MdnsClient::cachedRecords()
{
    purgeExpired();
    QList<DnsRecord> out;
    for (const CacheEntry &e : m_cache)
        out.append(e.record);
    return out;
}

void MdnsClient::sendQuery(quint16 type, const DnsName &name)
{
    if (!m_socket)
        return;
    DnsMessage query;
    query.questions.append(DnsQuestion{name, type, false});
    // Known answers with more than half their life left, so responders need not repeat them.
    const qint64 now = nowMs();
    // For a ttl of 120 s, a record with 70 s left is listed (140,000 > 120,000) and one with 50 s
    // left is not. Expired entries fail the same test.
    for (const CacheEntry &e : m_cache)
        if ((type == ANY || e.record.type == type) && e.record.name.equals(name)
            && (e.expiresMs - now) * 2 > qint64(e.record.ttl) * 1000) {
            DnsRecord known = e.record;
            // The ttl sent is the time left in whole seconds. It is at least 1, because 600 ms
            // would round down to 0, which means goodbye.
            known.ttl = quint32(std::max<qint64>(1, (e.expiresMs - now) / 1000));
            query.answers.append(known);
        }
    m_socket->writeDatagram(encodeDnsMessage(query), mdnsGroupIPv4(), kMdnsPort);
}

QCoro::AsyncGenerator<DnsRecord> MdnsClient::lookup(quint16 type, DnsName name,
                                                    std::chrono::milliseconds window)
{
    auto lookup = std::make_shared<detail::Lookup>();
    lookup->type = type;
    lookup->name = name;
    QPointer<MdnsClient> self(this);
    if (!m_socket)
        co_return;
    m_lookups.push_back(lookup);
    purgeExpired();
    // Cached records come first, so the consumer gets them before any query is sent.
    for (const CacheEntry &e : m_cache)
        lookup->offer(e.record);

    const qint64 deadline = nowMs() + window.count();
    // The first query is due at once, and the gaps then double up to maxRepeat. With a first
    // repeat of 1000 ms and a cap of 4000 ms, queries fall at 0, 1000, 3000, 7000 and 11000 ms.
    qint64 nextQuery = nowMs();
    qint64 interval = m_timings.firstRepeat.count();
    while (true) {
        while (!lookup->pending.empty()) {
            DnsRecord record = std::move(lookup->pending.front());
            lookup->pending.pop_front();
            co_yield record;
        }
        // The consumer may have stopped or deleted the client during a yield or a wait, so this
        // check must come before any use of the client's members below.
        if (lookup->ended || !self || !self->m_socket)
            break;
        const qint64 now = nowMs();
        if (now >= deadline)
            break;
        if (now >= nextQuery) {
            self->sendQuery(type, name);
            nextQuery = now + interval;
            interval = std::min<qint64>(interval * 2, m_timings.maxRepeat.count());
        }
        // Sleeps until the next query or the deadline, whichever is nearer, and at least 1 ms so
        // that the loop cannot spin. A record may end the wait early without moving nextQuery.
        const qint64 wait = std::max<qint64>(1, std::min(deadline, nextQuery) - now);
        detail::WakeAwaiter awaiter{lookup.get(), std::chrono::milliseconds(wait)};
        co_await awaiter;
    }
}

} // namespace mdns

