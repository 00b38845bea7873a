/*
 * Checks the parts of discovery that need no network: turning TXT text into printer and scanner
 * records, choosing usable interfaces, and merging resolved services into a table. Services,
 * interfaces and tables are built by hand and passed to the free functions. Most checks are tables
 * of cases, and only the upsert steps depend on their order.
 */
#include <devices/Discovery.h>

#include <gtest/gtest.h>

using namespace devices;

namespace {
std::optional<QString> none()
{
    return std::nullopt;
}
} // namespace

TEST(DiscoveryTxt, PrinterRecordsFromTxt)
{
    struct Case
    {
        std::optional<QString> txt;
        QString path;
        bool acceptsPdf;
    };
    // This value names no PDF, yet its case expects acceptsPdf to stay true: at 201 characters it
    // is too long to be taken as a pdl value, so the printer is treated as if it had sent none.
    const QString longPdl = QStringLiteral("pdl=") + QString(201, QLatin1Char('x'));
    const Case cases[] = {
        {QStringLiteral("rp=ipp/print"), "/ipp/print", true},
        {QStringLiteral("rp=/ipp/print/"), "/ipp/print", true},
        {QStringLiteral("txtvers=1 rp=printers/office qtotal=1"), "/printers/office", true},
        {QStringLiteral("rp="), "/ipp/print", true},
        {none(), "/ipp/print", true},
        {QStringLiteral("pdl=application/octet-stream,image/urf"), "/ipp/print", false},
        {QStringLiteral("PDL=application/PDF"), "/ipp/print", true},
        {longPdl, "/ipp/print", true},
        // The value ends at the first character outside the set.
        {QStringLiteral("pdl=image/urf;application/pdf"), "/ipp/print", false},
        // "xrp=" is not "rp=": the key starts at a word boundary.
        {QStringLiteral("xrp=foo"), "/ipp/print", true},
    };
    for (const Case &c : cases) {
        // The fields are positional: name, host, port, TXT, TLS. Only the TXT varies between
        // cases.
        ResolvedService s{QStringLiteral("P"), QStringLiteral("10.0.0.5"), 631, c.txt, false};
        const DiscoveredPrinter p = printerFrom(s);
        EXPECT_EQ(p.resourcePath, c.path) << c.txt.value_or("<none>").toStdString();
        EXPECT_EQ(p.acceptsPdf, c.acceptsPdf) << c.txt.value_or("<none>").toStdString();
    }
    ResolvedService tls{QStringLiteral("P"), QStringLiteral("10.0.0.5"), 443, none(), true};
    // The port is written out even when it is 443, and TLS changes the scheme to ipps.
    EXPECT_EQ(printerFrom(tls).printerUri(), "ipps://10.0.0.5:443/ipp/print");
}

TEST(DiscoveryTxt, ScannerBasePathFromRs)
{
    // The key matches in either case while the value keeps its own. A value of 20 characters is
    // accepted; one of 21 is dropped whole, not shortened, and the default "/eSCL" applies.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("rs=eSCL"), "/eSCL"},
        {QStringLiteral("txtvers=1 RS=escl-v2"), "/escl-v2"},
        {QStringLiteral("rs=") + QString(21, QLatin1Char('a')), "/eSCL"},
        {QStringLiteral("rs=") + QString(20, QLatin1Char('a')), QStringLiteral("/") + QString(20, QLatin1Char('a'))},
        {none(), "/eSCL"},
    };
    for (const auto &[txt, path] : cases) {
        ResolvedService s{QStringLiteral("S"), QStringLiteral("10.0.0.9"), 8080, txt, false};
        EXPECT_EQ(scannerFrom(s).basePath, path) << txt.value_or("<none>").toStdString();
    }
    DiscoveredScanner scanner{QStringLiteral("S"), QStringLiteral("10.0.0.9"), 443,
                              QStringLiteral("/eSCL"), true};
    EXPECT_EQ(deviceBaseUrl(scanner), "https://10.0.0.9:443/eSCL");
}

TEST(DiscoveryInterfaces, OnlyRealMulticastInterfacesWithAddresses)
{
    const QHostAddress addr(QStringLiteral("192.168.1.4"));
    struct Case
    {
        // After name and addresses come three flags: up, loopback, multicast.
        NetworkInterfaceInfo iface;
        bool discoverable;
    };
    // The last five rows carry the same address and flags as eth0, so their names alone must rule
    // them out.
    const Case cases[] = {
        {{"eth0", {addr}, true, false, true}, true},
        {{"Wi-Fi", {addr}, true, false, true}, true},
        {{"lo", {QHostAddress::LocalHost}, true, true, true}, false},
        {{"eth1", {addr}, false, false, true}, false},  // down
        {{"wg0", {addr}, true, false, false}, false},   // no multicast
        {{"eth2", {}, true, false, true}, false},       // no address
        {{"vEthernet (WSL)", {addr}, true, false, true}, false},
        {{"VirtualBox Host-Only Network", {addr}, true, false, true}, false},
        {{"Bluetooth Network Connection", {addr}, true, false, true}, false},
        {{"docker0", {addr}, true, false, true}, false},
        {{"utun3", {addr}, true, false, true}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isDiscoverableInterface(c.iface), c.discoverable) << c.iface.name.toStdString();
    // The flags are left out, as the description uses just the name and the addresses, joined by
    // commas without spaces.
    EXPECT_EQ(describeInterface({"eth0", {addr, QHostAddress("10.0.0.2")}}),
              "eth0(192.168.1.4,10.0.0.2)");
    // Pins the length of the list, so adding or dropping a word means changing this number too.
    EXPECT_EQ(kInterfaceExclusionWords.size(), 18);
}

TEST(DiscoveryTable, UpsertKeepsOnePlainRecordPerHost)
{
    auto svc = [](const char *name, const char *host, bool tls) {
        return ResolvedService{QString::fromLatin1(name), QString::fromLatin1(host), tls ? 443 : 631,
                               std::nullopt, tls};
    };
    struct Step
    {
        ResolvedService service;
        QStringList namesAfter; // sorted by name
        QList<bool> tlsAfter;
    };
    // Each step works on the table left by the one before, so the rows cannot be reordered. "Hall"
    // takes the place of "Office" because both are plain records of 10.0.0.1. Names sort by
    // character code: 'A' (65) before 'H' (72) before 'a' (97), hence Attic, Hall, attic.
    const Step steps[] = {
        {svc("Office", "10.0.0.1", true), {"Office"}, {true}},
        {svc("Office", "10.0.0.1", false), {"Office"}, {false}},  // plain replaces TLS
        {svc("Office", "10.0.0.1", true), {"Office"}, {false}},   // TLS never replaces plain
        {svc("Hall", "10.0.0.1", false), {"Hall"}, {false}},      // a later plain one replaces
        {svc("attic", "10.0.0.2", false), {"Hall", "attic"}, {false, false}}, // case-sensitive
        {svc("Attic", "10.0.0.3", false), {"Attic", "Hall", "attic"}, {false, false, false}},
    };
    QMap<QString, ResolvedService> table;
    for (const Step &step : steps) {
        upsertService(table, step.service);
        QStringList names;
        QList<bool> tls;
        for (const ResolvedService &s : sortedServices(table)) {
            names.append(s.name);
            tls.append(s.usesTls);
        }
        EXPECT_EQ(names, step.namesAfter);
        EXPECT_EQ(tls, step.tlsAfter);
    }
}
