/*
 * Finds printers and scanners over mDNS and publishes them as sorted lists. A run browses a plain
 * and a TLS service type side by side; each PTR answer starts a detached resolution that stores
 * its result in a table keyed by host. The coroutines share one State through a shared_ptr and may
 * outlive the DeviceDiscovery that started them; its closed flag and owner pointer decide whether
 * signals still go out. PrinterDiscovery and ScannerDiscovery each wrap such a run and turn its
 * services into their own device type.
 */
#include "devices/Discovery.h"

#include "devices/DeviceLog.h"

#include <shell/Async.h>
#include <shell/Errors.h>

#include <QCoro/QCoroAsyncGenerator>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devices {

// Entries must be lower case, because isDiscoverableInterface lowers the interface name before
// searching it. A word matches anywhere in the name, so "docker" also rules out "docker0".
const QStringList kInterfaceExclusionWords = {
    QStringLiteral("loopback"),   QStringLiteral("virtual"),     QStringLiteral("vethernet"),
    QStringLiteral("vmware"),     QStringLiteral("virtualbox"),  QStringLiteral("hyper-v"),
    QStringLiteral("wsl"),        QStringLiteral("docker"),      QStringLiteral("tap-windows"),
    QStringLiteral("tunnel"),     QStringLiteral("teredo"),      QStringLiteral("bluetooth"),
    QStringLiteral("npcap"),      QStringLiteral("pdp_ip"),      QStringLiteral("utun"),
    QStringLiteral("ipsec"),      QStringLiteral("awdl"),        QStringLiteral("llw"),
};

// Keeps only addresses of the asked protocol. An interface with IPv6 alone therefore gets an empty
// list when asked for IPv4, and isDiscoverableInterface turns it down.
NetworkInterfaceInfo NetworkInterfaceInfo::of(const QNetworkInterface &iface,
                                              QAbstractSocket::NetworkLayerProtocol type)
{
    NetworkInterfaceInfo info;
    info.name = iface.humanReadableName();
    for (const QNetworkAddressEntry &entry : iface.addressEntries())
        if (type == QAbstractSocket::AnyIPProtocol || entry.ip().protocol() == type)
            info.addresses.append(entry.ip());
    const auto flags = iface.flags();
    info.isUp = flags.testFlag(QNetworkInterface::IsUp);
    info.isLoopback = flags.testFlag(QNetworkInterface::IsLoopBack);
    info.canMulticast = flags.testFlag(QNetworkInterface::CanMulticast);
    return info;
}

bool isDiscoverableInterface(const NetworkInterfaceInfo &iface)
{
    // Linux names loopback "lo", which no word matches, so the flags decide as well.
    if (!iface.isUp || iface.isLoopback || !iface.canMulticast || iface.addresses.isEmpty())
        return false;
    const QString name = iface.name.toLower();
    for (const QString &word : kInterfaceExclusionWords)
        if (name.contains(word))
            return false;
    return true;
}

// The default interface lister of a run. The system's order is kept, and it matters:
// multicastSocketFactory pins outgoing multicast to the first entry.
QList<QNetworkInterface> discoveryInterfaces(QAbstractSocket::NetworkLayerProtocol type)
{
    QList<QNetworkInterface> out;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces())
        if (isDiscoverableInterface(NetworkInterfaceInfo::of(iface, type)))
            out.append(iface);
    return out;
}

QString describeInterface(const NetworkInterfaceInfo &iface)
{
    QStringList addresses;
    for (const QHostAddress &a : iface.addresses)
        addresses.append(a.toString());
    return iface.name + QLatin1Char('(') + addresses.join(QLatin1Char(',')) + QLatin1Char(')');
}

namespace {

// Reads errno at the moment of the call, so it has to run before anything that may overwrite it.
// That is why the failure paths below take the text first and close the descriptor second.
QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Binds with exactly the options asked for; Qt's bind modes cannot ask for SO_REUSEPORT.
std::unique_ptr<QUdpSocket> bindDatagramSocket(const QString &host, quint16 port,
                                               bool reuseAddress, bool reusePort, int ttl)
{
    // Parses a literal address only, without a name lookup; a host name gives an address of no
    // known protocol and is refused on the next line.
    const QHostAddress address(host);
    if (address.protocol() != QAbstractSocket::IPv4Protocol)
        throw shell::TransportError(QStringLiteral("not an IPv4 address: ") + host);
    // Non-blocking, since Qt drives the socket from the event loop, and close-on-exec, so child
    // processes do not inherit it.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        throw shell::TransportError(QStringLiteral("socket: ") + errnoText());
    const int on = 1;
    // Both options have to be set before bind(), which is where the system checks whether the port
    // may be shared with other sockets.
    if ((reuseAddress && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0)
        || (reusePort && ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0)) {
        const QString error = errnoText();
        ::close(fd);
        throw shell::TransportError(QStringLiteral("setsockopt: ") + error);
    }
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(port);
    // toIPv4Address() returns the number in host byte order, while sockaddr_in wants network
    // order.
    bound.sin_addr.s_addr = htonl(address.toIPv4Address());
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&bound), sizeof bound) != 0) {
        const QString error = errnoText();
        ::close(fd);
        throw shell::TransportError(QStringLiteral("bind %1:%2: %3").arg(host).arg(port).arg(error));
    }
    auto socket = std::make_unique<QUdpSocket>();
    // From here on the QUdpSocket owns the descriptor and closes it. If it does not take it over,
    // the descriptor is still ours to close, as on the earlier failure paths.
    if (!socket->setSocketDescriptor(fd, QAbstractSocket::BoundState)) {
        ::close(fd);
        throw shell::TransportError(socket->errorString());
    }
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, ttl);
    return socket;
}

} // namespace

// The returned factory throws when the socket cannot be made, but failing to pin the outgoing
// interface is not an error: each such path hands back the bound socket with the system's own
// routing. The prefix and lister are copied into the factory, so it can be called after this
// function has returned.
mdns::SocketFactory multicastSocketFactory(QString prefix, mdns::InterfaceLister interfaces)
{
    return [prefix, interfaces](const QString &host, quint16 port, bool reuseAddress,
                                bool reusePort, int ttl) {
        auto socket = bindDatagramSocket(host, port, reuseAddress, reusePort, ttl);
        // A socket bound to a particular address is returned as it is. Only the wildcard address
        // leaves the outgoing interface open, so only that case goes on to the pin.
        if (host != QLatin1String("0.0.0.0"))
            return socket;
        const QList<QNetworkInterface> candidates =
            interfaces ? interfaces(QAbstractSocket::IPv4Protocol) : QList<QNetworkInterface>();
        QStringList described;
        for (const QNetworkInterface &c : candidates)
            described.append(
                describeInterface(NetworkInterfaceInfo::of(c, QAbstractSocket::IPv4Protocol)));
        deviceLog(prefix + QStringLiteral("candidate interfaces for the outgoing multicast pin = ")
                  + described.join(QStringLiteral(", ")));
        if (candidates.isEmpty()) {
            deviceLog(prefix
                      + QStringLiteral("no safe interface found to pin — leaving OS default "
                                       "routing in place."));
            return socket;
        }
        const NetworkInterfaceInfo first =
            NetworkInterfaceInfo::of(candidates.first(), QAbstractSocket::IPv4Protocol);
        // A lister handed in from outside need not filter by address, so the first candidate may
        // have no IPv4 address to pin to.
        if (first.addresses.isEmpty())
            return socket;
        // The interface is named by its own IPv4 address in network byte order. The option steers
        // only the multicast that this socket sends, not what it receives.
        in_addr pin{};
        pin.s_addr = htonl(first.addresses.first().toIPv4Address());
        if (::setsockopt(int(socket->socketDescriptor()), IPPROTO_IP, IP_MULTICAST_IF, &pin,
                         sizeof pin)
            != 0) {
            deviceLog(prefix + QStringLiteral("setRawOption(IPv4MulticastInterface) failed: ")
                      + errnoText());
            return socket;
        }
        deviceLog(prefix
                  + QStringLiteral("pinned outgoing multicast to %1 (%2)")
                        .arg(first.name, first.addresses.first().toString()));
        return socket;
    };
}

// Finds key=value anywhere in the text, ignoring case. The value runs up to the first character
// outside the listed set: "rp=ipp/print;x" gives "ipp/print" for the key "rp". The word boundary
// keeps "rp" from matching inside "xrp=". An empty value, or one over 200 characters, counts as
// absent and is not cut short.
std::optional<QString> readTxtValue(const QString &txt, const QString &key)
{
    const QRegularExpression pattern(QStringLiteral("\\b") + QRegularExpression::escape(key)
                                         + QStringLiteral("=([A-Za-z0-9_./,+-]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(txt);
    if (!match.hasMatch() || match.capturedLength(1) > 200)
        return std::nullopt;
    return match.captured(1);
}

// Stricter than readTxtValue: the value may hold no slash and at most 20 characters. "rs=eSCL"
// gives "eSCL"; a value that begins with a slash does not match, and scannerFrom then uses its
// fallback path.
std::optional<QString> readTxtResourcePath(const QString &txt)
{
    static const QRegularExpression pattern(QStringLiteral("\\brs=([A-Za-z0-9_.-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(txt);
    if (!match.hasMatch() || match.capturedLength(1) > 20)
        return std::nullopt;
    return match.captured(1);
}

// Returns a path with one leading slash and no trailing one, so it can be put straight after the
// port: "ipp/print/" and "//ipp/print" both become "/ipp/print". The fallback is returned
// unchanged and must already have that form. A value of slashes alone becomes "/", not the
// fallback.
QString resourcePathFrom(const std::optional<QString> &value, const QString &fallback)
{
    if (!value || value->isEmpty())
        return fallback;
    QString path = value->trimmed();
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QLatin1Char('/') + path;
}

DiscoveredPrinter printerFrom(const ResolvedService &s)
{
    DiscoveredPrinter p;
    p.name = s.name;
    p.host = s.host;
    p.port = s.port;
    const QString txt = s.txt.value_or(QString());
    p.resourcePath = resourcePathFrom(readTxtValue(txt, QStringLiteral("rp")),
                                      QStringLiteral("/ipp/print"));
    const std::optional<QString> pdl = readTxtValue(txt, QStringLiteral("pdl"));
    // A printer that gives no usable pdl entry is taken to accept PDF; only a list that is present
    // and lacks application/pdf rules it out.
    p.acceptsPdf = !pdl || pdl->toLower().contains(QLatin1String("application/pdf"));
    p.usesTls = s.usesTls;
    return p;
}

DiscoveredScanner scannerFrom(const ResolvedService &s)
{
    DiscoveredScanner d;
    d.name = s.name;
    d.host = s.host;
    d.port = s.port;
    d.basePath =
        resourcePathFrom(readTxtResourcePath(s.txt.value_or(QString())), QStringLiteral("/eSCL"));
    d.usesTls = s.usesTls;
    return d;
}

// Keeps one entry per host. A plain service never replaces a TLS one, while in the other cases the
// newer entry wins. So a host that offers both ends up as TLS, whichever browse answers first, and
// a repeated answer just refreshes its entry.
void upsertService(QMap<QString, ResolvedService> &table, const ResolvedService &service)
{
    const auto it = table.constFind(service.host);
    if (it != table.cend() && !it->usesTls && service.usesTls)
        return;
    table.insert(service.host, service);
}

QList<ResolvedService> sortedServices(const QMap<QString, ResolvedService> &table)
{
    QList<ResolvedService> out = table.values();
    // The table yields its values in host order and the sort is stable, so devices with equal
    // names keep a steady order from one update to the next. The comparison is by character code:
    // "Zeta" comes before "alpha".
    std::stable_sort(out.begin(), out.end(), [](const ResolvedService &a, const ResolvedService &b) {
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return out;
}

// Held by the DeviceDiscovery and by each of its running coroutines, so it lives until the last of
// them ends. Neither started nor closed is ever reset: one State serves one run.
struct DeviceDiscovery::State
{
    Kind kind;
    DiscoveryTimings timings;
    mdns::InterfaceLister lister = discoveryInterfaces;
    // Kept here so that cancel() can stop a client that the coroutines are still using.
    std::shared_ptr<mdns::MdnsClient> client;
    QMap<QString, ResolvedService> table;
    QPointer<DeviceDiscovery> owner;
    bool started = false;
    bool closed = false;

    void log(const QString &line) const { deviceLog(kind.logPrefix + line); }
    // Sends the whole list each time, not the change. Resolutions that finish after cancel() may
    // still fill the table, but nothing is emitted for them.
    void publish() const
    {
        if (!closed && owner)
            Q_EMIT owner->servicesChanged(sortedServices(table));
    }
    void fail(const QString &text) const
    {
        if (!closed && owner)
            Q_EMIT owner->failed(text);
    }
};

namespace {

using StatePtr = std::shared_ptr<DeviceDiscovery::State>;

// Gives the first record of the lookup, or none when the lookup ends without one. The client is
// taken by value, which keeps it alive while this coroutine is suspended.
QCoro::Task<std::optional<mdns::DnsRecord>> firstAnswer(std::shared_ptr<mdns::MdnsClient> client,
                                                        quint16 type, mdns::DnsName name,
                                                        std::chrono::milliseconds window)
{
    std::optional<mdns::DnsRecord> found;
    {
        // The inner block destroys the generator before the function returns, so the lookup is
        // dropped as soon as one record is in.
        auto answers = client->lookup(type, std::move(name), window);
        QCORO_FOREACH(const mdns::DnsRecord &record, answers)
        {
            found = record;
            break;
        }
    }
    co_return found;
}

// The order of the queries matters: SRV names the target host, and only then can its address be
// asked for. Without either of them there is nothing to connect to and the instance is dropped.
// Exceptions are logged here, so one device that fails does not disturb the others.
QCoro::Task<void> resolveServiceInstance(StatePtr state, std::shared_ptr<mdns::MdnsClient> client,
                                         mdns::DnsName instance, bool usesTls)
{
    try {
        const auto srv =
            co_await firstAnswer(client, mdns::SRV, instance, state->timings.srv);
        if (!srv)
            co_return;
        const auto address =
            co_await firstAnswer(client, mdns::A, srv->target, state->timings.address);
        if (!address)
            co_return;
        // TXT is optional. Without it the service is still listed, and printerFrom and scannerFrom
        // fill in their default paths.
        const auto txt = co_await firstAnswer(client, mdns::TXT, instance, state->timings.txt);
        ResolvedService service;
        if (txt) {
            service.txt = txt->txtText();
            state->log(QStringLiteral("TXT for %1 = %2").arg(instance.toString(), *service.txt));
        }
        // The instance's own label: device names hold dots ("Office Printer v2.1").
        service.name = instance.firstLabel();
        service.host = address->ipv4Text();
        service.port = srv->port;
        service.usesTls = usesTls;
        state->log(QStringLiteral("found ") + state->kind.describe(service));
        upsertService(state->table, service);
        state->publish();
    } catch (...) {
        state->log(QStringLiteral("resolving %1 failed: %2")
                       .arg(instance.toString(), shell::errorText(std::current_exception())));
    }
}

// Finishes when the browse lookup does, though resolutions it launched may still be running and
// publish later. The end of this task therefore does not mean that the table is complete.
QCoro::Task<void> browseServiceType(StatePtr state, std::shared_ptr<mdns::MdnsClient> client,
                                    QString type, bool usesTls)
{
    try {
        auto answers = client->lookup(mdns::PTR, mdns::DnsName::fromDotted(type),
                                      state->timings.browse);
        QCORO_FOREACH(const mdns::DnsRecord &record, answers)
        {
            // Resolutions overlap each other and the rest of the browse.
            shell::launchDetached(resolveServiceInstance(state, client, record.target, usesTls),
                                  state->kind.logPrefix + QStringLiteral("resolve"));
        }
    } catch (...) {
        // A failed browse only means nothing more is found under this type.
    }
}

QCoro::Task<void> runDiscovery(StatePtr state)
{
    try {
        auto client = std::make_shared<mdns::MdnsClient>(
            multicastSocketFactory(state->kind.logPrefix, state->lister), state->timings.mdns);
        // Stored before the first co_await, so that a cancel() arriving while the client starts
        // can already stop it.
        state->client = client;
        try {
            co_await client->start(state->lister);
        } catch (...) {
            const QString text = shell::errorText(std::current_exception());
            state->log(QStringLiteral("mdns.start() failed: ") + text);
            // Silent once the run is closed, so a start cut short by cancel() is logged but not
            // reported as a failure.
            state->fail(text);
            co_return;
        }
        // cancel() may have run while the start was awaited; no browse is begun then.
        if (state->closed)
            co_return;
        std::vector<QCoro::Task<void>> browses;
        // QCoro tasks run as soon as they are created, so both browses are under way before
        // awaitAll waits for them.
        browses.push_back(browseServiceType(state, client, state->kind.plainType, false));
        browses.push_back(browseServiceType(state, client, state->kind.tlsType, true));
        co_await shell::awaitAll(std::move(browses));
    } catch (...) {
        const QString text = shell::errorText(std::current_exception());
        state->log(QStringLiteral("unhandled error: ") + text);
        state->fail(text);
    }
}

} // namespace

DeviceDiscovery::DeviceDiscovery(Kind kind, DiscoveryTimings timings, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->kind = std::move(kind);
    m_state->timings = timings;
    m_state->owner = this;
}

DeviceDiscovery::~DeviceDiscovery()
{
    // Closing the run first keeps coroutines that are still suspended from emitting through an
    // object being destroyed. They hold State themselves and can wind down later.
    if (m_state->started && !m_state->closed)
        cancel();
    m_state->owner = nullptr;
}

// Call before start(): the run copies the lister into its socket factory when it begins, so a
// later change does not reach it.
void DeviceDiscovery::setInterfaceLister(mdns::InterfaceLister lister)
{
    m_state->lister = std::move(lister);
}

// A second call does nothing, even after cancel(); searching again takes a new object.
void DeviceDiscovery::start()
{
    if (m_state->started)
        return;
    m_state->started = true;
    m_state->log(QStringLiteral("starting"));
    shell::launchDetached(runDiscovery(m_state), m_state->kind.logPrefix + QStringLiteral("run"));
}

void DeviceDiscovery::cancel()
{
    if (m_state->closed)
        return;
    // Set before the client is stopped, so whatever the stop wakes up already finds the run closed
    // and stays quiet.
    m_state->closed = true;
    m_state->log(QStringLiteral("stopped (found %1)").arg(m_state->table.size()));
    // There is no client yet when the run was never started.
    if (m_state->client)
        m_state->client->stop();
}

// Also usable after cancel(), which leaves the table in place.
QList<ResolvedService> DeviceDiscovery::services() const
{
    return sortedServices(m_state->table);
}

bool DeviceDiscovery::isClosed() const
{
    return m_state->closed;
}

PrinterDiscovery::PrinterDiscovery(DiscoveryTimings timings, QObject *parent)
    : QObject(parent),
      m_run({QStringLiteral("WiFi print discovery: "), QStringLiteral("_ipp._tcp.local"),
             QStringLiteral("_ipps._tcp.local"),
             [](const ResolvedService &s) {
                 // Used only for the "found" log line; the emitted list is built separately below.
                 const DiscoveredPrinter p = printerFrom(s);
                 return p.name + QStringLiteral(" at ") + p.printerUri();
             }},
            timings)
{
    connect(&m_run, &DeviceDiscovery::servicesChanged, this,
            [this](const QList<ResolvedService> &services) {
                // The list is rebuilt in full from each update, so receivers should replace what
                // they hold and not append to it.
                QList<DiscoveredPrinter> printers;
                for (const ResolvedService &s : services)
                    printers.append(printerFrom(s));
                Q_EMIT printersChanged(printers);
            });
    connect(&m_run, &DeviceDiscovery::failed, this, &PrinterDiscovery::failed);
}

ScannerDiscovery::ScannerDiscovery(DiscoveryTimings timings, QObject *parent)
    : QObject(parent),
      m_run({QStringLiteral("WiFi scan discovery: "), QStringLiteral("_uscan._tcp.local"),
             QStringLiteral("_uscans._tcp.local"),
             [](const ResolvedService &s) {
                 // Logs the same base URL that deviceBaseUrl gives for the scanner, with the path
                 // from its rs entry or "/eSCL".
                 const DiscoveredScanner d = scannerFrom(s);
                 return d.name + QStringLiteral(" at ") + deviceBaseUrl(d);
             }},
            timings)
{
    connect(&m_run, &DeviceDiscovery::servicesChanged, this,
            [this](const QList<ResolvedService> &services) {
                QList<DiscoveredScanner> scanners;
                for (const ResolvedService &s : services)
                    scanners.append(scannerFrom(s));
                Q_EMIT scannersChanged(scanners);
            });
    connect(&m_run, &DeviceDiscovery::failed, this, &ScannerDiscovery::failed);
}

} // namespace devices
