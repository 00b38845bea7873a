/*
 * Runs the socket HTTP client against peers on the loopback interface and checks both what the
 * caller gets and what went over the wire. Most tests script a peer that answers with raw bytes
 * and records each request with the number of its connection, which is how reuse, repeats and
 * framing become visible. Where only a delay or a dropped connection is needed, a ready-made
 * loopback server with fault settings stands in. Peer and client work by turns in one thread, so a
 * peer answers only while runTask waits for the client's result. Failures are expected as
 * exceptions, and the request counts then show whether anything was sent twice.
 */
#include <errors/Errors.h>
#include <fakes/LoopbackHttpServer.h>
#include <http/SocketHttpClient.h>
#include <testsupport/RunTask.h>

#include <gtest/gtest.h>

#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using testsupport::runTask;

namespace {

// A raw HTTP peer on 127.0.0.1 whose every answer is scripted, by connection and by the
// request's place on that connection, so tests can see which connection carried what.
class ScriptedPeer : public QObject
{
public:
    // Empty bytes together with close give a connection that ends without an answer.
    struct Action
    {
        QByteArray bytes;   // written as they stand
        bool close = false; // close the connection after writing them
    };
    // connection counts from 0 in the order of acceptance, and head includes the blank line that
    // ends it. The request body is not kept.
    struct Seen
    {
        int connection;
        QByteArray head;
    };
    using Script = std::function<Action(int connection, int nth, const QByteArray &head)>;

    // Port 0 lets the system pick a free port, so tests can run side by side; url() reads the
    // chosen one back from the server.
    explicit ScriptedPeer(Script script) : m_script(std::move(script))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                const int index = m_connections++;
                connect(socket, &QTcpSocket::readyRead, this,
                        [this, socket, index] { onReadyRead(socket, index); });
                // The socket may still be at work when it reports the disconnect, so it is deleted
                // later, from the event loop.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl url(const QString &path) const
    {
        // The path is filled in last on purpose: a "%20" in it would look like a place marker to a
        // following arg() call and be overwritten.
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    int connections() const { return m_connections; }
    const std::vector<Seen> &seen() const { return m_seen; }

private:
    // A read may bring part of a request or more than one. Bytes collect in the connection's
    // buffer, and the loop answers each complete request in it, leaving the rest for the next
    // readyRead.
    void onReadyRead(QTcpSocket *socket, int connection)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end + 4);
            qsizetype length = 0;
            // The header name is matched in any case; 15 is the length of "content-length:", and
            // trimmed() drops the carriage return that split('\n') leaves behind. Without the
            // header the length stays 0.
            for (const QByteArray &line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // The answer waits for the whole body. Otherwise the body's bytes would stay in the
            // buffer and be read as the head of the next request.
            if (buffer.size() < end + 4 + length)
                return;
            buffer.remove(0, end + 4 + length);
            // A connection not seen before starts at 0, so nth is 0 for its first request and 1
            // for its second.
            const int nth = m_perConnection[connection]++;
            // Recorded before the script runs, so a request that gets no answer still counts as
            // seen.
            m_seen.push_back({connection, head});
            const Action action = m_script(connection, nth, head);
            socket->write(action.bytes);
            if (action.close) {
                // disconnectFromHost closes only after the bytes written above have gone out, so
                // the client gets the scripted answer before the end of the connection.
                socket->disconnectFromHost();
                return;
            }
        }
    }

    QTcpServer m_server;
    Script m_script;
    int m_connections = 0;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<int, int> m_perConnection;
    // One list for all connections, in the order in which the requests were complete.
    std::vector<Seen> m_seen;
};

http::HttpRequest request(const QByteArray &method, const QUrl &url, const QByteArray &body = {})
{
    http::HttpRequest r;
    r.method = method;
    r.url = url;
    r.body = body;
    return r;
}

// The peer leaves the connection open after this answer and the length marks the body's end, so
// the client may keep the connection for another request.
ScriptedPeer::Action okAnswer(const QByteArray &body)
{
    return {"HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                body,
            false};
}

TEST(SocketHttpClient, ReadsEveryBodyFramingAndRefusesBrokenReplies)
{
    struct Case
    {
        const char *label;
        QByteArray reply;
        int status; // 0: a transport failure is expected
        QByteArray body;
    };
    // In the chunked reply ";x=y" is an extension to the size 6 and " world" has six bytes with
    // its space; the trailer after the 0 chunk is not part of the body. The 100 answer is passed
    // over and the 404 behind it is the result. Two different lengths leave the end of the body
    // unclear, so that reply is refused.
    const std::vector<Case> cases{
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
        {"chunked",
         "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=y\r\n "
         "world\r\n0\r\nX-Trailer: 1\r\n\r\n",
         201, "hello world"},
        {"until close", "HTTP/1.0 200 OK\r\n\r\nthe rest", 200, "the rest"},
        {"interim answer first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno", 404,
         "no"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", 204, ""},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", 0, ""},
        {"chunk cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nhel", 0, ""},
        {"not http", "SSH-2.0-OpenSSH\r\n\r\n", 0, ""},
        {"too large", "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n", 0, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 0,
         ""},
        {"nothing at all", "", 0, ""},
    };
    http::HttpClientOptions options;
    // The "too large" reply declares 2000 bytes, twice this limit; the bodies that are to be
    // accepted are far below it.
    options.maxBodyBytes = 1000;
    options.responseBodyTimeout = std::chrono::seconds(5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedPeer peer([&](int, int, const QByteArray &) {
            // The peer closes after each reply. That ends the body of the "until close" case and
            // is what cuts the short ones off.
            return ScriptedPeer::Action{c.reply, true};
        });
        http::SocketHttpClient client(options);
        try {
            const http::HttpResponse response =
                runTask(client.send(request("GET", peer.url(QStringLiteral("/r")))));
            EXPECT_EQ(response.status, c.status);
            EXPECT_EQ(response.body, c.body);
        } catch (const errors::TransportError &e) {
            // A transport error is right only where the table says 0. A case marked 0 that
            // returned a response instead would fail on the status check above.
            EXPECT_EQ(c.status, 0) << e.text().toStdString();
        }
        // Broken replies are not asked for again, not even the empty one: this was the first
        // request on a new connection.
        EXPECT_EQ(peer.seen().size(), 1u);
    }
}

// A limit of zero means none; a limit set refuses what lies beyond it, in every framing.
TEST(SocketHttpClient, ALimitOfZeroIsNoLimitForHeadOrBody)
{
    const QByteArray body(3000, 'b');
    const QByteArray longHeader = "X-Long: " + QByteArray(2000, 'h') + "\r\n";
    // bb8 is 3000 in hexadecimal, the whole body as one chunk.
    std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nbb8\r\n";
    const std::vector<std::pair<const char *, QByteArray>> replies{
        {"length", okAnswer(body).bytes},
        {"chunked", QByteArray::fromStdString(chunked) + body + "\r\n0\r\n\r\n"},
        {"until close", "HTTP/1.0 200 OK\r\n\r\n" + body},
        {"long head", "HTTP/1.1 200 OK\r\n" + longHeader + "Content-Length: 3000\r\n\r\n" + body},
    };
    for (const bool limited : {false, true}) {
        http::HttpClientOptions options;
        // In the limited run each 3000-byte body is over the 2000 allowed, and the long header
        // alone is over the 1000 allowed for the head. In the other run both limits are 0 and the
        // same replies must come through whole.
        options.maxHeadBytes = limited ? 1000 : 0;
        options.maxBodyBytes = limited ? 2000 : 0;
        options.responseBodyTimeout = std::chrono::seconds(5);
        for (const auto &[label, answer] : replies) {
            SCOPED_TRACE(std::string(label) + (limited ? " limited" : " unlimited"));
            const QByteArray reply = answer; // a lambda may not capture a structured binding
            ScriptedPeer peer([&](int, int, const QByteArray &) {
                return ScriptedPeer::Action{reply, true};
            });
            http::SocketHttpClient client(options);
            try {
                const http::HttpResponse response =
                    runTask(client.send(request("GET", peer.url(QStringLiteral("/r")))));
                // A response is right only without limits; with them, getting this far is the
                // failure.
                EXPECT_FALSE(limited);
                EXPECT_EQ(response.status, 200);
                EXPECT_EQ(response.body, body);
            } catch (const errors::TransportError &e) {
                EXPECT_TRUE(limited) << e.text().toStdString();
            }
        }
    }
}

// Keeps what is streamed into it; refuses writes past `capacity` bytes.
class MemorySink : public http::HttpBodySink
{
public:
    // Starts from nothing each time, so a second begin would not add to the bytes of the first.
    // The count lets a test see whether the sink was used at all.
    bool begin() override
    {
        ++begins;
        bytes.clear();
        return true;
    }
    bool write(const char *data, qsizetype size) override
    {
        // A piece that does not fit is refused whole, and what was stored before it stays as it
        // was.
        if (bytes.size() + size > capacity)
            return false;
        bytes.append(data, size);
        return true;
    }
    // The test looks for this text in the client's error, to see that the sink's reason reaches
    // the caller.
    QString errorString() const override { return QStringLiteral("the disk is full"); }

    int begins = 0;
    QByteArray bytes;
    // 1 << 20 is 1,048,576 bytes, far more than the bodies sent here, so a sink refuses only where
    // a test lowers this.
    qsizetype capacity = 1 << 20;
};

// A body streamed into a sink is held nowhere else, so the in-memory limit does not apply to
// it; an error answer is read into the response as usual, and a sink that refuses fails the
// request with its reason.
TEST(SocketHttpClient, ASuccessfulBodyStreamsIntoTheSinkPastTheMemoryLimit)
{
    const QByteArray body(3000, 'b');
    struct Case
    {
        const char *label;
        QByteArray reply;
        int status;             // 0: a transport failure is expected
        QByteArray streamed;    // into the sink
        QByteArray inResponse;  // in response.body
        qsizetype capacity = 1 << 20;
    };
    // 7d0 and 3e8 are 2000 and 1000 in hexadecimal: the body arrives in two chunks that must be
    // joined in the sink. The last case gives its sink room for 1000 of 3000 bytes.
    const std::vector<Case> cases{
        {"length", okAnswer(body).bytes, 200, body, ""},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7d0\r\n" + body.left(2000) +
             "\r\n3e8\r\n" + body.mid(2000) + "\r\n0\r\n\r\n",
         200, body, ""},
        {"until close", "HTTP/1.0 200 OK\r\n\r\n" + body, 200, body, ""},
        {"an error answer stays in the response",
         "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", 404, "", "nope"},
        {"a sink that refuses", okAnswer(body).bytes, 0, "", "", 1000},
    };
    http::HttpClientOptions options;
    // Smaller than the 3000-byte body, so the successful cases would fail if the limit counted for
    // a sink too.
    options.maxBodyBytes = 2000;
    options.responseBodyTimeout = std::chrono::seconds(5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedPeer peer([&](int, int, const QByteArray &) {
            return ScriptedPeer::Action{c.reply, true};
        });
        http::SocketHttpClient client(options);
        auto sink = std::make_shared<MemorySink>();
        sink->capacity = c.capacity;
        http::HttpRequest r = request("GET", peer.url(QStringLiteral("/r")));
        r.bodySink = sink;
        try {
            const http::HttpResponse response = runTask(client.send(r));
            EXPECT_EQ(response.status, c.status);
            EXPECT_EQ(response.body, c.inResponse);
            // Tells the caller where the body went: for the 404 it is false, and the text is in
            // response.body.
            EXPECT_EQ(response.bodyStreamed, c.status == 200);
            // An error answer must not even begin the sink, since begin may throw away what the
            // sink already holds.
            EXPECT_EQ(sink->begins, c.status == 200 ? 1 : 0);
            EXPECT_EQ(sink->bytes, c.streamed);
        } catch (const errors::TransportError &e) {
            EXPECT_EQ(c.status, 0) << e.text().toStdString();
            // The refusing sink is the only expected failure, so each error caught here has to
            // carry its reason. What the sink took before it refused is not checked, because that
            // depends on the size of the pieces.
            EXPECT_TRUE(e.text().contains(QStringLiteral("the disk is full")))
                << e.text().toStdString();
        }
    }
}

TEST(SocketHttpClient, ARequestWhoseConnectionDropsIsSentOnce)
{
    // The peer reads the whole request, then closes without a word: whatever the method, the
    // caller gets a lost response and the peer has seen the request exactly once.
    for (const QByteArray method : {"POST", "PUT", "PATCH", "DELETE", "GET"}) {
        SCOPED_TRACE(method.toStdString());
        fakes::LoopbackHttpServer peer;
        peer.faults().dropConnection = true;
        // A new client for each method has no idle connection to reuse, so the second try that a
        // read gets on a dead one does not come into play, even for GET.
        http::SocketHttpClient client;
        const QByteArray body = method == "GET" ? QByteArray() : QByteArray(R"({"row":1})");
        EXPECT_THROW(
            runTask(client.send(request(method, peer.url(QStringLiteral("/values:append")), body))),
            errors::TransportError);
        // Stops the test if nothing arrived, since the next line reads the first request.
        ASSERT_EQ(peer.requests().size(), 1);
        EXPECT_EQ(peer.requests()[0].body, body);
    }
}

TEST(SocketHttpClient, IdleConnectionsCarryReadsAndOnlyADeadOneCostsAReadASecondTry)
{
    // Connection 0 answers once and keeps the connection, then closes it unanswered the next
    // time (as a server that gave up the idle connection at that very moment would).
    ScriptedPeer peer([](int connection, int nth, const QByteArray &head) {
        // nth is 1 for the second request on the first connection: the peer takes it and closes
        // without a byte.
        if (connection == 0 && nth == 1)
            return ScriptedPeer::Action{"", true};
        // Echoes the request line up to its second space, so "GET /a HTTP/1.1" is answered with
        // "GET /a" and each response shows which request it belongs to.
        return okAnswer(head.left(head.indexOf(' ', head.indexOf(' ') + 1)));
    });
    http::SocketHttpClient client;

    EXPECT_EQ(runTask(client.send(request("GET", peer.url(QStringLiteral("/a"))))).body, "GET /a");
    // The idle connection is dead: the read goes out once more on a fresh one.
    EXPECT_EQ(runTask(client.send(request("GET", peer.url(QStringLiteral("/b"))))).body, "GET /b");
    ASSERT_EQ(peer.connections(), 2);
    EXPECT_EQ(runTask(client.send(request("GET", peer.url(QStringLiteral("/c"))))).body, "GET /c");
    EXPECT_EQ(peer.connections(), 2); // the fresh one was kept and reused

    // A request that changes data never rides an idle connection.
    const auto post = request("POST", peer.url(QStringLiteral("/d")), "x");
    // If a reused connection died here, the client could not know whether the server had already
    // acted, and sending again might make the change twice. So a third connection is opened
    // although the second is idle.
    EXPECT_EQ(runTask(client.send(post)).body, "POST /d");
    EXPECT_EQ(peer.connections(), 3);

    // The whole course by connection: /a on 0, /b on 0 without an answer, /b again on 1, /c on 1,
    // /d on 2.
    const std::vector<ScriptedPeer::Seen> &seen = peer.seen();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1].connection, 0);
    EXPECT_TRUE(seen[1].head.startsWith("GET /b "));
    EXPECT_EQ(seen[2].connection, 1);
    EXPECT_TRUE(seen[2].head.startsWith("GET /b "));
    EXPECT_EQ(seen[3].connection, 1);
    EXPECT_EQ(seen[4].connection, 2);
    EXPECT_TRUE(seen[4].head.contains("\r\nContent-Length: 1\r\n"));
}

TEST(SocketHttpClient, AReadWhoseReusedConnectionDiesMidAnswerIsNotRepeated)
{
    ScriptedPeer peer([](int connection, int nth, const QByteArray &) {
        // Here part of the answer arrives before the close. The server has plainly begun to reply,
        // so this is no longer a connection that was dead when the request went out.
        if (connection == 0 && nth == 1)
            return ScriptedPeer::Action{"HTTP/1.1 200 OK\r\nContent-Len", true};
        return okAnswer("ok");
    });
    http::SocketHttpClient client;
    // Leaves an idle connection behind, which the next read then picks up.
    runTask(client.send(request("GET", peer.url(QStringLiteral("/a")))));
    EXPECT_THROW(runTask(client.send(request("GET", peer.url(QStringLiteral("/b"))))),
                 errors::TransportError);
    // One request for /a and one for /b; a repeat of /b would make three.
    EXPECT_EQ(peer.seen().size(), 2u);
}

TEST(SocketHttpClient, TheClientWritesTheFramingHeadersItself)
{
    ScriptedPeer peer([](int, int, const QByteArray &) { return okAnswer(""); });
    http::HttpClientOptions options;
    // With keepAlive off the client has to announce "Connection: close", against the header that
    // the caller sets below.
    options.keepAlive = false;
    http::SocketHttpClient client(options);
    auto post = request("POST", peer.url(QStringLiteral("/p?q=a%20b")));
    // Had this value gone out, the peer would wait for 999 body bytes that never come. The client
    // drops it and writes the real length.
    post.setHeader("Content-Length", "999");
    post.setHeader("Connection", "keep-alive");
    post.setHeader("X-Custom", "1");
    runTask(client.send(post));
    ASSERT_EQ(peer.seen().size(), 1u);
    const QByteArray head = peer.seen()[0].head;
    // The query goes out as it was written: %20 is neither decoded nor encoded a second time.
    EXPECT_TRUE(head.startsWith("POST /p?q=a%20b HTTP/1.1\r\nHost: 127.0.0.1:")) << head.data();
    // The body is empty, but a POST still states its length of 0.
    EXPECT_TRUE(head.contains("\r\nContent-Length: 0\r\n")) << head.data();
    EXPECT_TRUE(head.contains("\r\nConnection: close\r\n")) << head.data();
    EXPECT_TRUE(head.contains("\r\nX-Custom: 1\r\n")) << head.data();
    EXPECT_FALSE(head.contains("999")) << head.data();
    EXPECT_FALSE(head.contains("keep-alive")) << head.data();

    // A line break in a header could smuggle a second request: nothing is sent.
    auto injected = request("GET", peer.url(QStringLiteral("/x")));
    injected.setHeader("X-Name", "a\r\nGET /evil HTTP/1.1");
    // A bad header is the caller's mistake and not a network failure, hence the different
    // exception type.
    EXPECT_THROW(runTask(client.send(injected)), std::invalid_argument);
    EXPECT_EQ(peer.seen().size(), 1u);
}

TEST(SocketHttpClient, TheHeaderDeadlineCoversTheWaitForHeadersOnly)
{
    fakes::LoopbackHttpServer peer;
    peer.setHandler([](const fakes::FakeRequest &) {
        return fakes::FakeResponse::json(200, R"({"ok":true})");
    });
    http::SocketHttpClient client;
    // The reply is held back for 500 ms against a limit of 100 ms for this one call.
    peer.faults().latencyMs = 500;
    try {
        runTask(client.send(request("GET", peer.url(QStringLiteral("/slow"))),
                            std::chrono::milliseconds(100)));
        ADD_FAILURE() << "no time-out";
    } catch (const errors::TimeoutError &e) {
        // The error carries the limit that was in force, and its message names the full URL.
        EXPECT_EQ(e.limit(), std::optional(std::chrono::milliseconds(100)));
        EXPECT_EQ(e.message(),
                  QStringLiteral("No response from ") + peer.url(QStringLiteral("/slow")).toString());
    }
    peer.clearFaults();
    // Headers now come at once and only the body stalls, for three times the 100 ms. The call
    // still succeeds, because the deadline no longer counts once the headers are in.
    peer.faults().bodyStallMs = 300;
    EXPECT_EQ(runTask(client.send(request("GET", peer.url(QStringLiteral("/stall"))),
                                  std::chrono::milliseconds(100)))
                  .body,
              QByteArray(R"({"ok":true})"));
}

} // namespace
