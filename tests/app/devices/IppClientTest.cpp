/*
 * Runs a real IppClient against FakePrinterServer on the loopback address and checks both ends of
 * the exchange. Each network test gives the server a responder, points the client at the server's
 * port and blocks in runTask until the coroutine returns or throws. The server records a request
 * before it answers, so a test can look at what arrived once the call is over. The failure tests
 * pin the exact error text and whether shell::isLostResponse counts the failure as a lost reply.
 */
#include "IppTestSupport.h"

#include <devices/IppClient.h>
#include <shell/Errors.h>

#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

using namespace devices;
using namespace devicestest;
using namespace std::chrono_literals;

namespace {

// The 150 ms reply limits reappear as "0:00:00.150000" in the expected timeout texts, so a change
// here has to be made there too.
IppTimings quickTimings()
{
    IppTimings t;
    t.connect = 1000ms;
    t.open = 1000ms;
    t.responseHead = 150ms;
    t.responseBody = 150ms;
    return t;
}

TEST(IppClientUrl, RequestsTravelOverHttpOrHttpsToTheSameHostPortAndPath)
{
    struct Case
    {
        const char *printerUri;
        const char *httpUrl;
    };
    // The scheme is matched without regard to case, a missing port becomes 631, and an explicit
    // 443 stays in the https URL although it is that scheme's default.
    const std::vector<Case> cases{
        {"ipp://192.168.1.20:631/ipp/print", "http://192.168.1.20:631/ipp/print"},
        {"ipps://printer.local:443/ipp/print", "https://printer.local:443/ipp/print"},
        {"IPPS://printer.local:8443/a/b", "https://printer.local:8443/a/b"},
        {"ipp://printer.local/ipp/print", "http://printer.local:631/ipp/print"},
        {"ipp://[fe80::1]:631/ipp/print", "http://[fe80::1]:631/ipp/print"},
    };
    for (const Case &c : cases) {
        const IppClient client(QString::fromLatin1(c.printerUri));
        EXPECT_EQ(client.httpUrl().toString(), QString::fromLatin1(c.httpUrl)) << c.printerUri;
        EXPECT_EQ(client.printerUri(), QString::fromLatin1(c.printerUri));
    }
}

TEST(IppClientPost, SendsOneClosingPostAndReadsAChunkedReply)
{
    FakePrinterServer server([](const IppRequestView &) {
        FakeAction action = FakeAction::ipp(statusReply(0x0000, QStringLiteral("successful-ok")));
        // The fake sends the body as two chunks, each with a chunk extension, so the client has to
        // skip the extension and join the halves before it can parse the reply.
        action.chunked = true;
        return action;
    });
    const IppClient client(server.printerUri(), quickTimings());
    const IppReply reply = testsupport::runTask(client.getPrinterAttributes());
    EXPECT_EQ(reply.statusCode, 0);
    EXPECT_EQ(reply.statusMessage(), QStringLiteral("successful-ok"));

    ASSERT_EQ(server.rawHeads().size(), 1u);
    // HTTP header names ignore case, so the whole head is lowered first. It ends before the blank
    // line, which is why the checks below anchor on the CRLF before a header and not on one after
    // it.
    const QByteArray head = server.rawHeads().front().toLower();
    EXPECT_TRUE(head.startsWith("post /ipp/print http/1.1\r\n")) << head.data();
    EXPECT_TRUE(head.contains("\r\nconnection: close")) << head.data();
    EXPECT_TRUE(head.contains("\r\ncontent-type: application/ipp")) << head.data();
    EXPECT_TRUE(head.contains("\r\nhost: 127.0.0.1:" + QByteArray::number(server.port())));
    EXPECT_EQ(server.requests().front().operationId, 0x000B);
    // The printer-uri keeps the ipp scheme even though the request went over http.
    EXPECT_EQ(server.requests().front().value("printer-uri"), server.printerUri().toUtf8());
}

TEST(IppClientPost, FailuresSayWhatWentWrong)
{
    struct Case
    {
        const char *label;
        FakeAction action;
        // Says whether the failure counts as a lost response, and also whether the text holds a %1
        // to be filled with the server's port.
        bool transport;
        QString text;
    };
    // Ten bytes are sent but 110 are announced, so the client has a head and part of a body when
    // the responseBody limit runs out.
    FakeAction stalled = FakeAction::ipp(QByteArray(10, 'x'));
    stalled.stall = true;
    const std::vector<Case> cases{
        {"http error", FakeAction::http(503), false,
         QStringLiteral("IppRequestException: Printer replied with HTTP 503")},
        {"short reply", FakeAction::ipp("\x01\x01\x00"), false,
         QStringLiteral("IppRequestException: Response too short to be a valid IPP reply")},
        {"silence", FakeAction::silent(), true,
         QStringLiteral("TimeoutException after 0:00:00.150000: No reply from 127.0.0.1:%1")},
        {"stalled body", stalled, true,
         QStringLiteral("TimeoutException after 0:00:00.150000: The reply from 127.0.0.1:%1 did "
                        "not arrive in full")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FakePrinterServer server([&](const IppRequestView &) { return c.action; });
        const IppClient client(server.printerUri(), quickTimings());
        try {
            testsupport::runTask(client.getPrinterAttributes());
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no failure";
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            EXPECT_EQ(shell::isLostResponse(error), c.transport);
            // arg() is applied just to the texts with a marker, because Qt logs a warning when
            // there is none to replace.
            EXPECT_EQ(shell::errorText(error), c.transport ? c.text.arg(server.port()) : c.text);
        }
    }
}

TEST(IppClientPost, ARefusedConnectionIsATransportFailure)
{
    // Listening on port 0 makes the system choose a free port. The probe is destroyed at the end
    // of the block, so nothing listens there when the client connects.
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    const IppClient client(QStringLiteral("ipp://127.0.0.1:%1/ipp/print").arg(port),
                           quickTimings());
    try {
        testsupport::runTask(client.getPrinterAttributes());
        FAIL() << "no failure";
    } catch (const shell::TransportError &e) {
        EXPECT_FALSE(e.message().isEmpty());
        // The start and the URI at the end are compared, and the wording between them is left
        // open. The URI shown is the http one, not the ipp one the client was given.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("ClientException: ")));
        EXPECT_TRUE(
            e.text().endsWith(QStringLiteral(", uri=http://127.0.0.1:%1/ipp/print").arg(port)))
            << e.text().toStdString();
    }
}

TEST(IppClientPost, HttpsChecksTheCertificateAndAPlainPeerNeverGetsTheRequest)
{
    // A peer that does not speak TLS cannot complete the handshake; the request is never sent.
    FakePrinterServer server([](const IppRequestView &) { return FakeAction::http(200); });
    IppTimings timings = quickTimings();
    // The plain server finds no blank line in the handshake bytes and keeps waiting, so a time
    // limit has to end the attempt. A shorter one keeps the test quick.
    timings.open = 200ms;
    const IppClient client(QStringLiteral("ipps://127.0.0.1:%1/ipp/print").arg(server.port()),
                           timings);
    EXPECT_EQ(client.httpUrl().scheme(), QStringLiteral("https"));
    try {
        testsupport::runTask(client.getPrinterAttributes());
        ADD_FAILURE() << "no failure";
    } catch (...) {
        EXPECT_TRUE(shell::isLostResponse(std::current_exception()));
    }
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
