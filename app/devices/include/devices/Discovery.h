#pragma once

#include "devices/DiscoveredDevices.h"

#include <mdns/MdnsClient.h>

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QNetworkInterface>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace devices {

// Time windows of one discovery run. Tests shrink them.
struct DiscoveryTimings
{
    std::chrono::milliseconds browse{20000}; // PTR answers of one service type
    std::chrono::milliseconds srv{5000};
    std::chrono::milliseconds address{5000}; // A
    std::chrono::milliseconds txt{3000};
    mdns::MdnsTimings mdns;
};

// What discovery reads of a network interface.
struct NetworkInterfaceInfo
{
    QString name;
    QList<QHostAddress> addresses;
    bool isUp = true;
    bool isLoopback = false;
    bool canMulticast = true;

    static NetworkInterfaceInfo of(const QNetworkInterface &iface,
                                   QAbstractSocket::NetworkLayerProtocol type =
                                       QAbstractSocket::AnyIPProtocol);
};

// Words that mark interfaces which never reach the local network's devices (virtual switches,
// tunnels, VPNs, personal-area links), matched inside the lower-cased name.
extern const QStringList kInterfaceExclusionWords;

// An interface worth asking on: up, able to multicast, not loopback, with an address, and
// named by none of the exclusion words.
bool isDiscoverableInterface(const NetworkInterfaceInfo &iface);

// The host's interfaces with addresses of the type, filtered as above, in the platform's order.
QList<QNetworkInterface> discoveryInterfaces(QAbstractSocket::NetworkLayerProtocol type);

// "name(address,address)".
QString describeInterface(const NetworkInterfaceInfo &iface);

// The datagram-socket factory of the mDNS client: binds with the options given; the socket bound
// to "0.0.0.0" also gets its outgoing multicast pinned to the first discoverable interface
// (IP_MULTICAST_IF), so queries do not leave through a VPN or virtual switch that holds the
// default route. `interfaces` lists the candidates (discoveryInterfaces in the program).
mdns::SocketFactory multicastSocketFactory(QString logPrefix, mdns::InterfaceLister interfaces);

// The value of `key` in a TXT text ("rp=ipp/print pdl=..."), ignoring case; nothing when absent
// or longer than 200 characters.
std::optional<QString> readTxtValue(const QString &txt, const QString &key);
// The scanners' "rs" value; nothing when absent or longer than 20 characters.
std::optional<QString> readTxtResourcePath(const QString &txt);
// "/" and the value trimmed of blanks and of leading and trailing "/", or the fallback.
QString resourcePathFrom(const std::optional<QString> &value, const QString &fallback);

// One service instance resolved: what both discoveries build their records from.
struct ResolvedService
{
    QString name; // the instance's first label
    QString host; // IPv4, dotted
    int port = 0;
    std::optional<QString> txt;
    bool usesTls = false;
};

DiscoveredPrinter printerFrom(const ResolvedService &service);
DiscoveredScanner scannerFrom(const ResolvedService &service);

// The part both discoveries share: browse two service types, resolve every instance, keep one
// record per host (a plain endpoint wins over a TLS one) and publish the whole list, sorted by
// name, after every change. One run per object: start() once, cancel() ends it.
class DeviceDiscovery : public QObject
{
    Q_OBJECT
public:
    struct Kind
    {
        QString logPrefix;   // "WiFi print discovery: "
        QString plainType;   // "_ipp._tcp.local"
        QString tlsType;     // "_ipps._tcp.local"
        // "<name> at <uri>" for the "found" line.
        std::function<QString(const ResolvedService &)> describe;
    };

    DeviceDiscovery(Kind kind, DiscoveryTimings timings = {}, QObject *parent = nullptr);
    ~DeviceDiscovery() override;

    // The interfaces the client joins on and pins to; discoveryInterfaces by default.
    void setInterfaceLister(mdns::InterfaceLister lister);

    void start();
    void cancel();

    QList<ResolvedService> services() const;
    bool isClosed() const;

Q_SIGNALS:
    void servicesChanged(const QList<ResolvedService> &services);
    void failed(const QString &errorText);

public:
    // Shared with the run's tasks, which may outlive this object.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Printers under "_ipp._tcp.local" and "_ipps._tcp.local".
class PrinterDiscovery : public QObject
{
    Q_OBJECT
public:
    explicit PrinterDiscovery(DiscoveryTimings timings = {}, QObject *parent = nullptr);
    DeviceDiscovery &run() { return m_run; }
    void start() { m_run.start(); }
    void cancel() { m_run.cancel(); }
Q_SIGNALS:
    void printersChanged(const QList<DiscoveredPrinter> &printers);
    void failed(const QString &errorText);

private:
    DeviceDiscovery m_run;
};

// Scanners under "_uscan._tcp.local" and "_uscans._tcp.local".
class ScannerDiscovery : public QObject
{
    Q_OBJECT
public:
    explicit ScannerDiscovery(DiscoveryTimings timings = {}, QObject *parent = nullptr);
    DeviceDiscovery &run() { return m_run; }
    void start() { m_run.start(); }
    void cancel() { m_run.cancel(); }
Q_SIGNALS:
    void scannersChanged(const QList<DiscoveredScanner> &scanners);
    void failed(const QString &errorText);

private:
    DeviceDiscovery m_run;
};

// The table rule on its own: store `service` under its host unless a plain record is there and
// this one is TLS.
void upsertService(QMap<QString, ResolvedService> &table, const ResolvedService &service);
// The table's records sorted by name (case-sensitive, character by character).
QList<ResolvedService> sortedServices(const QMap<QString, ResolvedService> &table);

} // namespace devices
