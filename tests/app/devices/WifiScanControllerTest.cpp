// The scan controller over the fake eSCL scanner and the fake native-protocol scanner, both on
// loopback.

#include <devices/DeviceLog.h>
#include <devices/WifiScanController.h>
#include <fakes/FakeEsclScanner.h>
#include <fakes/FakeNativeScanner.h>
#include <shell/EnumText.h>

#include <testsupport/RunTask.h>

#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace devices;
using namespace std::chrono_literals;
using fakes::FakeEsclScanner;
using fakes::FakeNativeScanner;

namespace {

// Waits that the tests let run out are kept to milliseconds, while the limits on a loopback answer
// stay at two seconds so that a slow machine does not fail them. Tests that do not reach the
// native scanner leave the port at 0.
WifiScanTimings quickTimings(quint16 nativePort = 0)
{
    WifiScanTimings t;
    t.nothingFound = 50ms;
    t.escl.connect = 2000ms;
    t.escl.open = 2000ms;
    t.escl.request = 2000ms;
    t.escl.nextDocument = 2000ms;
    t.escl.noResponseWaits = {20ms, 40ms};
    t.native.port = nativePort;
    t.native.connectTimeout = 2000ms;
    t.native.readTimeout = 2000ms;
    t.native.responseQuiet = 30ms;
    t.native.idleAfterPage = 300ms;
    // Two waits between attempts make three attempts in all. The tests that refuse 3 connections
    // rely on this: changing the number of waits here means changing refuseConnections and the
    // expected connection count too.
    t.native.retryWaits = {10ms, 20ms};
    return t;
}

// The search is fed by the tests; nothing goes out on the network.
const ScannerSearchStart noSearch = [](ScannerDiscovery &) {};

// Gives a scanner as the search would report it. The port decides which fake is reached, so tests
// with two fakes tell them apart by port and name.
DiscoveredScanner scannerAt(quint16 port, const QString &name = QStringLiteral("Fake"))
{
    DiscoveredScanner s;
    s.name = name;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    return s;
}

// Hands each page back unchanged. The page is taken by value, so it lives in the coroutine's own
// frame, and the lambda captures nothing that could be gone when the coroutine resumes.
PageReview keepPage()
{
    return [](QByteArray page) -> QCoro::Task<QByteArray> { co_return page; };
}

// The statuses the controller went through, recorded from the start.
struct StatusLog
{
    // The connection belongs to the controller, not to this log, and its lambda holds the log's
    // address. The log must therefore stay in place for as long as the controller can still emit
    // changed.
    explicit StatusLog(WifiScanController &controller)
    {
        QObject::connect(&controller, &WifiScanController::changed, &controller,
                         [this, &controller] {
                             const auto &status = controller.state().status;
                             // changed is emitted for other state changes too, so a status equal
                             // to the last recorded one is skipped, as is an absent one. The
                             // sequence A, A, none, A, B is recorded as A, B.
                             if (status && (seen.isEmpty() || seen.last() != *status))
                                 seen.append(*status);
                         });
    }
    QStringList seen;
};

// Takes the maximums first because most callers leave the minimums at 0, then reorders them into
// the struct's minimum and maximum pairs. Values are in units of 1/300 inch: 2550 is 8.5 in.
InputSourceCaps limits(int maxWidth, int maxHeight, int minWidth = 0, int minHeight = 0)
{
    return {minWidth, maxWidth, minHeight, maxHeight};
}

QStringList labelsOf(const QList<ScanAreaOption> &areas)
{
    QStringList out;
    for (const ScanAreaOption &a : areas)
        out.append(a.label);
    return out;
}

} // namespace

TEST(ScanAreas, PapersWithinTheLimitsAndTheFullAreaWhenNoPaperMatchesIt)
{
    // In the first row Legal, 14 × 300 = 4200 high, exceeds 3508 and no paper is exactly 2550 ×
    // 3508, so the maximum is appended. In the second, Legal equals the maximum and no extra entry
    // appears. In the last, 2480 is one unit too narrow for A4, leaving only the maximum: 2480 /
    // 300 = 8.27 and 3600 / 300 = 12.
    const struct
    {
        InputSourceCaps caps;
        QStringList labels;
    } cases[] = {
        {limits(2550, 3508), {"A4", "A5", "Letter", "Maximum Length (8.50×11.69in)"}},
        {limits(2550, 4200), {"A4", "A5", "Letter", "Legal"}},
        // A4 exactly is the maximum: nothing appended; A5 is below the minimum width.
        {limits(2481, 3507, 1800), {"A4"}},
        {limits(2480, 3600, 1800), {"Maximum Length (8.27×12in)"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(labelsOf(paperSizesWithinScanArea(c.caps)), c.labels);
    const auto legal = paperSizesWithinScanArea(limits(2550, 4200)).last();
    EXPECT_EQ(legal.key, "legal");
    EXPECT_DOUBLE_EQ(legal.height, 14.0);

    // Whole inches are written without decimals and all others with two, so 8.5 becomes 8.50. The
    // third value is 3508 / 300, the height that appears as 11.69 in the labels above.
    const std::pair<double, const char *> inches[] = {
        {14.0, "14"}, {8.5, "8.50"}, {11.6933, "11.69"}, {0.0, "0"}};
    for (const auto &[value, text] : inches)
        EXPECT_EQ(formatInches(value), QString::fromUtf8(text)) << value;
}

TEST(ScanState, CopyWithKeepsWhatIsNotGivenAndItsClearFlagsWin)
{
    WifiScanState s;
    s.status = QStringLiteral("Scanning page 1…");
    s.error = QStringLiteral("old");
    s.discoveryError = QStringLiteral("search");
    s.multiPage = true;
    // status and error are given both a new value and their clear flag, which shows that the flag
    // wins whatever the value. discoveryError and multiPage are not mentioned and must come
    // through from s.
    WifiScanState::Changes change;
    change.busy = true;
    change.status = QStringLiteral("new");
    change.error = QStringLiteral("newer");
    change.clearStatus = true;
    change.clearError = true;
    const WifiScanState t = s.copyWith(change);
    EXPECT_FALSE(t.status);
    EXPECT_FALSE(t.error);
    EXPECT_EQ(t.discoveryError, QStringLiteral("search"));
    EXPECT_TRUE(t.busy);
    EXPECT_TRUE(t.multiPage);
    WifiScanState::Changes again;
    again.discoveryError = QStringLiteral("x");
    again.clearDiscoveryError = true;
    const WifiScanState u = t.copyWith(again);
    // Only the step is given here. The copy must still carry t's discoveryError, which also shows
    // that making u from t left t itself unchanged.
    WifiScanState::Changes keep;
    keep.step = WifiScanStep::scanning;
    EXPECT_EQ(t.copyWith(keep).step, WifiScanStep::scanning);
    EXPECT_EQ(t.copyWith(keep).discoveryError, t.discoveryError);
    EXPECT_FALSE(u.discoveryError);
}

// One state is changed step by step and planned again each time, so every block builds on the
// source, area and capabilities set before it.
TEST(ScanPlan, AreaClampedToTheChosenSourceAndNativeFirstOnlyForABrotherFeeder)
{
    WifiScanState s;
    s.selectedScanner = scannerAt(80);
    ScannerCapabilities caps;
    caps.makeAndModel = QStringLiteral("Brother MFC-L2710DW");
    caps.platen = limits(2550, 3508, 16, 16);
    s.capabilities = caps;
    // Legal is 2550 × 4200 units, as wide as the platen but longer than its 3508, so only the
    // height is cut for the platen.
    s.selectedScanArea = ScanAreaOption{"legal", "Legal", 8.5, 14.0};

    // Platen: held to 8.5 × 11.69 in.
    auto plan = planScan(s);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->request.width, 2550);
    EXPECT_EQ(plan->request.height, 3508);
    EXPECT_EQ(plan->minHeight, 16);
    EXPECT_FALSE(plan->nativeFirst);

    // Feeder without feeder limits: not clamped, minimum height 0; native first on a Brother.
    s.inputSource = InputSource::feeder;
    plan = planScan(s);
    // 14 in × 300 = 4200 passes uncut. The platen's limits are not borrowed for the request,
    // although the controller does borrow them when it lists the areas for such a feeder.
    EXPECT_EQ(plan->request.height, 4200);
    EXPECT_EQ(plan->minHeight, 0);
    EXPECT_TRUE(plan->nativeFirst);
    EXPECT_EQ(plan->request.inputSource, InputSource::feeder);

    // The name must begin with the make; containing it further on does not count. Letter case does
    // not matter, as the cancel test below gets its native attempt with a lower-case name.
    caps.makeAndModel = QStringLiteral("HP OfficeJet brother edition");
    s.capabilities = caps;
    EXPECT_FALSE(planScan(s)->nativeFirst);
    ScannerCapabilities unnamed; // no make and model at all
    unnamed.platen = caps.platen;
    s.capabilities = unnamed;
    EXPECT_FALSE(planScan(s)->nativeFirst);

    // Without a chosen area there is no request to build, so the plan is empty and callers must
    // check it before use.
    s.selectedScanArea.reset();
    EXPECT_FALSE(planScan(s));
}

TEST(ScanController, FeederWithoutItsLimitsTakesThePlatenAreas)
{
    FakeEsclScanner fake;
    WifiScanController c(quickTimings(), noSearch);
    // The source is set before the scanner is selected, so the areas are worked out for the
    // feeder. The fake reports no feeder limits unless a test sets them, and the list equals the
    // one for a 2550 × 3508 platen.
    c.setInputSource(InputSource::feeder);
    testsupport::runTask(c.selectScanner(scannerAt(fake.port())));
    EXPECT_FALSE(c.state().busy);
    EXPECT_FALSE(c.state().error);
    EXPECT_EQ(labelsOf(c.state().scanAreas),
              QStringList({"A4", "A5", "Letter", "Maximum Length (8.50×11.69in)"}));
    EXPECT_EQ(c.state().selectedScanArea->key, "a4");
}

TEST(ScanController, PagesBecomeReceiptsOneEachOrOneInProgress)
{
    FakeEsclScanner fake;
    fake.pages = {FakeEsclScanner::samplePage(64, 90, 40), FakeEsclScanner::samplePage(64, 90, 120),
                  FakeEsclScanner::samplePage(32, 40, 200)};
    // The same fake serves both rounds while the controller and the log are new in each. Counts on
    // the fake therefore add up across rounds, and those on the log start again.
    for (const bool multiPage : {false, true}) {
        SCOPED_TRACE(multiPage);
        DeviceLogCapture log;
        WifiScanController c(quickTimings(), noSearch);
        testsupport::runTask(c.selectScanner(scannerAt(fake.port())));
        c.setMultiPage(multiPage);
        StatusLog statuses(c);
        int reviewed = 0;
        // Counts the calls to show that every page passes through the review exactly once, in both
        // modes.
        PageReview review = [&reviewed](QByteArray page) -> QCoro::Task<QByteArray> {
            ++reviewed;
            co_return page;
        };
        testsupport::runTask(c.startScan(review));
        const WifiScanState &s = c.state();
        EXPECT_EQ(reviewed, 3);
        EXPECT_FALSE(s.busy);
        EXPECT_FALSE(s.status);
        EXPECT_FALSE(s.error);
        EXPECT_EQ(statuses.seen.first(), "Starting scan…");
        EXPECT_TRUE(statuses.seen.contains("Scanning page 3…"));
        if (!multiPage) {
            EXPECT_EQ(s.step, WifiScanStep::discovery);
            ASSERT_EQ(s.pages.size(), 3);
            EXPECT_EQ(s.pages[2].bytes, fake.pages[2]);
            EXPECT_TRUE(s.pageBytes.isEmpty());
        } else {
            // With multi-page on, the three pages wait in pageBytes as one unfinished receipt, and
            // pages stays empty until finishReceiptToDiscovery() joins them.
            EXPECT_EQ(s.step, WifiScanStep::nextPageOrFinish);
            EXPECT_TRUE(s.pages.isEmpty());
            EXPECT_EQ(s.pageBytes.size(), 3);
            c.finishReceiptToDiscovery();
            ASSERT_EQ(c.state().pages.size(), 1);
            // One image of the widest page's width, the three stacked.
            const QImage stitched = QImage::fromData(c.state().pages[0].bytes, "JPEG");
            EXPECT_EQ(stitched.width(), 64);
            // The third page is 32 × 40 and is scaled to the common width of 64, which doubles its
            // height to 80. The total is 260.
            EXPECT_EQ(stitched.height(), 90 + 90 + 80);
            EXPECT_EQ(c.state().step, WifiScanStep::discovery);
        }
        // One job per round is deleted even though the scan succeeded; the second round sees 2
        // because the fake still holds the first round's deletion.
        EXPECT_EQ(fake.deletedJobs().size(), multiPage ? 2 : 1);
        EXPECT_EQ(log.linesStartingWith("WiFi scan: page 2 received (").size(), 1);
        // 2481 × 3507 is A4, the area selected by default, so the line also shows that the default
        // reached the request.
        EXPECT_EQ(log.linesStartingWith("WiFi scan: starting scan — host=127.0.0.1, "
                                        "source=InputSource.platen, color=ColorMode.color, "
                                        "region=2481x3507 (eSCL units), brotherFirst=false")
                      .size(),
                  1)
            << log.lines().join('\n').toStdString();
    }
}

// Falling back after a page has arrived would scan the stack again and repeat pages, so the
// standard protocol is tried only while nothing has been received.
TEST(ScanController, NativeFeederScanFallsBackToEsclOnlyBeforeAPage)
{
    const QByteArray first = FakeNativeScanner::jpegOfSize(3000, 'a');
    const QByteArray second = FakeNativeScanner::jpegOfSize(3000, 'b');
    for (const bool failAfterAPage : {false, true}) {
        SCOPED_TRACE(failAfterAPage);
        FakeEsclScanner escl;
        escl.makeAndModel = QStringLiteral("Brother MFC-L2710DW series");
        // Gives the fake a feeder with default limits; without this it offers only the platen.
        escl.feeder = FakeEsclScanner::Limits{};
        FakeNativeScanner native;
        if (failAfterAPage) {
            native.script.pages = {first, second};
            // The length of a stream holding just the first page, plus 40 bytes: the connection
            // ends shortly after the first page is complete, so the second cannot be.
            native.script.cutAfter = fakes::nativeImageStream({first}, 16384, false).size() + 40;
        } else {
            // Refuses all three attempts that the quick timings allow, so the native side gives up
            // without a page.
            native.script.refuseConnections = 3;
        }
        WifiScanController c(quickTimings(native.port()), noSearch);
        c.setInputSource(InputSource::feeder);
        testsupport::runTask(c.selectScanner(scannerAt(escl.port())));
        StatusLog statuses(c);
        testsupport::runTask(c.startScan(keepPage()));
        const WifiScanState &s = c.state();
        EXPECT_EQ(s.step, WifiScanStep::discovery);
        EXPECT_FALSE(s.busy);
        if (!failAfterAPage) {
            EXPECT_TRUE(statuses.seen.contains("Falling back to standard scanning…"));
            EXPECT_EQ(escl.scanJobPosts(), 1);
            // The pages now come from the eSCL fake, so their number is compared with its own list
            // and not with the native script.
            EXPECT_EQ(s.pages.size(), escl.pages.size());
            EXPECT_FALSE(s.error);
        } else {
            EXPECT_FALSE(statuses.seen.contains("Falling back to standard scanning…"));
            EXPECT_EQ(escl.scanJobPosts(), 0);
            ASSERT_EQ(s.pages.size(), 1);
            EXPECT_EQ(s.pages[0].bytes, first);
            // The page that came is kept, and the user is told the scan stopped.
            ASSERT_TRUE(s.error);
            EXPECT_TRUE(s.error->startsWith("Scan stopped after 1 page(s): "
                                            "BrotherNativeScanException: "))
                << s.error->toStdString();
        }
    }
}

TEST(ScanController, AFailureAfterPagesKeepsThemInTheNextPageView)
{
    FakeEsclScanner fake;
    fake.pages = {FakeEsclScanner::samplePage(64, 90, 40), FakeEsclScanner::samplePage(64, 90, 90)};
    fake.jamAfterPages = 1;
    WifiScanController c(quickTimings(), noSearch);
    testsupport::runTask(c.selectScanner(scannerAt(fake.port())));
    // Multi-page keeps the received page in pageBytes and leads to the next-page view, where the
    // user can go on with the receipt despite the error.
    c.setMultiPage(true);
    testsupport::runTask(c.startScan(keepPage()));
    EXPECT_EQ(c.state().step, WifiScanStep::nextPageOrFinish);
    EXPECT_EQ(c.state().pageBytes.size(), 1);
    ASSERT_TRUE(c.state().error);
    EXPECT_TRUE(c.state().error->startsWith("Scan stopped after 1 page(s): EsclRequestException: "))
        << c.state().error->toStdString();
    // The job is deleted after a failure too, not only when the scan runs to its end.
    EXPECT_EQ(fake.deletedJobs().size(), 1);

    // A failure before any page, with nothing to fall back to, goes back to the settings.
    fake.jamAfterPages = 0;
    testsupport::runTask(c.startScan(keepPage()));
    // The step depends on what this scan delivered, not on what is already held: the page from the
    // first scan is still in pageBytes, yet the view goes back to the settings.
    EXPECT_EQ(c.state().step, WifiScanStep::discovery);
    EXPECT_TRUE(c.state().error->startsWith("Scan failed: EsclRequestException: "));
    EXPECT_EQ(c.state().pageBytes.size(), 1); // the receipt in progress stays
}

TEST(ScanController, CancelDuringTheNativeAttemptSendsNoEsclJob)
{
    FakeEsclScanner escl;
    escl.makeAndModel = QStringLiteral("brother DCP-L2550DW");
    escl.feeder = FakeEsclScanner::Limits{};
    FakeNativeScanner native;
    native.script.refuseConnections = 3;
    DeviceLogCapture log;
    WifiScanController c(quickTimings(native.port()), noSearch);
    c.setInputSource(InputSource::feeder);
    testsupport::runTask(c.selectScanner(scannerAt(escl.port())));
    // The coroutine runs at once up to its first suspension, so the step is already scanning
    // before any event is processed. The task is kept so that the scan can be cancelled midway and
    // then run to its end.
    auto scanning = c.startScan(keepPage());
    EXPECT_EQ(c.state().step, WifiScanStep::scanning);
    // The state returns to the settings immediately, without waiting for the attempt in progress.
    c.cancelScan();
    EXPECT_EQ(c.state().step, WifiScanStep::discovery);
    EXPECT_FALSE(c.state().busy);
    testsupport::runTask(std::move(scanning));
    EXPECT_EQ(native.connections(), 3); // the native attempt ran on to its end
    // Three refusals would normally lead to the fallback. No job is posted because the
    // cancellation still holds when the native attempt gives up.
    EXPECT_EQ(escl.scanJobPosts(), 0);
    EXPECT_EQ(c.state().step, WifiScanStep::discovery);
    EXPECT_FALSE(c.state().error);
    EXPECT_TRUE(log.lines().contains("WiFi scan: cancelled by user"));
}

TEST(ScanController, ACancelledOrDisposedScanIsReadToItsEndAndChangesNothing)
{
    for (const bool dispose : {false, true}) {
        SCOPED_TRACE(dispose);
        FakeEsclScanner fake;
        auto c = std::make_unique<WifiScanController>(quickTimings(), noSearch);
        testsupport::runTask(c->selectScanner(scannerAt(fake.port())));
        int notifications = 0;
        QObject::connect(c.get(), &WifiScanController::changed, [&] { ++notifications; });
        auto scanning = c->startScan(keepPage());
        if (dispose)
            c->dispose();
        else
            c->cancelScan();
        // A copy, not a reference as in other tests: a reference would follow the controller, and
        // the comparisons after the scan would compare the state with itself.
        const WifiScanState before = c->state();
        // Cancelling moves the step back at once, while disposing freezes the state as it was,
        // still in scanning.
        EXPECT_EQ(before.step, dispose ? WifiScanStep::scanning : WifiScanStep::discovery);
        // Taken after the cancel or dispose, so that changes announced up to then are not counted
        // against the rest of the scan.
        const int seen = notifications;
        testsupport::runTask(std::move(scanning));
        EXPECT_EQ(c->state().pages.size(), before.pages.size());
        EXPECT_EQ(c->state().step, before.step);
        EXPECT_EQ(c->state().busy, before.busy);
        EXPECT_EQ(notifications, seen);
        EXPECT_EQ(fake.deletedJobs().size(), 1); // the job was still removed
        if (dispose) {
            // A disposed controller takes no change at all.
            c->setMultiPage(true);
            EXPECT_FALSE(c->state().multiPage);
        }
    }
}

TEST(ScanController, ASecondScannerWhoseCapabilitiesFailKeepsTheFirstOnes)
{
    FakeEsclScanner first;
    FakeEsclScanner broken;
    // Only requests under this path get the 500, so the failure is limited to reading the
    // capabilities.
    broken.server().faults().pathPrefix = QStringLiteral("/eSCL/ScannerCapabilities");
    broken.server().faults().forceStatus = 500;
    DeviceLogCapture log;
    WifiScanController c(quickTimings(), noSearch);
    testsupport::runTask(c.selectScanner(scannerAt(first.port(), "First")));
    // Kept as a copy so that the list can be compared after the second selection.
    const auto areas = c.state().scanAreas;
    testsupport::runTask(c.selectScanner(scannerAt(broken.port(), "Second")));
    const WifiScanState &s = c.state();
    // The selection moves to the second scanner although its capabilities could not be read. The
    // capabilities and areas still shown are the first one's, and the error tells the user so.
    EXPECT_EQ(s.selectedScanner->name, "Second");
    ASSERT_TRUE(s.capabilities);
    EXPECT_EQ(s.capabilities->makeAndModel, first.makeAndModel);
    EXPECT_EQ(s.scanAreas, areas);
    EXPECT_FALSE(s.busy);
    ASSERT_TRUE(s.error);
    EXPECT_TRUE(s.error->startsWith("Could not read that scanner's capabilities: "
                                    "EsclRequestException: "))
        << s.error->toStdString();
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("WiFi scan: fetching capabilities from "
                                                   "http://127.0.0.1:%1/eSCL failed: ")
                                        .arg(broken.port()))
                  .size(),
              1);
}

TEST(ScanController, CapabilitiesWithoutAnAreaLeaveNothingToScan)
{
    FakeEsclScanner fake;
    WifiScanController c(quickTimings(), noSearch);
    testsupport::runTask(c.selectScanner(scannerAt(fake.port())));
    // Makes sure an area was selected first, so that the empty selection below is the effect of
    // the second answer.
    ASSERT_TRUE(c.state().selectedScanArea);
    // The same address now answers a document without any input source.
    fake.server().setHandler([](const fakes::FakeRequest &) {
        fakes::FakeResponse r;
        r.contentType = "text/xml";
        // The document is well formed and names a model, so reading it succeeds. That is the
        // difference from a failed request, which keeps the earlier areas: here they are replaced
        // by an empty list.
        r.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><scan:ScannerCapabilities "
                 "xmlns:scan=\"http://schemas.hp.com/imaging/escl/2011/05/03\" "
                 "xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\"><pwg:MakeAndModel>Bare"
                 "</pwg:MakeAndModel></scan:ScannerCapabilities>";
        return r;
    });
    testsupport::runTask(c.selectScanner(scannerAt(fake.port())));
    EXPECT_TRUE(c.state().scanAreas.isEmpty());
    EXPECT_FALSE(c.state().selectedScanArea);
    // With no area there is no plan, so the scan ends without leaving the settings step and
    // without posting a job.
    testsupport::runTask(c.startScan(keepPage()));
    EXPECT_EQ(c.state().step, WifiScanStep::discovery);
    EXPECT_EQ(fake.scanJobPosts(), 0);
}

TEST(ScanController, ManualAddressAndTheNothingFoundHint)
{
    FakeEsclScanner fake;
    WifiScanController c(quickTimings(), noSearch);
    // Creates the search object that the test then drives by emitting its signals. The start
    // function passed in does nothing, so no result comes by itself.
    c.startDiscovery();
    ASSERT_TRUE(c.discovery());
    EXPECT_FALSE(c.state().nothingFound);
    // The hint is due after 50 ms; the 5 s limit only leaves room for a slow machine.
    EXPECT_TRUE(testsupport::waitUntil([&] { return c.state().nothingFound; }, 5s));
    // A list from the search clears the hint; an error is shown beside the list.
    const QList<DiscoveredScanner> found{scannerAt(9, "Desk")};
    Q_EMIT c.discovery()->scannersChanged(found);
    EXPECT_EQ(c.state().scanners, found);
    EXPECT_FALSE(c.state().nothingFound);
    Q_EMIT c.discovery()->failed(QStringLiteral("SocketException: no route"));
    EXPECT_EQ(c.state().discoveryError, "Could not search for scanners: SocketException: no route");
    // A new search starts from nothing: the list and the error of the previous one are both
    // dropped.
    c.startDiscovery();
    EXPECT_TRUE(c.state().scanners.isEmpty());
    EXPECT_FALSE(c.state().discoveryError);

    testsupport::runTask(c.scanManualAddress(QStringLiteral("127.0.0.1"), fake.port()));
    ASSERT_TRUE(c.state().selectedScanner);
    // A scanner entered by hand has no announced name, so its address stands in for one. It is
    // selected directly and is not added to the list of found scanners.
    EXPECT_EQ(c.state().selectedScanner->name, "127.0.0.1");
    EXPECT_EQ(c.state().selectedScanner->basePath, "/eSCL");
    EXPECT_TRUE(c.state().scanners.isEmpty());
    EXPECT_TRUE(c.state().capabilities);
    EXPECT_EQ(c.state().step, WifiScanStep::discovery);
}
