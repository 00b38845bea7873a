/*
 * Tests the Brother native scan in two layers: the frame reader alone, fed from memory, and the
 * whole client, run against a fake scanner on loopback. readFrames() cuts a stream into pieces, to
 * show that results don't depend on how the data arrive. scan() runs a client with short waits
 * until its event stream ends; the tests then compare the events with what the fake scanner sent,
 * the commands it received and the lines in the log.
 */
#include <devices/DeviceLog.h>
#include <devices/NativeFrameReader.h>
#include <devices/NativeScan.h>
#include <fakes/FakeNativeScanner.h>
#include <shell/Errors.h>

#include <testsupport/RunTask.h>

#include <QTcpServer>

#include <gtest/gtest.h>

using namespace devices;
using namespace std::chrono_literals;
using Kind = ScanEvent::Kind;
using fakes::FakeNativeScanner;

namespace {

// The waits are short but keep their order: idleAfterPage (300 ms) is well below readTimeout (2000
// ms), so silence after a page ends a run long before a read would time out. Two retry waits mean
// three attempts, which the retry tests count on.
NativeScanConfig quickConfig(quint16 port)
{
    NativeScanConfig c;
    c.port = port;
    c.connectTimeout = 2000ms;
    c.readTimeout = 2000ms;
    c.responseQuiet = 30ms;
    c.idleAfterPage = 300ms;
    c.retryWaits = {10ms, 20ms};
    return c;
}

QCoro::Task<std::vector<ScanEvent>> collect(QCoro::AsyncGenerator<ScanEvent> run)
{
    std::vector<ScanEvent> events;
    QCORO_FOREACH(const ScanEvent &event, run)
    {
        events.push_back(event);
    }
    co_return events;
}

// Runs one scan to its end before returning, so the local client outlives the generator. A config
// passed in replaces the quick one whole, port included, so it must be built with this scanner's
// port.
std::vector<ScanEvent> scan(FakeNativeScanner &scanner, ScanRequest request = {},
                            std::optional<NativeScanConfig> config = std::nullopt)
{
    NativeScanClient client(config.value_or(quickConfig(scanner.port())));
    return testsupport::runTask(collect(client.scan(QStringLiteral("127.0.0.1"), request)));
}

std::vector<QByteArray> pagesOf(const std::vector<ScanEvent> &events)
{
    std::vector<QByteArray> pages;
    for (const auto &e : events)
        if (e.kind == Kind::PageReceived)
            pages.push_back(e.bytes);
    return pages;
}

// Two pages give three ScanningPage events: the client announces another page after each one
// received, and the third announcement is met by the end of the job.
const std::vector<Kind> kTwoPages{Kind::Started,      Kind::ScanningPage, Kind::PageReceived,
                                  Kind::ScanningPage, Kind::PageReceived, Kind::ScanningPage,
                                  Kind::Finished};

// Feeds a stream into a frame reader in pieces of `piece` bytes; the pages, or the failure.
std::pair<std::vector<QByteArray>, QString> readFrames(const QByteArray &stream, qsizetype piece,
                                                       qint64 maxPage = NativeFrameReader::kMaxPageBytes)
{
    NativeFrameReader reader(maxPage);
    std::vector<QByteArray> pages;
    try {
        // piece has to be at least 1, or `at` would never advance. The last piece may be shorter,
        // as mid() stops at the end of the stream.
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            reader.append(stream.mid(at, piece));
            // One append can complete several steps or none, so the reader is drained until it has
            // neither a page nor the end of the job to give. Without this loop a stream fed in one
            // burst would yield just its first step.
            while (true) {
                auto step = reader.next();
                if (step.kind == NativeFrameReader::Step::Kind::Page)
                    pages.push_back(step.page);
                else if (step.kind == NativeFrameReader::Step::Kind::JobComplete)
                    return {pages, QStringLiteral("<complete>")};
                else
                    break;
            }
        }
        // Tells the reader that nothing more will come. It throws if a frame or a page is still
        // open or no page was completed, and returns if the stream stopped right after a page.
        reader.endOfData();
        return {pages, QStringLiteral("<ended>")};
    } catch (const shell::BrotherNativeScanException &e) {
        return {pages, e.message()};
    }
}

} // namespace

TEST(NativeCommands, FramesAndArea)
{
    EXPECT_EQ(buildNativeScanCommand("Q"), QByteArray("\x1BQ\n\x80"));
    EXPECT_EQ(buildNativeScanCommand("I", {"R=300,300", "D=SIN"}),
              QByteArray("\x1BI\nR=300,300\nD=SIN\n\x80"));
    ScanRequest big;
    big.width = 2550;
    big.height = 4200;
    // Each side is capped on its own: 2550 becomes 2464 and 4200 becomes 3435. The smaller request
    // below keeps its size.
    EXPECT_EQ(nativeScanArea(big), "0,0,2464,3435");
    ScanRequest small;
    small.width = 1800;
    small.height = 2400;
    small.colorMode = ColorMode::grayscale;
    EXPECT_EQ(nativeScanArea(small), "0,0,1800,2400");
    EXPECT_EQ(nativeScanStart(small),
              QByteArray("\x1BX\nR=300,300\nM=CGRAY\nC=JPEG\nJ=MID\nB=50\nN=50\nA=0,0,1800,2400\n"
                         "D=SIN\n\x80"));
    // The text has to begin with the maker's name, in capitals or not; a name further on doesn't
    // count, nor does a missing text.
    const std::pair<std::optional<QString>, bool> makers[] = {
        {QStringLiteral("Brother MFC-L2710DW"), true}, {QStringLiteral("BROTHER ADS"), true},
        {QStringLiteral("HP by Brother"), false},      {std::nullopt, false},
    };
    for (const auto &[text, expected] : makers)
        EXPECT_EQ(madeByBrother(text), expected) << text.value_or("<none>").toStdString();
}

TEST(NativeFrames, TheSamePagesBytewiseAndInOneBurst)
{
    const QList<QByteArray> pages{FakeNativeScanner::jpegOfSize(3000, 'a'),
                                  FakeNativeScanner::jpegOfSize(70000, 'b')};
    const QByteArray stream = fakes::nativeImageStream(pages, 1000);
    // Single bytes stop at every point inside headers and payloads, while the full size delivers
    // both pages and the end of the job in one append.
    for (qsizetype piece : {qsizetype(1), qsizetype(7), stream.size()}) {
        const auto [got, end] = readFrames(stream, piece);
        EXPECT_EQ(end, "<complete>") << piece;
        ASSERT_EQ(got.size(), 2u) << piece;
        EXPECT_EQ(got[0], pages[0]);
        EXPECT_EQ(got[1], pages[1]);
    }
}

TEST(NativeFrames, Failures)
{
    const QByteArray page = FakeNativeScanner::jpegOfSize(500);
    const QByteArray one = fakes::nativeImageStream({page}, 200, false);
    // Dropping the last 5 bytes leaves the page's data without an end of page. Cut after 8 or 100
    // bytes instead, the same stream breaks off in the header or in the payload.
    const QByteArray dataFrame = fakes::nativeImageStream({page}, 1000, false).chopped(5);
    struct Case
    {
        const char *what;
        QByteArray stream;
        QString end;
        size_t pages;
    };
    // The expected end depends on where the stream stops: inside a frame the message names the
    // part that broke off, between frames the page still open, and after a finished page there is
    // no failure. `pages` counts what was finished by then, since readFrames() returns those pages
    // along with the message.
    const Case cases[] = {
        {"nothing at all", {}, "Stream ended before the first page completed", 0},
        {"close after a page", one, "<ended>", 1},
        {"cut in the marker's length", QByteArray("\x64\x0C", 2), "Stream ended mid-frame", 0},
        {"cut in the header", dataFrame.left(8), "Stream ended mid-header", 0},
        {"cut in the payload", dataFrame.left(100), "Stream ended mid-payload", 0},
        {"payload, no end of page", dataFrame, "Stream ended before the first page completed", 0},
        {"cut in a later page", one + dataFrame, "Stream ended before page 2 completed", 1},
        {"end of job with page data pending", one + dataFrame + char(0x80),
         "Stream ended before page 2 completed", 1},
        {"end of page without data", QByteArray("\x82\x00\x00", 3),
         "De-chunked page 1 (0 bytes) isn't a JPEG", 0},
        {"not a JPEG", fakes::nativeImageStream({QByteArray("GIF89a")}),
         "De-chunked page 1 (6 bytes) isn't a JPEG", 0},
        {"unknown marker", one + char(0x07), "Unexpected frame marker 0x7", 1},
        {"end of job", one + char(0x80), "<complete>", 1},
    };
    for (const Case &c : cases) {
        // max() keeps the piece at 1 for the empty stream, where the loop in readFrames() doesn't
        // run and endOfData() alone decides.
        for (qsizetype piece : {qsizetype(1), std::max<qsizetype>(1, c.stream.size())}) {
            const auto [got, end] = readFrames(c.stream, piece);
            EXPECT_EQ(end, c.end) << c.what << " in pieces of " << piece;
            EXPECT_EQ(got.size(), c.pages) << c.what;
        }
    }
    // The 500-byte page breaks the 400-byte limit. The message counts whole MiB, so a limit this
    // low shows as 0.
    const auto [got, end] = readFrames(fakes::nativeImageStream({page}), 64, 400);
    EXPECT_EQ(end, "Page 1 is larger than 0 MiB");
}

TEST(NativeScan, TwoPagesBytewiseAndInOneBurst)
{
    for (int chunk : {0, 1, 1460}) {
        FakeNativeScanner scanner;
        scanner.script.chunkSize = chunk;
        scanner.script.payloadSize = 1000;
        DeviceLogCapture log;
        const auto events = scan(scanner);
        std::vector<Kind> kinds;
        for (const auto &e : events)
            kinds.push_back(e.kind);
        EXPECT_EQ(kinds, kTwoPages) << "chunk " << chunk;
        const auto pages = pagesOf(events);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0], scanner.script.pages[0]);
        EXPECT_EQ(pages[1], scanner.script.pages[1]);
        EXPECT_EQ(scanner.commands(), (QStringList{"Q", "I", "X"}));
        EXPECT_TRUE(log.lines().contains(
            QStringLiteral("Brother native: connecting to 127.0.0.1:%1").arg(scanner.port())));
        EXPECT_TRUE(log.lines().contains("Brother native: greeting \"+OK 200\""));
        EXPECT_TRUE(log.lines().contains("Brother native: job complete"));
    }
}

TEST(NativeScan, EndsAfterSilenceOrCloseFollowingAPage)
{
    // Neither script sends an end of job. The first scanner closes the connection, the second
    // keeps it open until idleAfterPage has passed; with pages already received, both count as
    // Finished.
    FakeNativeScanner closes;
    closes.script.endOfJob = false;
    EXPECT_EQ(scan(closes).back().kind, Kind::Finished);

    FakeNativeScanner silent;
    silent.script.endOfJob = false;
    silent.script.closeAfterStream = false;
    const auto events = scan(silent);
    EXPECT_EQ(events.back().kind, Kind::Finished);
    EXPECT_EQ(pagesOf(events).size(), 2u);
}

TEST(NativeScan, SendsTheRequestsModeAndArea)
{
    FakeNativeScanner scanner;
    ScanRequest request;
    request.colorMode = ColorMode::grayscale;
    request.width = 2550;
    request.height = 4200;
    scan(scanner, request);
    ASSERT_EQ(scanner.parameters().size(), 3);
    EXPECT_EQ(scanner.parameters()[1], (QStringList{"R=300,300", "M=CGRAY", "D=SIN"}));
    EXPECT_TRUE(scanner.parameters()[2].contains("A=0,0,2464,3435"));
    EXPECT_TRUE(scanner.parameters()[2].contains("M=CGRAY"));
    EXPECT_TRUE(scanner.lastRefusal().isEmpty()) << scanner.lastRefusal().toStdString();
}

TEST(NativeScan, FailuresBeforeAPageAreRetriedTwice)
{
    FakeNativeScanner scanner;
    // The leading space is enough to make the client refuse this greeting; the error text shows it
    // trimmed.
    scanner.script.greeting = " +OK 200\r\n";
    DeviceLogCapture log;
    const auto events = scan(scanner);
    EXPECT_EQ(scanner.connections(), 3);
    ASSERT_EQ(events.back().kind, Kind::Failed);
    EXPECT_EQ(events.back().errorText(),
              "BrotherNativeScanException: Scanner not ready (greeting: +OK 200)");
    const QStringList attempts = log.linesStartingWith("Brother native: attempt ");
    EXPECT_EQ(attempts,
              (QStringList{"Brother native: attempt 1 failed (Scanner not ready (greeting: +OK 200)) — retrying",
                           "Brother native: attempt 2 failed (Scanner not ready (greeting: +OK 200)) — retrying",
                           "Brother native: attempt 3 failed (Scanner not ready (greeting: +OK 200))"}));
}

TEST(NativeScan, ARefusedConnectionFailsAfterThreeAttempts)
{
    quint16 closedPort = 0;
    {
        // Port 0 lets the system pick a free port. The probe is destroyed at the end of the block,
        // so nothing listens there when the client connects.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    NativeScanClient client(quickConfig(closedPort));
    DeviceLogCapture log;
    const auto events = testsupport::runTask(collect(client.scan("127.0.0.1", {})));
    ASSERT_EQ(events.back().kind, Kind::Failed);
    EXPECT_TRUE(events.back().errorText().startsWith(
        "BrotherNativeScanException: Brother native scan failed: "));
    EXPECT_EQ(log.linesStartingWith("Brother native: attempt ").size(), 3);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Brother native: connecting to 127.0.0.1:%1")
                                        .arg(closedPort))
                  .size(),
              3);
}

TEST(NativeScan, AFailureAfterAPageKeepsThePageAndFails)
{
    FakeNativeScanner scanner;
    scanner.script.payloadSize = 1000;
    // Built from the scanner's own pages and payload size, so its length matches what the fake
    // sends and the cut can be counted back from the end.
    const QByteArray stream = fakes::nativeImageStream(scanner.script.pages, 1000);
    // Cut inside the second page's payload.
    scanner.script.cutAfter = stream.size() - 500;
    const auto events = scan(scanner);
    EXPECT_EQ(scanner.connections(), 1); // not retried: the first page stands
    EXPECT_EQ(pagesOf(events).size(), 1u);
    ASSERT_EQ(events.back().kind, Kind::Failed);
    EXPECT_EQ(events.back().errorText(), "BrotherNativeScanException: Stream ended mid-payload");
}

TEST(NativeScan, OversizedAnswersAndPagesFailClearly)
{
    FakeNativeScanner chatty;
    chatty.script.queryAnswer = QByteArray(70 * 1024, 'q');
    const auto events = scan(chatty);
    ASSERT_EQ(events.back().kind, Kind::Failed);
    EXPECT_EQ(events.back().errorText(), "BrotherNativeScanException: Scanner answer exceeds 64 KiB");

    FakeNativeScanner huge;
    NativeScanConfig config = quickConfig(huge.port());
    // 1 << 20 is 1 MiB and the page is 10 bytes longer, which tests the limit close to its edge.
    config.maxPageBytes = 1 << 20;
    huge.script.pages = {FakeNativeScanner::jpegOfSize((1 << 20) + 10)};
    const auto bigEvents = scan(huge, {}, config);
    ASSERT_EQ(bigEvents.back().kind, Kind::Failed);
    EXPECT_EQ(bigEvents.back().errorText(), "BrotherNativeScanException: Page 1 is larger than 1 MiB");
}
