/*
 * Checks the choice of print format, then runs whole jobs against a fake printer on loopback and
 * looks at them from both sides: the events the caller gets and the requests the printer saw, in
 * order. print() drains a job through collect(); kinds() and operations() reduce the two records
 * to short lists. The numbers in responders and lists are IPP operations: 0x000B asks for the
 * printer's attributes, 0x0002 sends a whole document, 0x0005 creates a job and 0x0006 sends one
 * document to it. Counting requests is how the tests tell a retry from a final failure.
 */
#include "IppTestSupport.h"

#include <devices/PrintJob.h>
#include <shell/Errors.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using namespace devices;
using namespace devicestest;
using namespace std::chrono_literals;
using Kind = PrintJobEvent::Kind;

namespace {

// The reply limit of 150 ms and the waits of 20 and 40 ms show up in expected log texts as
// 0:00:00.150000, 0.02s and 0.04s, so changing them here breaks those tests. Two waits give three
// attempts.
IppTimings quickTimings()
{
    IppTimings t;
    t.connect = 1000ms;
    t.open = 1000ms;
    t.responseHead = 150ms;
    t.responseBody = 150ms;
    t.retryWaits = {20ms, 40ms};
    return t;
}

QCoro::Task<std::vector<PrintJobEvent>> collect(QCoro::AsyncGenerator<PrintJobEvent> job)
{
    std::vector<PrintJobEvent> events;
    QCORO_FOREACH(const PrintJobEvent &event, job)
    {
        events.push_back(event);
    }
    co_return events;
}

std::vector<Kind> kinds(const std::vector<PrintJobEvent> &events)
{
    std::vector<Kind> out;
    for (const auto &e : events)
        out.push_back(e.kind);
    return out;
}

std::vector<int> operations(const FakePrinterServer &server)
{
    std::vector<int> out;
    for (const auto &r : server.requests())
        out.push_back(r.operationId);
    return out;
}

// Each attempt emits its own Sending, so comparing with either of these lists also proves that
// nothing was retried.
const std::vector<Kind> kPrinted{Kind::Sending, Kind::Accepted, Kind::Completed};
const std::vector<Kind> kFailed{Kind::Sending, Kind::Failed};
const QByteArray kPdf = "%PDF-1.4\nnot really rendered here\n%%EOF\n";

// Returns once the job has run to its end, so the local client outlives it and the server's record
// is complete when a test reads it.
std::vector<PrintJobEvent> print(const FakePrinterServer &server, QByteArray pdf = kPdf)
{
    const IppClient client(server.printerUri(), quickTimings());
    return testsupport::runTask(
        collect(submitPrintJob(client, std::move(pdf), QStringLiteral("Invoice INV-0007"))));
}

TEST(PrintFormat, PdfWinsThenJpegThenNothing)
{
    struct Case
    {
        QStringList formats;
        PrintFormatChoice expected;
    };
    // An empty list counts as PDF, and PDF wins wherever it stands in the list. The comparison
    // minds upper and lower case, so Application/PDF isn't recognised, and
    // application/octet-stream isn't taken as a sign of either format.
    const std::vector<Case> cases{
        {{}, PrintFormatChoice::sendPdfDirectly},
        {{"image/urf", "application/pdf"}, PrintFormatChoice::sendPdfDirectly},
        {{"image/jpeg", "application/pdf"}, PrintFormatChoice::sendPdfDirectly},
        {{"image/urf", "image/jpeg"}, PrintFormatChoice::rasterizeToJpeg},
        {{"Application/PDF", "image/urf"}, PrintFormatChoice::unsupported},
        {{"image/urf", "application/octet-stream"}, PrintFormatChoice::unsupported},
    };
    for (const Case &c : cases)
        EXPECT_EQ(choosePrintFormat(c.formats), c.expected) << c.formats.join(',').toStdString();
}

TEST(PrintJob, APrinterThatCannotSayItsFormatsGetsThePdf)
{
    struct Case
    {
        const char *label;
        FakeAction probeAnswer;
        bool logsTheProbeFailure;
    };
    // All three leave the formats unknown, but only the last two are failures and put a line in
    // the log. None of them shows in the events: the job still has a single Sending and ends as
    // Completed.
    const std::vector<Case> cases{
        {"attribute missing", FakeAction::ipp(formatsReply({})), false},
        {"probe times out", FakeAction::silent(), true},
        {"probe gets HTTP 500", FakeAction::http(500), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        FakePrinterServer server([&](const IppRequestView &r) {
            return r.operationId == 0x000B ? c.probeAnswer : FakeAction::ipp(statusReply(0));
        });
        EXPECT_EQ(kinds(print(server)), kPrinted);
        ASSERT_EQ(operations(server), (std::vector<int>{0x000B, 0x0002}));
        const IppRequestView &job = server.requests()[1];
        EXPECT_EQ(job.document, kPdf);
        EXPECT_EQ(job.value("document-format"), "application/pdf");
        EXPECT_EQ(job.value("job-name"), "Invoice INV-0007");
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("WiFi print: could not read")).size(),
                  c.logsTheProbeFailure ? 1 : 0);
    }
}

TEST(PrintJob, LogsEachStepOfAPdfJob)
{
    LogCapture log;
    FakePrinterServer server([](const IppRequestView &r) {
        return FakeAction::ipp(r.operationId == 0x000B
                                   ? formatsReply({"application/pdf"})
                                   : statusReply(0, QStringLiteral("successful-ok")));
    });
    print(server);
    const QString url = QStringLiteral("http://127.0.0.1:%1/ipp/print").arg(server.port());
    // A request has 8 bytes of version, operation and request id, one tag opening the attribute
    // group and one ending the attributes. Each attribute adds 5 bytes, a tag and two 2-byte
    // lengths, besides its name and value: document-format with application/pdf takes 5 + 15 + 15
    // = 35. The sum holds for a single group; a second one would add another tag.
    const qsizetype requestSize =
        qsizetype(kPdf.size()) + 8 + 1 + 1 + server.requests()[1].attributes.size() * 5;
    QStringList expected{
        QStringLiteral("WiFi print: submitting job (attempt 1, format=application/pdf)"),
        QStringLiteral("WiFi print: POST Print-Job to %1 (%2 bytes, format=application/pdf)"),
        QStringLiteral("WiFi print: Print-Job status=0x0 successful-ok"),
    };
    qsizetype names = 0;
    for (const auto &a : server.requests()[1].attributes)
        names += a.name.size() + a.value.size();
    // arg() fills the lowest-numbered marker left, so the address goes to %1 and the size to %2.
    expected[1] = expected[1].arg(url).arg(requestSize + names);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("WiFi print: ")), expected);
}

TEST(PrintJob, JpegOnlyPrintersGetOneSendDocumentPerPage)
{
    LogCapture log;
    const std::vector<QByteArray> pages{solidJpeg(40, 60, Qt::red), solidJpeg(40, 60, Qt::green),
                                        solidJpeg(40, 60, Qt::blue)};
    // Has to exist before print() and last through it, as the module calls the rasteriser during
    // the job.
    FakeRasteriser rasteriser(pages);
    FakePrinterServer server([](const IppRequestView &r) {
        switch (r.operationId) {
        case 0x000B:
            return FakeAction::ipp(formatsReply({"image/urf", "image/jpeg"}));
        case 0x0005:
            return FakeAction::ipp(createJobReply(0, 31));
        default:
            return FakeAction::ipp(statusReply(0));
        }
    });
    EXPECT_EQ(kinds(print(server)), kPrinted);
    ASSERT_EQ(operations(server), (std::vector<int>{0x000B, 0x0005, 0x0006, 0x0006, 0x0006}));
    EXPECT_EQ(server.requests()[1].value("job-name"), "Invoice INV-0007");
    for (size_t i = 0; i < pages.size(); ++i) {
        // Requests 0 and 1 are the probe and the creation of the job, so page i is at 2 + i. Each
        // page has to name the job by its id, 31, sent as the 4-byte big-endian integer 0000001f.
        const IppRequestView &page = server.requests()[2 + i];
        EXPECT_EQ(page.document, pages[i]);
        EXPECT_EQ(page.value("job-id"), QByteArray::fromHex("0000001f"));
        // True for the third page only, which tells the printer that the job is complete. The
        // length 1 is given because QByteArray would otherwise read "\x00" as an empty string.
        EXPECT_EQ(page.value("last-document"),
                  i + 1 == pages.size() ? QByteArray("\x01", 1) : QByteArray("\x00", 1));
    }
    EXPECT_EQ(rasteriser.lastScale(), 4.0);
    EXPECT_EQ(rasteriser.lastQuality(), 90);
    EXPECT_EQ(rasteriser.lastFormat(), QStringLiteral("jpeg"));
    const QStringList lines = log.linesStartingWith(QStringLiteral("WiFi print: "));
    EXPECT_TRUE(lines.contains(QStringLiteral("WiFi print: printer does not list application/pdf "
                                              "as supported — rendering pages to JPEG instead")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("WiFi print: creating job for 3 rasterized page(s) (attempt 1)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("WiFi print: Create-Job status=0x0 job-id=31")));
}

TEST(PrintJob, EndsWithOneFailureWhenTheDocumentCannotBeSent)
{
    struct Case
    {
        const char *label;
        QStringList formats;
        std::vector<QByteArray> pages;
        bool renderFails;
        QString text;
    };
    // In turn: neither usable format is listed, the only page comes back empty, and the rasteriser
    // fails to open the document. The last case keeps the plug-in's own error text instead of an
    // IPP one.
    const std::vector<Case> cases{
        {"unsupported formats",
         {"image/urf", "application/octet-stream"},
         {},
         false,
         QStringLiteral("IppRequestException: This printer doesn't accept PDF or plain JPEG pages "
                        "(it only listed: image/urf, application/octet-stream) — try Print "
                        "instead.")},
        {"no page rendered",
         {"image/jpeg"},
         {QByteArray()},
         false,
         QStringLiteral("IppRequestException: Couldn't prepare this document to print.")},
        {"rendering fails",
         {"image/jpeg"},
         {},
         true,
         QStringLiteral("PlatformException(invalid_pdf, Not a PDF file, null, null)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FakeRasteriser rasteriser(c.pages, c.renderFails);
        FakePrinterServer server(
            [&](const IppRequestView &) { return FakeAction::ipp(formatsReply(c.formats)); });
        const auto events = print(server);
        EXPECT_EQ(kinds(events), kFailed);
        EXPECT_EQ(events.back().errorText(), c.text);
        // The printer sees the probe and nothing else, so no empty job is left behind on it.
        EXPECT_EQ(operations(server), (std::vector<int>{0x000B}));
    }
}

TEST(PrintJob, ASilentPrinterIsTriedThreeTimesWithGrowingWaits)
{
    LogCapture log;
    int printJobs = 0;
    FakePrinterServer server([&](const IppRequestView &r) {
        if (r.operationId == 0x000B)
            return FakeAction::ipp(formatsReply({"application/pdf"}));
        // The first two print jobs get no reply and the third succeeds, as ++printJobs gives 1, 2
        // and then 3. The probe is answered above and doesn't count.
        return ++printJobs < 3 ? FakeAction::silent() : FakeAction::ipp(statusReply(0));
    });
    const auto events = print(server);
    EXPECT_EQ(kinds(events), (std::vector<Kind>{Kind::Sending, Kind::Sending, Kind::Sending,
                                                Kind::Accepted, Kind::Completed}));
    const QString silence =
        QStringLiteral("TimeoutException after 0:00:00.150000: No reply from 127.0.0.1:%1")
            .arg(server.port());
    const QStringList retries = log.linesStartingWith(QStringLiteral("WiFi print: no response"));
    EXPECT_EQ(retries,
              (QStringList{QStringLiteral("WiFi print: no response (%1) — retrying in 0.02s "
                                          "(waking printer?)")
                               .arg(silence),
                           QStringLiteral("WiFi print: no response (%1) — retrying in 0.04s "
                                          "(waking printer?)")
                               .arg(silence)}));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("WiFi print: submitting job (attempt 3")).size(),
              1);
}

TEST(PrintJob, HttpErrorsAreRetriedButIppRefusalsAreFinal)
{
    struct Case
    {
        const char *label;
        FakeAction answer;
        int expectedPrintJobs;
        QString text;
    };
    // What decides is whether a readable IPP reply came back. HTTP 503 and a reply of 2 bytes,
    // shorter than the 8-byte IPP header, are retried until all three attempts are used up. A
    // status from the printer itself is final, even 0x0507 for busy. If the reply has no message,
    // the error text shows the status in hex.
    const std::vector<Case> cases{
        {"HTTP 503", FakeAction::http(503), 3,
         QStringLiteral("IppRequestException: Printer replied with HTTP 503")},
        {"unreadable reply", FakeAction::ipp("\x01\x01"), 3,
         QStringLiteral("IppRequestException: Response too short to be a valid IPP reply")},
        {"IPP busy with message",
         FakeAction::ipp(statusReply(0x0507, QStringLiteral("Printer busy"))), 1,
         QStringLiteral("IppRequestException: Printer busy")},
        {"IPP refusal without message", FakeAction::ipp(statusReply(0x040a)), 1,
         QStringLiteral("IppRequestException: Printer rejected the job (status 0x40a)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        FakePrinterServer server([&](const IppRequestView &r) {
            return r.operationId == 0x000B ? FakeAction::ipp(formatsReply({"application/pdf"}))
                                           : c.answer;
        });
        const auto events = print(server);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().kind, Kind::Failed);
        EXPECT_EQ(events.back().errorText(), c.text);
        // The 1 is the probe, which isn't repeated with the print jobs.
        EXPECT_EQ(qsizetype(server.requests().size()), 1 + c.expectedPrintJobs);
        const auto steps = kinds(events);
        EXPECT_EQ(std::count(steps.begin(), steps.end(), Kind::Sending), c.expectedPrintJobs);
        const QStringList gaveUp =
            log.linesStartingWith(QStringLiteral("WiFi print: no response after"));
        // This line is logged when the attempts run out; a refusal ends the job without it.
        if (c.expectedPrintJobs == 3)
            EXPECT_EQ(
                gaveUp,
                QStringList{QStringLiteral("WiFi print: no response after 3 attempts: ") + c.text});
        else
            EXPECT_TRUE(gaveUp.isEmpty());
    }
}

TEST(PrintJob, RasterJobsFailOnAMissingJobIdOrARefusedPage)
{
    const std::vector<QByteArray> pages{solidJpeg(8, 8, Qt::red), solidJpeg(8, 8, Qt::green),
                                        solidJpeg(8, 8, Qt::blue)};
    struct Case
    {
        const char *label;
        std::optional<qint32> jobId;
        int refusedPage; // 0: none
        std::vector<int> expectedOperations;
        QString text;
    };
    // Without a job id no page can be addressed, so nothing follows the creation of the job. A
    // refused page 2 ends the job before page 3 is sent. Neither case is tried again, which the
    // single Sending in kFailed confirms.
    const std::vector<Case> cases{
        {"no job id",
         std::nullopt,
         0,
         {0x000B, 0x0005},
         QStringLiteral("IppRequestException: Printer accepted the job but did not return a job "
                        "id")},
        {"page 2 refused",
         5,
         2,
         {0x000B, 0x0005, 0x0006, 0x0006},
         QStringLiteral("IppRequestException: Printer rejected page 2 (status 0x400)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FakeRasteriser rasteriser(pages);
        int page = 0;
        FakePrinterServer server([&](const IppRequestView &r) {
            if (r.operationId == 0x000B)
                return FakeAction::ipp(formatsReply({"image/jpeg"}));
            if (r.operationId == 0x0005)
                return FakeAction::ipp(createJobReply(0, c.jobId));
            // Pages count from 1, so a refusedPage of 0 never matches.
            return FakeAction::ipp(statusReply(++page == c.refusedPage ? 0x0400 : 0));
        });
        const auto events = print(server);
        EXPECT_EQ(kinds(events), kFailed);
        EXPECT_EQ(events.back().errorText(), c.text);
        EXPECT_EQ(operations(server), c.expectedOperations);
    }
}

TEST(PrintJob, ALostPageRestartsTheWholeRasterJob)
{
    std::vector<QByteArray> pages;
    for (auto colour : {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta})
        pages.push_back(solidJpeg(8, 8, colour));
    FakeRasteriser rasteriser(pages);
    // Both counters run on across the two jobs: the 503 hits the third page of the first job, and
    // the second job gets the id 100 + 2 = 102.
    int sent = 0;
    int created = 0;
    FakePrinterServer server([&](const IppRequestView &r) {
        if (r.operationId == 0x000B)
            return FakeAction::ipp(formatsReply({"image/jpeg"}));
        if (r.operationId == 0x0005)
            return FakeAction::ipp(createJobReply(0, 100 + ++created));
        return ++sent == 3 ? FakeAction::http(503) : FakeAction::ipp(statusReply(0));
    });
    const auto events = print(server);
    EXPECT_EQ(kinds(events),
              (std::vector<Kind>{Kind::Sending, Kind::Sending, Kind::Accepted, Kind::Completed}));
    // The first job breaks off at page 3. The retry creates a new job and sends all five pages,
    // including the two the printer had already accepted, because those belong to the abandoned
    // job.
    const std::vector<int> expected{0x000B, 0x0005, 0x0006, 0x0006, 0x0006, 0x0005,
                                    0x0006, 0x0006, 0x0006, 0x0006, 0x0006};
    ASSERT_EQ(operations(server), expected);
    for (size_t i = 0; i < 5; ++i) {
        // Index 6 is the first page of the second job, after the probe, the first creation, three
        // pages and the second creation.
        const IppRequestView &page = server.requests()[6 + i];
        EXPECT_EQ(page.value("job-id"), QByteArray::fromHex("00000066")); // the second job, 102
        EXPECT_EQ(page.document, pages[i]);
    }
}

TEST(PrintJob, DroppingTheStreamStopsTheJob)
{
    FakePrinterServer server(
        [](const IppRequestView &) { return FakeAction::ipp(statusReply(0)); });
    const IppClient client(server.printerUri(), quickTimings());
    // Takes the job by value, so the generator is destroyed when this coroutine finishes after the
    // first event. The lambda captures nothing, so the coroutine doesn't depend on the lambda
    // object staying alive.
    auto takeFirst = [](QCoro::AsyncGenerator<PrintJobEvent> job) -> QCoro::Task<Kind> {
        auto it = co_await job.begin();
        co_return (*it).kind;
    };
    EXPECT_EQ(testsupport::runTask(takeFirst(submitPrintJob(client, kPdf, QStringLiteral("x")))),
              Kind::Sending);
    // The condition never holds, so this waits the full 100 ms and gives a request still under way
    // time to show up. Sending is emitted before the probe, so not even that may arrive.
    testsupport::waitUntil([] { return false; }, 100ms);
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
