// The Wi-Fi print screen against a real printer found on the network: run through
// scripts/mdns-netns-run with BRINDLE_MDNS_PEER_PRINTER=1, which puts this program in a network
// namespace of its own and, on the far end of a veth pair, a private system bus, avahi and CUPS's
// printer simulator, which advertises itself through that avahi. Nothing here reaches any
// other network.

#include "PageRig.h"

#include <devices/DeviceLog.h>
#include <wifidevices/WifiPrintScreen.h>

#include <testsupport/RunTask.h>

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace wifidevices;
using namespace std::chrono_literals;

namespace {

QList<QNetworkInterface> testInterfaces(QAbstractSocket::NetworkLayerProtocol)
{
    const QNetworkInterface iface =
        QNetworkInterface::interfaceFromName(qEnvironmentVariable("BRINDLE_MDNS_TEST_INTERFACE"));
    return iface.isValid() ? QList<QNetworkInterface>{iface} : QList<QNetworkInterface>{};
}

// A small PDF of one page.
QByteArray onePagePdf()
{
    return QByteArray("%PDF-1.4\n"
                      "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                      "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >> endobj\n"
                      "trailer << /Root 1 0 R >>\n%%EOF\n");
}

QStringList spooledPdfs(const QString &spool)
{
    QStringList out;
    for (const QString &name : QDir(spool).entryList({QStringLiteral("*.pdf")}, QDir::Files))
        out.append(spool + QLatin1Char('/') + name);
    return out;
}

} // namespace

TEST(WifiPrintPeer, TheAdvertisedPrinterIsListedOnceAndATapSpoolsTheDocument)
{
    const QString port = qEnvironmentVariable("BRINDLE_MDNS_PEER_PRINTER_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "needs scripts/mdns-netns-run with BRINDLE_MDNS_PEER_PRINTER=1";
    const QString spool = qEnvironmentVariable("BRINDLE_MDNS_PEER_PRINTER_SPOOL");
    devices::DeviceLogCapture log;
    WifiPrintScreenOptions options;
    options.interfaces = testInterfaces;
    options.discovery.browse = 6000ms;
    options.discovery.mdns.firstRepeat = 300ms;
    PageRig rig;
    const QByteArray pdf = onePagePdf();
    auto opening = WifiPrintLauncher::shared().openWifiPrintScreen(
        rig.navigation(), pdf, QStringLiteral("Invoice INV-0042"), options);
    ASSERT_TRUE(testsupport::waitUntil([&] { return rig.top() != nullptr; }));
    auto *screen = qobject_cast<WifiPrintScreen *>(rig.top());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !screen->printers().isEmpty(); }, 20s))
        << log.lines().join('\n').toStdString();
    // Both of its advertisements have had time to be resolved.
    testsupport::waitUntil([] { return false; }, 3s);
    ASSERT_EQ(screen->printers().size(), 1) << log.lines().join('\n').toStdString();
    const devices::DiscoveredPrinter found = screen->printers().first();
    EXPECT_EQ(found.name, "Brindlecourt Peer Printer");
    EXPECT_EQ(found.host, qEnvironmentVariable("BRINDLE_MDNS_PEER_ADDRESS"));
    EXPECT_EQ(found.port, port.toInt());
    EXPECT_EQ(found.resourcePath, "/ipp/print");
    EXPECT_FALSE(found.usesTls);
    EXPECT_TRUE(found.acceptsPdf);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("WiFi print discovery: found Brindlecourt Peer "
                                                   "Printer at ipp://"))
                  .size(),
              1);
    // It advertised itself under both IPP types, each with its resource path and formats.
    for (const QString &type : {QStringLiteral("_ipp._tcp"), QStringLiteral("_ipps._tcp")}) {
        const QStringList txt = log.linesStartingWith(
            QStringLiteral("WiFi print discovery: TXT for Brindlecourt Peer Printer.") + type);
        ASSERT_EQ(txt.size(), 1) << type.toStdString();
        EXPECT_TRUE(txt[0].contains(QStringLiteral("rp=ipp/print")));
        EXPECT_TRUE(txt[0].contains(QStringLiteral("pdl=application/pdf")));
    }

    screen->findChildren<QPushButton *>(QStringLiteral("printerEntry")).first()->click();
    EXPECT_EQ(testsupport::runTask(std::move(opening), 60s), std::optional<bool>(true));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !spooledPdfs(spool).isEmpty(); }, 10s));
    QFile spooled(spooledPdfs(spool).first());
    ASSERT_TRUE(spooled.open(QIODevice::ReadOnly));
    EXPECT_EQ(spooled.readAll(), pdf);
    // The closed screen's search ends its lookups on the event loop; let it before exiting.
    testsupport::waitUntil([] { return false; }, 1s);
}
