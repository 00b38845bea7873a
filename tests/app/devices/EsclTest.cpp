/*
 * Tests the eSCL scan client from the XML it sends and reads up to whole scan jobs against a fake
 * scanner. The parsing tests feed documents straight to the parser. The scan tests set pages,
 * limits or faults on a fake, run the job to its end through scan(), and then compare the event
 * sequence, the log and the requests the fake noted. Faults and limits have to be set before
 * scan() is called, since it returns only when the run is over. The fake is created anew for each
 * scan, so job numbers start at 1.
 */
#include <devices/DeviceLog.h>
#include <devices/EsclCapabilities.h>
#include <devices/EsclClient.h>
#include <fakes/FakeEsclScanner.h>
#include <shell/Errors.h>

#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace devices;
using namespace std::chrono_literals;
using Kind = ScanEvent::Kind;
using fakes::FakeEsclScanner;

namespace {

// The 300 ms request limit is what turns the 5000 ms latency of the silent scanner test into a
// timeout. The two noResponseWaits entries allow two repeats, three attempts in all.
EsclTimings quickTimings()
{
    EsclTimings t;
    t.connect = 2000ms;
    t.open = 2000ms;
    t.request = 300ms;
    t.nextDocument = 2000ms;
    t.noResponseWaits = {20ms, 40ms};
    return t;
}

// Takes the generator by value so that it lives in this coroutine's frame until the last event.
// Each event is copied, because the reference is good only until the generator moves on.
QCoro::Task<std::vector<ScanEvent>> collect(QCoro::AsyncGenerator<ScanEvent> run)
{
    std::vector<ScanEvent> events;
    QCORO_FOREACH(const ScanEvent &event, run)
    {
        events.push_back(event);
    }
    co_return events;
}

std::vector<Kind> kinds(const std::vector<ScanEvent> &events)
{
    std::vector<Kind> out;
    for (const auto &e : events)
        out.push_back(e.kind);
    return out;
}

// The client is a local, which works because runTask returns only after the generator has ended.
// With minHeight 0 a refused height can shrink freely; passing the request's own height rules out
// shorter retries.
std::vector<ScanEvent> scan(FakeEsclScanner &scanner, ScanRequest request = {}, int minHeight = 0)
{
    EsclClient client(scanner.baseUrl(), quickTimings());
    return testsupport::runTask(collect(runEsclScan(client, request, minHeight)));
}

// EXPECT_TRUE and not ASSERT_TRUE, which needs a function returning void. If the file can't be
// opened, the result is empty and the caller's comparison fails too.
QByteArray sourceFile(const QString &relative)
{
    QFile f(testsupport::sourceDir() + QStringLiteral("/tests/app/devices/") + relative);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << relative.toStdString();
    return f.readAll();
}

const QByteArray kCapsHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<scan:ScannerCapabilities xmlns:scan=\"http://schemas.hp.com/imaging/"
                             "escl/2011/05/03\" xmlns:pwg=\"http://www.pwg.org/schemas/2010/12/sm\">";
const QByteArray kCapsTail = "</scan:ScannerCapabilities>";

QByteArray caps(const QByteArray &inner)
{
    return kCapsHead + inner + kCapsTail;
}

// Returns the refusal's message, or "<parsed>" when the document was accepted. Other exception
// types are not caught, so they fail the test instead of passing for a refusal.
QString parseFailure(const QByteArray &doc)
{
    try {
        parseScannerCapabilities(doc);
    } catch (const shell::EsclRequestException &e) {
        return e.message();
    }
    return QStringLiteral("<parsed>");
}

} // namespace

TEST(EsclSettings, MatchTheCheckedInDocumentsByteForByte)
{
    ScanRequest platen; // 2480 × 3508, colour
    // Compares bytes, so whitespace and line ends in the checked-in file count as much as the
    // elements.
    EXPECT_EQ(buildScanSettingsXml(platen).toLatin1(),
              sourceFile(QStringLiteral("escl/scan-settings-platen-color.xml")));
    ScanRequest feeder;
    feeder.inputSource = InputSource::feeder;
    feeder.colorMode = ColorMode::grayscale;
    feeder.width = 2550;
    feeder.height = 4200;
    EXPECT_EQ(buildScanSettingsXml(feeder).toLatin1(),
              sourceFile(QStringLiteral("escl/scan-settings-feeder-grey.xml")));
}

TEST(EsclCapabilities, ReadsModelAndSourceLimits)
{
    // Three oddities at once: " 2550 " is read despite its spaces, "x" leaves the minimum height
    // at 0, and the second, unreadable MaxHeight does not overwrite 3508.
    const QByteArray limits = "<scan:MinWidth>16</scan:MinWidth><scan:MaxWidth> 2550 </scan:MaxWidth>"
                              "<scan:MinHeight>x</scan:MinHeight><scan:MaxHeight>3508</scan:MaxHeight>"
                              "<scan:MaxHeight>n/a</scan:MaxHeight>";
    const auto c = parseScannerCapabilities(caps(
        "<pwg:MakeAndModel>\n  Brother MFC &amp; Co  </pwg:MakeAndModel>"
        "<scan:Platen><scan:PlatenInputCaps>" + limits + "</scan:PlatenInputCaps></scan:Platen>"));
    EXPECT_EQ(c.makeAndModel, "Brother MFC & Co");
    ASSERT_TRUE(c.platen);
    EXPECT_EQ(*c.platen, (InputSourceCaps{16, 2550, 0, 3508}));
    EXPECT_FALSE(c.feeder);
}

TEST(EsclCapabilities, FeederComesFromTheSimplexBlockInEitherOrder)
{
    // The two heights differ so that the result shows which block was read: 3600 is simplex, 1800
    // duplex. Simplex wins in either order, and duplex serves only when it stands alone.
    const QByteArray simplex =
        "<scan:AdfSimplexInputCaps><scan:MaxHeight>3600</scan:MaxHeight></scan:AdfSimplexInputCaps>";
    const QByteArray duplex =
        "<scan:AdfDuplexInputCaps><scan:MaxHeight>1800</scan:MaxHeight></scan:AdfDuplexInputCaps>";
    for (const QByteArray &adf : {simplex + duplex, duplex + simplex}) {
        const auto c = parseScannerCapabilities(caps("<scan:Adf>" + adf + "</scan:Adf>"));
        ASSERT_TRUE(c.feeder);
        EXPECT_EQ(c.feeder->maxHeight, 3600);
    }
    const auto onlyDuplex = parseScannerCapabilities(caps("<scan:Adf>" + duplex + "</scan:Adf>"));
    EXPECT_EQ(onlyDuplex.feeder->maxHeight, 1800);
}

TEST(EsclCapabilities, DecodesByTheDeclaration)
{
    // "Büro" in UTF-8 without a declared encoding, and in Latin-1 with one.
    const QByteArray utf8 = "<?xml version=\"1.0\"?><c><MakeAndModel>B\xC3\xBCro 5</MakeAndModel></c>";
    // A lone FC byte is not valid UTF-8, so this document reads correctly only if the declared
    // encoding is followed.
    const QByteArray latin1 =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c><MakeAndModel>B\xFCro 5</MakeAndModel></c>";
    EXPECT_EQ(parseScannerCapabilities(utf8).makeAndModel, QStringLiteral("B\u00FCro 5"));
    EXPECT_EQ(parseScannerCapabilities(latin1).makeAndModel, QStringLiteral("B\u00FCro 5"));
}

TEST(EsclCapabilities, RefusesBrokenAndEntityDocuments)
{
    EXPECT_EQ(parseFailure(""), "Empty XML document");
    EXPECT_EQ(parseFailure("<?xml version=\"1.0\"?>"), "Empty XML document");
    EXPECT_TRUE(parseFailure("<c><MakeAndModel>x</c>").startsWith("Malformed capabilities XML"));
    // Expanded, &b; is ten times the ten characters of a, just 100 in all, so the refusal does not
    // depend on a huge result. The exact message is left open here; it only matters that the
    // document isn't accepted.
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\">"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                            "<c><MakeAndModel>&b;</MakeAndModel></c>";
    EXPECT_NE(parseFailure(bomb), "<parsed>");
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE c [<!ENTITY x SYSTEM "
                                "\"file:///etc/passwd\">]><c><MakeAndModel>&x;</MakeAndModel></c>";
    EXPECT_NE(parseFailure(external), "<parsed>");
    // XML predefines five entities and nbsp is not among them, so without a declaration it is an
    // error.
    EXPECT_NE(parseFailure("<c><MakeAndModel>&nbsp;</MakeAndModel></c>"), "<parsed>");
}

TEST(EsclClient, ReadsTheFakeScannersCapabilities)
{
    FakeEsclScanner scanner;
    scanner.makeAndModel = QStringLiteral("Brother ADS-1700W \u00E9dition");
    scanner.feeder = FakeEsclScanner::Limits{};
    scanner.duplexBeforeSimplex = true;
    EsclClient client(scanner.baseUrl(), quickTimings());
    const ScannerCapabilities c = testsupport::runTask(client.getCapabilities());
    EXPECT_EQ(c.makeAndModel, QStringLiteral("Brother ADS-1700W \u00E9dition"));
    EXPECT_EQ(*c.platen, (InputSourceCaps{16, 2550, 16, 3508}));
    ASSERT_TRUE(c.feeder);
    EXPECT_EQ(c.feeder->maxHeight, 3508);
}

TEST(EsclClient, CapabilitiesFailuresAreClear)
{
    FakeEsclScanner scanner;
    EsclClient client(scanner.baseUrl(), quickTimings());
    // Ten bytes over the limit. The failure has to be a TransportError, not the
    // EsclRequestException used for HTTP status errors.
    scanner.capabilitiesPadding = EsclTimings::kMaxCapabilitiesBytes + 10;
    try {
        testsupport::runTask(client.getCapabilities());
        ADD_FAILURE() << "a huge capabilities body was read";
    } catch (const shell::TransportError &e) {
        EXPECT_TRUE(e.message().contains("too large")) << e.message().toStdString();
    }
    // The padding must go before the status is forced, or the size limit could still be what fails
    // the second request.
    scanner.capabilitiesPadding = 0;
    scanner.server().faults().forceStatus = 503;
    try {
        testsupport::runTask(client.getCapabilities());
        ADD_FAILURE() << "503 read as capabilities";
    } catch (const shell::EsclRequestException &e) {
        EXPECT_EQ(e.text(), "EsclRequestException: ScannerCapabilities request failed with HTTP 503");
        EXPECT_EQ(e.statusCode(), 503);
    }
}

TEST(EsclScan, FetchesEveryPageThenDeletesTheJob)
{
    for (auto form : {FakeEsclScanner::LocationForm::Relative, FakeEsclScanner::LocationForm::Absolute,
                      FakeEsclScanner::LocationForm::OtherHost}) {
        FakeEsclScanner scanner;
        scanner.locationForm = form;
        DeviceLogCapture log;
        const auto events = scan(scanner);
        // Two pages take three NextDocument requests, the last one finding no more. That is why a
        // third ScanningPage stands before Finished without a PageReceived between them.
        EXPECT_EQ(kinds(events), (std::vector<Kind>{Kind::Started, Kind::ScanningPage,
                                                    Kind::PageReceived, Kind::ScanningPage,
                                                    Kind::PageReceived, Kind::ScanningPage,
                                                    Kind::Finished}));
        EXPECT_EQ(events[2].bytes, scanner.pages[0]);
        EXPECT_EQ(events[4].pageNumber, 2);
        EXPECT_EQ(events[4].bytes, scanner.pages[1]);
        EXPECT_EQ(scanner.deletedJobs(), QStringList{"/eSCL/ScanJobs/1"});
        EXPECT_TRUE(log.lines().contains("WiFi scan: ScanJobs accepted — job=http://127.0.0.1:"
                                         + QString::number(scanner.port()) + "/eSCL/ScanJobs/1"));
        // When Location names another host, the client logs it but keeps to the scanner's own
        // address: the job line and the deleted path above are the same for all three forms.
        const bool warned = !log.linesStartingWith("WiFi scan: Location http://127.0.0.2:9/").isEmpty();
        EXPECT_EQ(warned, form == FakeEsclScanner::LocationForm::OtherHost);
        EXPECT_EQ(scanner.server().requestCount("/eSCL/ScanJobs/1/NextDocument"), 3);
    }
}

// Having no page at the first request is a normal end, not a failure, and the job is still
// deleted.
TEST(EsclScan, AnEmptyFeederFinishesAtOnce)
{
    FakeEsclScanner scanner;
    scanner.pages.clear();
    const auto events = scan(scanner);
    EXPECT_EQ(kinds(events), (std::vector<Kind>{Kind::Started, Kind::ScanningPage, Kind::Finished}));
    EXPECT_EQ(scanner.deletedJobs().size(), 1);
}

TEST(EsclScan, RetriesShorterOnConflict)
{
    // Refused down to a height the scanner takes.
    {
        FakeEsclScanner scanner;
        scanner.refuseAboveHeight = 2500;
        DeviceLogCapture log;
        const auto events = scan(scanner);
        // Each height is 85% of the last, cut to a whole number: 3508 gives 2981.8, so 2981, then
        // 2533, then 2153. That is the first one not above 2500, so it is accepted after three
        // retries.
        EXPECT_EQ(scanner.heightsAsked(), (QList<int>{3508, 2981, 2533, 2153}));
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const ScanEvent &e) { return e.kind == Kind::RetryingShorter; }),
                  3);
        EXPECT_EQ(events.back().kind, Kind::Finished);
        EXPECT_TRUE(log.lines().contains(
            "WiFi scan: ScanJobs rejected with HTTP 409 at height 3508 — retrying at 2981"));
        EXPECT_TRUE(log.lines().contains("WiFi scan: POST ScanJobs (attempt 4, height=2153)"));
    }
    // Refused whatever the height: 20 shorter retries, then the 21st refusal is final.
    {
        // The status is forced for the path, so no height can succeed and only the retry limit
        // ends the run. No job was ever created, hence nothing to delete.
        FakeEsclScanner scanner;
        scanner.server().faults().pathPrefix = "/eSCL/ScanJobs";
        scanner.server().faults().forceStatus = 409;
        DeviceLogCapture log;
        const auto events = scan(scanner);
        EXPECT_EQ(scanner.scanJobPosts(), 21);
        EXPECT_TRUE(log.lines().contains("WiFi scan: POST ScanJobs (attempt 21, height=133)"))
            << log.lines().join('\n').toStdString();
        ASSERT_EQ(events.back().kind, Kind::Failed);
        EXPECT_EQ(events.back().errorText(),
                  "EsclRequestException: ScanJobs submission failed with HTTP 409");
        EXPECT_TRUE(scanner.deletedJobs().isEmpty());
    }
    // The minimum height already asked: no shorter retry.
    {
        FakeEsclScanner scanner;
        scanner.refuseAboveHeight = 1000;
        ScanRequest request;
        const auto events = scan(scanner, request, request.height);
        EXPECT_EQ(scanner.scanJobPosts(), 1);
        EXPECT_EQ(kinds(events), (std::vector<Kind>{Kind::Started, Kind::Failed}));
    }
    // 3 shrinks to 2.55, cut to 2; 1 shrinks to 0.85, cut to 0. 3508 would give 2981, which the
    // minimum raises to 3200.
    EXPECT_EQ(shorterScanHeight(3, 0), 2);
    EXPECT_EQ(shorterScanHeight(1, 0), 0);
    EXPECT_EQ(shorterScanHeight(3508, 3200), 3200);
}

TEST(EsclScan, ASilentScannerGetsThreeAttempts)
{
    FakeEsclScanner scanner;
    scanner.server().faults().pathPrefix = "/eSCL/ScanJobs";
    scanner.server().faults().latencyMs = 5000;
    DeviceLogCapture log;
    const auto events = scan(scanner);
    // Started is sent again for each attempt, so three in a row mean three submissions and not
    // three jobs.
    EXPECT_EQ(kinds(events), (std::vector<Kind>{Kind::Started, Kind::Started, Kind::Started,
                                                Kind::Failed}));
    EXPECT_EQ(scanner.scanJobPosts(), 3);
    // The opening parenthesis in the prefix matters: it matches the two lines that announce a
    // repeat but not the final "after 3 attempts" line.
    EXPECT_EQ(log.linesStartingWith("WiFi scan: ScanJobs got no response (").size(), 2);
    EXPECT_TRUE(log.lines().last().startsWith(
        "WiFi scan: ScanJobs got no response after 3 attempts: TimeoutException"))
        << log.lines().last().toStdString();
    EXPECT_TRUE(scanner.deletedJobs().isEmpty());
}

TEST(EsclScan, RefusalsWithoutRetry)
{
    struct Case
    {
        const char *what;
        std::function<void(FakeEsclScanner &)> setUp;
        QString error;
    };
    const Case cases[] = {
        {"busy", [](FakeEsclScanner &s) {
             s.server().faults().pathPrefix = "/eSCL/ScanJobs";
             s.server().faults().forceStatus = 503;
         }, "EsclRequestException: ScanJobs submission failed with HTTP 503"},
        {"no Location", [](FakeEsclScanner &s) { s.locationForm = FakeEsclScanner::LocationForm::Missing; },
         "EsclRequestException: ScanJobs response had no Location header"},
        {"no feeder", [](FakeEsclScanner &) {},
         "EsclRequestException: ScanJobs submission failed with HTTP 409"},
    };
    for (const Case &c : cases) {
        FakeEsclScanner scanner;
        c.setUp(scanner);
        ScanRequest request;
        // The missing feeder is a matter of the request, which setUp can't reach, so it is set
        // here. Wrapping the label in a QByteArray compares its text, not the pointers.
        if (QByteArray(c.what) == "no feeder")
            request.inputSource = InputSource::feeder;
        // The request's own height as the minimum leaves no room to shrink, so the 409 for the
        // missing feeder is final at the first attempt.
        const auto events = scan(scanner, request, request.height);
        ASSERT_EQ(kinds(events), (std::vector<Kind>{Kind::Started, Kind::Failed})) << c.what;
        EXPECT_EQ(events.back().errorText(), c.error) << c.what;
        EXPECT_EQ(scanner.scanJobPosts(), 1) << c.what;
    }
}

TEST(EsclScan, APageFailureEndsTheRunAndStillDeletes)
{
    FakeEsclScanner scanner;
    // The prefix reaches down to NextDocument so that submitting and deleting the job still work.
    // With "/eSCL/ScanJobs" the POST itself would fail and there would be no job to clean up.
    scanner.server().faults().pathPrefix = "/eSCL/ScanJobs/1/NextDocument";
    scanner.server().faults().forceStatus = 500;
    const auto events = scan(scanner);
    EXPECT_EQ(kinds(events), (std::vector<Kind>{Kind::Started, Kind::ScanningPage, Kind::Failed}));
    EXPECT_EQ(events.back().errorText(),
              "EsclRequestException: NextDocument request failed with HTTP 500");
    EXPECT_EQ(scanner.deletedJobs(), QStringList{"/eSCL/ScanJobs/1"});
}
