// "Scan Receipt With WiFi Scanner" from home to the inbox: the fake eSCL scanner on loopback,
// the crops answered by the test, and the upload through the live Drive gateway into the fake
// Google server. (The network search is fed by the test; the namespace test covers the search.)

#include "HomeFixture.h"

#include <devices/PageStitching.h>
#include <fakegoogle/FakeGoogleServer.h>
#include <fakes/FakeEsclScanner.h>
#include <http/SocketHttpTransport.h>
#include <intake/photos/CropReceiptScreen.h>
#include <intake/prescan/PreScan.h>
#include <testsupport/TestPaths.h>
#include <wifidevices/ScanFiles.h>
#include <wifidevices/WifiScanLauncher.h>
#include <wifidevices/WifiScanScreen.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/settings/DrivePropertyStore.h>

#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace home;
using namespace hometest;
using namespace std::chrono_literals;
using fakes::FakeEsclScanner;

namespace {

// The server comes first because the gateways below take its rootUrl() in their initialisers.
// Members are built in the order of declaration, so moving it down would read a server that does
// not exist yet.
struct HomeWifiScan : HomeFixture
{
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    std::shared_ptr<workspace::RestDriveGateway> drive =
        std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
    std::shared_ptr<workspace::RestSpreadsheetGateway> sheets =
        std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
    std::shared_ptr<workspace::FilePropertyStore> properties =
        std::make_shared<workspace::DrivePropertyStore>(transport, server.rootUrl());
    FakeEsclScanner scanner;
    QTemporaryDir scans;
    QString inbox;
    // The start of today's scan names, without the "_1.jpg" part. The date format has to be the
    // one the app names its uploads with, or the expected names would not match.
    QString prefix = wifidevices::wifiScanFileName(QDateTime::currentDateTime(),
                                                   shell::DateFormatPreference::dayMonthYear);

    void SetUp() override
    {
        const QString root =
            server.drive().addFolder(QStringLiteral("Brindlecourt"), server.drive().rootFolderId());
        inbox = server.drive().addFolder(intake::kInboxFolderName, root);
        workspace::AppWorkspace ws;
        ws.rootFolderId = root;
        ws.subfolderIds.insert(intake::kInboxFolderName, inbox);
        workspace = ws;
        // Gives the scanner a feeder with default limits, for the test that picks the feeder as
        // its source.
        scanner.feeder = FakeEsclScanner::Limits{};
    }

    void TearDown() override
    {
        // The violations are read after the base class has torn down, so requests sent until then
        // are covered too.
        HomeFixture::TearDown();
        EXPECT_THAT(server.violations(), ::testing::IsEmpty());
    }

    std::vector<state::Override> extraOverrides() override
    {
        wifidevices::WifiScanScreenOptions options;
        options.timings.escl.request = 2000ms;
        options.timings.escl.nextDocument = 2000ms;
        // The search does nothing, so the scanner list holds just what openScanner() feeds in.
        options.startSearch = [](devices::ScannerDiscovery &) {};
        // Scans are written to a temporary folder of this test, which lets scanFiles() see exactly
        // what was left behind.
        options.scanFolder = scans.path();
        return {workspace::liveGatewaysProvider.overrideWithValue(
                    workspace::GatewayPair{drive, sheets, properties}),
                wifidevices::wifiScanScreenOptionsProvider.overrideWithValue(options)};
    }

    // Goes from the home tile to a chosen scanner whose capabilities have been read. Returns null
    // when the scan screen does not open, so callers assert on the result before using it.
    wifidevices::WifiScanScreen *openScanner()
    {
        home()->tile(QStringLiteral("Scan Receipt With WiFi Scanner"))->click();
        if (!testsupport::waitUntil([&] { return top()->objectName() == "wifiScanScreen"; }))
            return nullptr;
        auto *screen = qobject_cast<wifidevices::WifiScanScreen *>(top());
        devices::DiscoveredScanner found;
        found.name = QStringLiteral("Desk Scanner");
        found.host = QStringLiteral("127.0.0.1");
        found.port = scanner.port();
        // Stands in for a search result. The row clicked next is built from this list, so the
        // signal has to come first.
        Q_EMIT screen->controller().discovery()->scannersChanged({found});
        screen->findChild<QRadioButton *>("scannerRow")->click();
        testsupport::waitUntil([&] { return screen->controller().state().capabilities.has_value(); });
        return screen;
    }

    // The crop screen of the next page, answered with these bytes.
    bool answerCrop(const QByteArray &bytes)
    {
        if (!testsupport::waitUntil([&] { return top()->objectName() == "cropReceiptScreen"; }))
            return false;
        auto *crop = qobject_cast<intake::CropReceiptScreen *>(top());
        // The given bytes become the cropped page whatever the scanner sent, so a test knows the
        // exact content to expect in Drive.
        Q_EMIT crop->cropped(bytes);
        return testsupport::waitUntil([&] { return top()->objectName() == "wifiScanScreen"; });
    }

    // The pointers refer to the server's own entries, so callers ask again after each change
    // instead of keeping them.
    QList<const fakegoogle::FakeDriveFile *> inboxFiles()
    {
        QList<const fakegoogle::FakeDriveFile *> out;
        for (const fakegoogle::FakeDriveFile &f : server.drive().files())
            if (f.parents.contains(inbox) && !f.trashed)
                out.append(&f);
        return out;
    }

    QStringList scanFiles() const { return QDir(scans.path()).entryList(QDir::Files); }
};

TEST_F(HomeWifiScan, ScannedReceiptsLandInTheInboxUnderTheDaysNextNamesAndLeaveNoFile)
{
    // Earlier today: _1 and _2 were scanned and _1 has been processed since.
    fakegoogle::FakeDriveFile earlier;
    // With only _2 in the inbox the next name must be _3. Counting the files would give 1 + 1 = _2
    // and clash with the file already there.
    earlier.name = prefix + "_2.jpg";
    earlier.mimeType = QStringLiteral("image/jpeg");
    earlier.parents = {inbox};
    server.drive().addFile(earlier);
    start();
    wifidevices::WifiScanScreen *screen = openScanner();
    ASSERT_NE(screen, nullptr);

    const QByteArray pageA = FakeEsclScanner::samplePage(60, 80, 30);
    const QByteArray pageB = FakeEsclScanner::samplePage(60, 50, 200);
    const QByteArray pageC = FakeEsclScanner::samplePage(40, 60, 120);
    screen->controller().setInputSource(devices::InputSource::feeder);
    screen->findChild<QCheckBox *>("multiPage")->click();
    screen->findChild<QPushButton *>("scan")->click();
    ASSERT_TRUE(answerCrop(pageA));
    ASSERT_TRUE(answerCrop(pageB));
    // The receipt can be finished only after both pages have been taken in, so the test waits for
    // this step before pressing the button.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return screen->controller().state().step == devices::WifiScanStep::nextPageOrFinish;
    }));
    screen->findChild<QPushButton *>("finishReceipt")->click();
    scanner.pages = {FakeEsclScanner::samplePage(40, 60, 10)};
    // The second click switches multi-page off again, so page C becomes a receipt by itself with
    // no finish step.
    screen->findChild<QCheckBox *>("multiPage")->click();
    screen->findChild<QPushButton *>("scan")->click();
    ASSERT_TRUE(answerCrop(pageC));
    // Two entries for three scanned pages: A and B were joined into one receipt, and C is the
    // other.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return screen->controller().state().pages.size() == 2; }));

    screen->doneButton()->click();
    // The earlier file plus the two new receipts.
    ASSERT_TRUE(testsupport::waitUntil([&] { return inboxFiles().size() == 3; }, 20s));
    // A file can be in Drive before the import has ended. Waiting for the run to end makes the
    // checks on scan files and totals below reliable.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !home()->state().wifi.running; }, 20s));
    // QMap keeps its keys sorted, so the names can be compared without relying on the order of the
    // server's list.
    QMap<QString, QByteArray> byName;
    for (const fakegoogle::FakeDriveFile *f : inboxFiles())
        byName.insert(f->name, f->content);
    EXPECT_EQ(byName.keys(), QStringList({prefix + "_2.jpg", prefix + "_3.jpg", prefix + "_4.jpg"}));
    EXPECT_EQ(byName.value(prefix + "_3.jpg"), devices::stitchScannedPages({pageA, pageB}));
    EXPECT_EQ(byName.value(prefix + "_4.jpg"), pageC);
    for (const fakegoogle::FakeDriveFile *f : inboxFiles()) {
        EXPECT_EQ(f->mimeType, "image/jpeg");
    }
    EXPECT_TRUE(scanFiles().isEmpty()) << scanFiles().join(',').toStdString();
    // The totals count receipts, not pages: 2, not 3.
    EXPECT_EQ(home()->state().wifi.total, 2);
    EXPECT_EQ(home()->state().wifi.done, 2);
}

TEST_F(HomeWifiScan, AFailedUploadKeepsItsFile)
{
    // Refuses uploads only, so the rest of the traffic works. The high count makes sure that
    // repeated attempts are refused as well.
    fakegoogle::Fault refuse;
    refuse.method = "POST";
    refuse.pathContains = QStringLiteral("upload");
    refuse.status = 403;
    refuse.count = 100;
    server.addFault(refuse);
    scanner.pages = {FakeEsclScanner::samplePage(40, 60, 10)};
    start();
    wifidevices::WifiScanScreen *screen = openScanner();
    ASSERT_NE(screen, nullptr);
    screen->findChild<QPushButton *>("scan")->click();
    ASSERT_TRUE(answerCrop(scanner.pages[0]));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return screen->controller().state().pages.size() == 1; }));
    screen->doneButton()->click();
    // The failure is reported in a dialog that has to be answered before the test goes on.
    ASSERT_TRUE(answerDialog(QStringLiteral("OK")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !home()->state().wifi.running; }, 20s));
    EXPECT_TRUE(inboxFiles().isEmpty());
    // The scan exists nowhere else, so the local file must outlive the failed upload.
    ASSERT_EQ(scanFiles().size(), 1);
    EXPECT_TRUE(scanFiles()[0].startsWith("wifi_scan_"));

    // The scanner's next visit offers the page that never arrived, and imports it.
    server.clearFaults();
    home()->tile(QStringLiteral("Scan Receipt With WiFi Scanner"))->click();
    // The offer may sit in a window of its own, so every top-level widget is searched. Only a
    // visible label counts, and its full text must match.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            for (QLabel *l : w->findChildren<QLabel *>(QStringLiteral("leftoverScans")))
                if (l->isVisible())
                    return l->text()
                           == QStringLiteral("1 scanned page from an earlier scan was not imported.");
        return false;
    }));
    ASSERT_TRUE(answerDialog(wifidevices::kImportLeftoversLabel));
    ASSERT_TRUE(testsupport::waitUntil([&] { return inboxFiles().size() == 1; }, 20s));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !home()->state().wifi.running; }, 20s));
    // The failed upload took no number: the inbox is still empty, so the name is _1.
    EXPECT_EQ(inboxFiles()[0]->name, prefix + "_1.jpg");
    EXPECT_EQ(inboxFiles()[0]->content, scanner.pages[0]);
    // Once the page has arrived in Drive, its local file is removed.
    EXPECT_TRUE(scanFiles().isEmpty()) << scanFiles().join(',').toStdString();
}

} // namespace
