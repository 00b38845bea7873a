// Discovery against a real responder. Run through scripts/mdns-netns-run, which puts this
// program in a network namespace of its own with avahi-daemon on the far end of a veth pair;
// the faults come from a responder of our own on the same veth. Nothing here reaches any
// other network.

#include <devices/DeviceLog.h>
#include <devices/Discovery.h>
#include <devices/WifiScanController.h>
#include <fakes/FakeEsclScanner.h>

#include <mdns/MdnsClient.h>

#include <testsupport/RunTask.h>

#include <QNetworkDatagram>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace devices;
using namespace std::chrono_literals;

namespace {

// Read from the environment on each call and empty when the variable is unset; REQUIRE_NAMESPACE
// takes the empty result as the sign to skip.
QString testInterfaceName()
{
    return qEnvironmentVariable("BRINDLE_MDNS_TEST_INTERFACE");
}

// The protocol argument is ignored, so IPv4 and IPv6 callers get the same answer. A name that
// matches no interface gives an empty list, not a list holding an invalid interface. Client and
// responder both use this as their lister, which keeps the two on the same link.
QList<QNetworkInterface> testInterfaces(QAbstractSocket::NetworkLayerProtocol)
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(testInterfaceName());
    return iface.isValid() ? QList<QNetworkInterface>{iface} : QList<QNetworkInterface>{};
}

// Fields not set here keep their defaults. The four limits add up to 11.5 s (4 + 3 + 3 + 1.5),
// below the 15 s that the tests wait for a result; raise that wait if these grow.
DiscoveryTimings quickTimings()
{
    DiscoveryTimings t;
    t.browse = 4000ms;
    t.srv = 3000ms;
    t.address = 3000ms;
    t.txt = 1500ms;
    t.mdns.firstRepeat = 300ms;
    return t;
}

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in
// the test body; inside a helper it would leave only the helper. Put it first, before a socket is
// opened.
#define REQUIRE_NAMESPACE()                                                                       \
    do {                                                                                          \
        if (testInterfaceName().isEmpty())                                                        \
            GTEST_SKIP() << "needs scripts/mdns-netns-run (a network namespace of its own)";      \
    } while (0)

// A responder of our own on the test's veth: answers questions from a table of records, and
// notes every question it hears.
class TestResponder
{
public:
    // The socket comes from the same factory as the client's, on the mDNS port, and joins the IPv4
    // group on the test interface. The readyRead handler captures this, so a responder must stay
    // where it was constructed and not be moved.
    TestResponder()
    {
        auto factory = multicastSocketFactory(QStringLiteral("test responder: "), testInterfaces);
        m_socket = factory(QStringLiteral("0.0.0.0"), mdns::kMdnsPort, true, false, 1);
        for (const QNetworkInterface &iface : testInterfaces(QAbstractSocket::IPv4Protocol))
            m_socket->joinMulticastGroup(mdns::mdnsGroupIPv4(), iface);
        QObject::connect(m_socket.get(), &QUdpSocket::readyRead, [this] { onReadyRead(); });
    }

    // Records are kept as given, without a check for duplicates: adding one twice puts it twice
    // into each matching answer.
    void add(const mdns::DnsRecord &record) { m_records.append(record); }
    // Questions whose name and type match are heard but not answered while this says so.
    std::function<bool(const mdns::DnsQuestion &)> withhold;

    // Withheld questions count too, since onReadyRead notes a question before it consults
    // withhold. A test can therefore wait until a question has been asked that will get no answer.
    bool heard(quint16 type, const QString &firstLabel) const
    {
        for (const mdns::DnsQuestion &q : m_heard)
            if (q.type == type && q.name.firstLabel() == firstLabel)
                return true;
        return false;
    }

    // Sends to the group whether or not anyone asked, and without consulting withhold. That is how
    // a test can send a goodbye while the responder is otherwise silent.
    void announce(QList<mdns::DnsRecord> records)
    {
        mdns::DnsMessage m;
        m.flags = mdns::kResponseFlags;
        m.answers = std::move(records);
        m_socket->writeDatagram(mdns::encodeDnsMessage(m), mdns::mdnsGroupIPv4(), mdns::kMdnsPort);
    }

private:
    void onReadyRead()
    {
        // Drains the socket, because QUdpSocket does not signal readyRead again for later
        // datagrams while earlier ones are left unread.
        while (m_socket->hasPendingDatagrams()) {
            const QNetworkDatagram d = m_socket->receiveDatagram();
            const auto message = mdns::parseDnsMessage(d.data());
            // Skips what doesn't parse and anything that is itself a response, which covers the
            // responder's own announcements should they loop back.
            if (!message || message->isResponse())
                continue;
            QList<mdns::DnsRecord> answers;
            for (const mdns::DnsQuestion &q : message->questions) {
                m_heard.append(q);
                if (withhold && withhold(q))
                    continue;
                for (const mdns::DnsRecord &r : m_records)
                    if (r.type == q.type && r.name.equals(q.name))
                        answers.append(r);
            }
            // The matches for all questions of one datagram go out in a single message, and a
            // datagram without a match gets no reply at all.
            if (!answers.isEmpty())
                announce(answers);
        }
    }

    std::unique_ptr<QUdpSocket> m_socket;
    QList<mdns::DnsRecord> m_records;
    QList<mdns::DnsQuestion> m_heard;
};

// Fills in just the common fields; the caller sets the one that fits the type, such as target for
// PTR or port and target for SRV.
mdns::DnsRecord record(quint16 type, const QStringList &name, quint32 ttl = 120)
{
    mdns::DnsRecord r;
    r.type = type;
    r.name = mdns::DnsName(name);
    r.ttl = ttl;
    return r;
}

// The instance name stays a single label whatever dots or spaces it holds, while the type is
// split. "Leaving Scanner" with "_brgone._tcp.local" gives four labels: Leaving Scanner, _brgone,
// _tcp, local.
QStringList labels(const QString &first, const QString &type)
{
    return QStringList{first} + type.split(QLatin1Char('.'));
}

// PTR, SRV, A and TXT of one instance of `type` at `address` (by default 10.231.7.1, this
// namespace's own address).
void addInstance(TestResponder &responder, const QString &name, const QString &type,
                 const QString &host, quint16 port,
                 const QString &address = QStringLiteral("10.231.7.1"),
                 const QByteArray &txtRecord = "rp=ipp/print")
{
    // The records form a chain that a client follows by name: the PTR leads from the type to the
    // instance, the SRV from the instance to host and port, and the A from the host to the
    // address. The TXT hangs on the instance name. Break one link and the instance cannot be
    // resolved.
    auto ptr = record(mdns::PTR, type.split(QLatin1Char('.')), 4500);
    ptr.target = mdns::DnsName(labels(name, type));
    responder.add(ptr);
    auto srv = record(mdns::SRV, labels(name, type));
    srv.port = port;
    srv.target = mdns::DnsName({host, QStringLiteral("local")});
    responder.add(srv);
    auto a = record(mdns::A, {host, QStringLiteral("local")});
    a.ipv4 = QHostAddress(address).toIPv4Address();
    responder.add(a);
    auto txt = record(mdns::TXT, labels(name, type), 4500);
    txt.txt = {txtRecord};
    responder.add(txt);
}

} // namespace

// The far end advertises the same printer over plain and TLS. Two published lists with one entry
// in the last show that both answers were merged and that the plain endpoint won.
TEST(DiscoveryPeer, FindsTheResponderPrinterOnceWithItsPlainEndpoint)
{
    REQUIRE_NAMESPACE();
    DeviceLogCapture log;
    PrinterDiscovery discovery(quickTimings());
    // The lister has to be in place before start(), or the search would not be held to the test
    // interface.
    discovery.run().setInterfaceLister(testInterfaces);
    QList<DiscoveredPrinter> latest;
    int lists = 0;
    QObject::connect(&discovery, &PrinterDiscovery::printersChanged,
                     [&](const QList<DiscoveredPrinter> &printers) {
                         latest = printers;
                         ++lists;
                     });
    discovery.start();
    // Both answers (plain and TLS) have been resolved once two lists came, in either order.
    ASSERT_TRUE(testsupport::waitUntil([&] { return lists >= 2; }, 15s))
        << log.lines().join('\n').toStdString();
    ASSERT_EQ(latest.size(), 1);
    const DiscoveredPrinter &p = latest.first();
    EXPECT_EQ(p.name, "Office Printer v2.1"); // the whole first label, dot and all
    EXPECT_EQ(p.host, qEnvironmentVariable("BRINDLE_MDNS_PEER_ADDRESS"));
    EXPECT_EQ(p.port, 631);
    EXPECT_FALSE(p.usesTls);
    EXPECT_EQ(p.resourcePath, "/ipp/print");
    // "/ipp/print" is also the path used when there is no TXT, so the line above proves little by
    // itself. A printer without TXT counts as accepting PDF; false here shows that the TXT record
    // was read.
    EXPECT_FALSE(p.acceptsPdf);
    discovery.cancel();
    // Checked right after cancel() without running the event loop, so cancel() has to write this
    // line before it returns.
    EXPECT_TRUE(log.lines().contains(QStringLiteral("WiFi print discovery: stopped (found 1)")));
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("WiFi print discovery: pinned outgoing "
                                                     "multicast to ") + testInterfaceName())
                    .size() == 1);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("WiFi print discovery: TXT for Office Printer "
                                                   "v2.1._ipp._tcp")).size(),
              1);
}

// "/escl-v2" differs from the "/eSCL" that is assumed without a TXT record, so the path must have
// come from the responder's rs value.
TEST(DiscoveryPeer, FindsTheScannerUnderItsOwnResourcePath)
{
    REQUIRE_NAMESPACE();
    DeviceLogCapture log;
    ScannerDiscovery discovery(quickTimings());
    discovery.run().setInterfaceLister(testInterfaces);
    QList<DiscoveredScanner> latest;
    QObject::connect(&discovery, &ScannerDiscovery::scannersChanged,
                     [&](const QList<DiscoveredScanner> &s) { latest = s; });
    discovery.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !latest.isEmpty(); }, 15s));
    EXPECT_EQ(latest.first().name, "Desk Scanner");
    EXPECT_EQ(latest.first().basePath, "/escl-v2");
    EXPECT_EQ(latest.first().port, 8080);
    EXPECT_EQ(deviceBaseUrl(latest.first()),
              "http://" + qEnvironmentVariable("BRINDLE_MDNS_PEER_ADDRESS") + ":8080/escl-v2");
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("WiFi scan discovery: found Desk Scanner at "
                                                   "http://")).size(),
              1);
}

TEST(DiscoveryPeer, GoodbyesRemoveCachedRecords)
{
    REQUIRE_NAMESPACE();
    TestResponder responder;
    const QString type = QStringLiteral("_brgone._tcp.local");
    auto ptr = record(mdns::PTR, type.split('.'), 4500);
    ptr.target = mdns::DnsName(labels(QStringLiteral("Leaving Scanner"), type));
    responder.add(ptr);

    // The first repeat at 200 ms falls inside the 600 ms lookup below, so the question is asked,
    // and answered, more than once.
    mdns::MdnsTimings timings;
    timings.firstRepeat = 200ms;
    mdns::MdnsClient client(multicastSocketFactory(QStringLiteral("test: "), testInterfaces),
                            timings);
    testsupport::runTask(client.start(testInterfaces));
    // A coroutine lambda keeps its captures in the closure object, not in the coroutine frame. The
    // closure is a named local so that it outlives each task; calling a temporary lambda here
    // could leave client and type dangling.
    auto firstLookup = [&]() -> QCoro::Task<int> {
        int found = 0;
        auto answers = client.lookup(mdns::PTR, mdns::DnsName::fromDotted(type), 600ms);
        QCORO_FOREACH(const mdns::DnsRecord &r, answers)
        {
            if (r.target.firstLabel() == QLatin1String("Leaving Scanner"))
                ++found;
        }
        co_return found;
    };
    // Repeated answers to the repeated questions are yielded once.
    EXPECT_EQ(testsupport::runTask(firstLookup()), 1);
    // Counts instead of answering yes or no, so a record cached twice would show as 2 and fail the
    // check for 1.
    auto leaving = [&] {
        int n = 0;
        for (const mdns::DnsRecord &r : client.cachedRecords())
            n += r.sameRecord(ptr) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(leaving(), 1);

    auto goodbye = ptr;
    goodbye.ttl = 0;
    // Silence the responder before the goodbye. Otherwise a question still to come would be
    // answered with the live record, which would put it back in the cache and let the last lookup
    // find it.
    responder.withhold = [](const mdns::DnsQuestion &) { return true; };
    responder.announce({goodbye});
    EXPECT_TRUE(testsupport::waitUntil([&] { return leaving() == 0; }, 5s));
    EXPECT_EQ(testsupport::runTask(firstLookup()), 0);
}

TEST(DiscoveryPeer, CancelWithResolutionsPendingReportsTheKnownHostsAndGoesQuiet)
{
    REQUIRE_NAMESPACE();
    DeviceLogCapture log;
    TestResponder responder;
    const QString plain = QStringLiteral("_brtest._tcp.local");
    addInstance(responder, QStringLiteral("Quick Printer"), plain, QStringLiteral("quick"), 631);
    addInstance(responder, QStringLiteral("Slow Printer"), plain, QStringLiteral("slow"), 632);
    bool holdSlow = true;
    // holdSlow is captured by reference, so clearing it later in the test lifts the block without
    // a new handler.
    responder.withhold = [&](const mdns::DnsQuestion &q) {
        return holdSlow && q.type == mdns::SRV && q.name.firstLabel() == "Slow Printer";
    };

    DeviceDiscovery discovery({QStringLiteral("test discovery: "), plain,
                               QStringLiteral("_brtests._tcp.local"),
                               [](const ResolvedService &s) { return s.name; }},
                              quickTimings());
    discovery.setInterfaceLister(testInterfaces);
    int lists = 0;
    QObject::connect(&discovery, &DeviceDiscovery::servicesChanged,
                     [&](const QList<ResolvedService> &) { ++lists; });
    discovery.start();
    // Both conditions are needed: one published list means the quick printer is resolved, and the
    // SRV question heard means the slow one is under way. Cancelling on the first alone might come
    // before there was anything pending.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return lists == 1 && responder.heard(mdns::SRV, "Slow Printer"); }, 15s));
    discovery.cancel();
    EXPECT_TRUE(log.lines().contains(QStringLiteral("test discovery: stopped (found 1)")));

    // The slow instance answers now; nothing more is published.
    holdSlow = false;
    // Runs a real event loop for 1.5 s, giving a late answer or a repeated question the chance to
    // be handled. Without it the unchanged count below would prove nothing.
    QEventLoop settle;
    QTimer::singleShot(1500ms, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(discovery.isClosed());
}

TEST(DiscoveryPeer, WithoutACandidateTheSocketKeepsTheDefaultRoute)
{
    REQUIRE_NAMESPACE();
    // The capture must exist before the factory is called, as the exact log comparison below
    // covers what the factory writes.
    DeviceLogCapture log;
    auto factory = multicastSocketFactory(
        QStringLiteral("WiFi scan discovery: "),
        [](QAbstractSocket::NetworkLayerProtocol) { return QList<QNetworkInterface>{}; });
    const auto socket = factory(QStringLiteral("0.0.0.0"), mdns::kMdnsPort, true, false, 1);
    ASSERT_TRUE(socket);
    EXPECT_EQ(socket->state(), QAbstractSocket::BoundState);
    EXPECT_EQ(socket->localPort(), mdns::kMdnsPort);
    // The first line ends in "= " with nothing after it because the candidate list is empty. The
    // whole log is compared, so an extra line fails as well.
    EXPECT_EQ(log.lines(),
              (QStringList{"WiFi scan discovery: candidate interfaces for the outgoing multicast pin = ",
                           "WiFi scan discovery: no safe interface found to pin — leaving OS default "
                           "routing in place."}));
}

// The scan controller's own search finds the fake eSCL scanner that the responder advertises (at
// loopback, where the fake listens), and scans from it.
TEST(DiscoveryPeer, TheScanControllerFindsTheAdvertisedScannerAndScansFromIt)
{
    REQUIRE_NAMESPACE();
    fakes::FakeEsclScanner fake;
    TestResponder responder;
    addInstance(responder, QStringLiteral("Peer Scanner"), QStringLiteral("_uscan._tcp.local"),
                QStringLiteral("peerscan"), fake.port(), QStringLiteral("127.0.0.1"), "rs=eSCL");
    WifiScanTimings timings;
    timings.discovery = quickTimings();
    timings.interfaces = testInterfaces;
    timings.nothingFound = 100ms;
    WifiScanController controller(timings);
    controller.startDiscovery();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !controller.state().scanners.isEmpty(); }, 15s));
    const DiscoveredScanner found = controller.state().scanners.first();
    EXPECT_EQ(found.name, "Peer Scanner");
    EXPECT_EQ(deviceBaseUrl(found), QStringLiteral("http://127.0.0.1:%1/eSCL").arg(fake.port()));
    EXPECT_FALSE(controller.state().nothingFound);

    // Selecting loads the capabilities that the next line checks, and has to finish before the
    // scan starts.
    testsupport::runTask(controller.selectScanner(found));
    ASSERT_TRUE(controller.state().capabilities);
    // Hands each page back unchanged, so that the stored bytes can be compared with the fake's.
    PageReview keep = [](QByteArray page) -> QCoro::Task<QByteArray> { co_return page; };
    testsupport::runTask(controller.startScan(keep));
    ASSERT_EQ(controller.state().pages.size(), fake.pages.size());
    EXPECT_EQ(controller.state().pages[0].bytes, fake.pages[0]);
    // Polled, since the fake may see the DELETE only after startScan has finished.
    EXPECT_TRUE(testsupport::waitUntil([&] { return fake.deletedJobs().size() == 1; }));
    // The cancelled search's lookups end on the event loop; let them before the program ends.
    controller.dispose();
    // The condition is never true, so this simply runs the event loop for one second; the result
    // is of no interest.
    testsupport::waitUntil([] { return false; }, 1s);
}
