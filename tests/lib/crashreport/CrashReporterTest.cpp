/*
 * Runs the crash-report client against a local fake server and checks what leaves it, what the
 * envelopes hold and what the caller is told. A DSN in the options turns sending on; without one
 * the client still collects breadcrumbs in its scope but uploads nothing. The capture calls return
 * an event id and upload in the background, so tests wait for the requests to arrive and then
 * flush. sendMessage and sendException instead finish with the outcome of the upload. The server
 * has to listen before its DSN is read.
 */
#include <crashreport/CrashReporter.h>
#include <crashreport/Dsn.h>
#include <crashreport/NavigationBreadcrumbs.h>

#include <fakes/FakeCrashReportServer.h>
#include <testsupport/RunTask.h>

#include <QJsonArray>

#include <gtest/gtest.h>

using crashreport::CrashReporter;
using fakes::FakeCrashReportServer;
using testsupport::runTask;
using testsupport::waitUntil;

namespace {

TEST(Dsn, ParsesTheProjectAddressAndRefusesUnusableOnes)
{
    const auto dsn =
        crashreport::Dsn::parse(QStringLiteral("https://abc123@reports.example.org/7"));
    ASSERT_TRUE(dsn);
    EXPECT_EQ(dsn->publicKey(), QStringLiteral("abc123"));
    EXPECT_EQ(dsn->projectId(), QStringLiteral("7"));
    EXPECT_EQ(dsn->envelopeUrl().toString(),
              QStringLiteral("https://reports.example.org/api/7/envelope/"));

    // The last path segment is the project and whatever precedes it stays in front of /api, so
    // /sub/42 becomes /sub/api/42/envelope/. The port is kept as well.
    const auto withPath = crashreport::Dsn::parse(QStringLiteral("http://k@127.0.0.1:9000/sub/42"));
    ASSERT_TRUE(withPath);
    EXPECT_EQ(withPath->envelopeUrl().toString(),
              QStringLiteral("http://127.0.0.1:9000/sub/api/42/envelope/"));

    // In order: empty, blank, no address at all, no key, a scheme other than http or https, and no
    // project id.
    for (const char *bad : {"", "   ", "not a url", "https://reports.example.org/7",
                            "ftp://k@reports.example.org/7", "https://k@reports.example.org/"})
        EXPECT_FALSE(crashreport::Dsn::parse(QString::fromLatin1(bad))) << bad;
}

TEST(CrashReporter, WithoutAnAddressNothingIsEverSent)
{
    FakeCrashReportServer server;
    ASSERT_TRUE(server.listen());
    CrashReporter client;
    client.start(crashreport::Options{});
    EXPECT_FALSE(client.isEnabled());
    // An empty id is how the caller learns that the event was dropped. Flushing with nothing
    // pending counts as success.
    EXPECT_TRUE(client.captureMessage(QStringLiteral("hello")).isEmpty());
    EXPECT_TRUE(runTask(client.flush(std::chrono::seconds(1))));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(CrashReporter, MessageCarriesUserBreadcrumbsAndItsOwnAttachment)
{
    FakeCrashReportServer server;
    ASSERT_TRUE(server.listen());
    CrashReporter client;
    crashreport::Options options;
    options.dsn = server.dsn();
    client.start(options);
    // The user and the breadcrumb are set on the client, so they have to be there before the
    // capture that should carry them.
    client.setUser(crashreport::User{QStringLiteral("uid-1"), QStringLiteral("a@example.org")});
    crashreport::Breadcrumb crumb;
    crumb.message = QStringLiteral("Save: row appended");
    crumb.category = QStringLiteral("diagnostic_log");
    client.addBreadcrumb(crumb);

    // The callback gets a scope for this one event, so what it adds does not stay on the client.
    const QString id = client.captureMessage(
        QStringLiteral("Diagnostic report (manual)"), crashreport::Level::Info,
        [](crashreport::Scope &scope) {
            scope.addAttachment({QByteArray("log\nlines\n"), QStringLiteral("diagnostic_log.txt"),
                                 QStringLiteral("text/plain")});
        });
    // The length of a UUID written without dashes.
    ASSERT_EQ(id.size(), 32);
    // A second event does not inherit the first one's attachment.
    client.captureMessage(QStringLiteral("second"));
    // A request that has arrived may still be waiting for its reply on the client's side, hence
    // the flush after the count is reached.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));
    EXPECT_TRUE(runTask(client.flush(std::chrono::seconds(10)))); // both uploads have their answer

    const fakes::ReceivedRequest &request = server.requests().at(0);
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QByteArray("/api/42/envelope/"));
    EXPECT_TRUE(request.headers.value("x-sentry-auth").contains("sentry_key=publickey"));
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/x-sentry-envelope"));

    const QList<fakes::ParsedEnvelope> envelopes = server.envelopes();
    // A reference into the local list, which therefore has to stay alive until the last check. The
    // id comparison below also proves that the first envelope belongs to the first capture.
    const fakes::ParsedEnvelope &first = envelopes.at(0);
    ASSERT_TRUE(first.valid);
    EXPECT_EQ(first.header.value(QStringLiteral("event_id")).toString(), id);
    const QJsonObject event = first.event();
    EXPECT_EQ(event.value(QStringLiteral("message"))[QStringLiteral("formatted")].toString(),
              QStringLiteral("Diagnostic report (manual)"));
    EXPECT_EQ(event.value(QStringLiteral("user"))[QStringLiteral("id")].toString(),
              QStringLiteral("uid-1"));
    EXPECT_EQ(event.value(QStringLiteral("user"))[QStringLiteral("email")].toString(),
              QStringLiteral("a@example.org"));
    const QJsonArray crumbs =
        event.value(QStringLiteral("breadcrumbs"))[QStringLiteral("values")].toArray();
    ASSERT_EQ(crumbs.size(), 1);
    EXPECT_EQ(crumbs.at(0)[QStringLiteral("message")].toString(),
              QStringLiteral("Save: row appended"));
    EXPECT_EQ(crumbs.at(0)[QStringLiteral("category")].toString(),
              QStringLiteral("diagnostic_log"));
    const fakes::EnvelopeItem *attachment = first.attachment(QStringLiteral("diagnostic_log.txt"));
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->payload, QByteArray("log\nlines\n"));
    EXPECT_EQ(attachment->header.value(QStringLiteral("content_type")).toString(),
              QStringLiteral("text/plain"));

    EXPECT_FALSE(envelopes.at(1).attachment(QStringLiteral("diagnostic_log.txt")));
}

TEST(CrashReporter, BreadcrumbRingKeepsTheNewest)
{
    CrashReporter client;
    crashreport::Options options;
    options.maxBreadcrumbs = 3;
    client.start(options);
    // Messages 0 to 4 go into a ring of three: 0 and 1 are pushed out and 2, 3, 4 remain, oldest
    // first. No DSN is needed for this.
    for (int i = 0; i < 5; ++i) {
        crashreport::Breadcrumb b;
        b.message = QString::number(i);
        client.addBreadcrumb(b);
    }
    const QList<crashreport::Breadcrumb> kept = client.scope().breadcrumbs();
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept.first().message, QStringLiteral("2"));
    EXPECT_EQ(kept.last().message, QStringLiteral("4"));
}

TEST(CrashReporter, ExceptionIsSentWithItsStackOldestFrameFirst)
{
    FakeCrashReportServer server;
    ASSERT_TRUE(server.listen());
    CrashReporter client;
    crashreport::Options options;
    options.dsn = server.dsn();
    client.start(options);
    crashreport::ExceptionInfo info{QStringLiteral("StateError"),
                                    QStringLiteral("Test error from Diagnostics screen"),
                                    crashreport::StackTrace::current()};
    // The last check reads the first frame of this stack, so an empty one has to stop the test
    // here.
    ASSERT_FALSE(info.stack.isEmpty());
    client.captureException(info);
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    EXPECT_TRUE(runTask(client.flush(std::chrono::seconds(10)))); // the upload has its answer
    const QJsonObject value = server.envelopes()
                                  .at(0)
                                  .event()
                                  .value(QStringLiteral("exception"))[QStringLiteral("values")][0]
                                  .toObject();
    EXPECT_EQ(value.value(QStringLiteral("value")).toString(),
              QStringLiteral("Test error from Diagnostics screen"));
    const QJsonArray frames =
        value[QStringLiteral("stacktrace")][QStringLiteral("frames")].toArray();
    ASSERT_EQ(frames.size(), info.stack.frames().size());
    // The captured stack has the newest frame first and the envelope has it last, so the event's
    // last frame is compared with the stack's first. Addresses travel as hexadecimal text: 4096
    // would be 0x1000.
    EXPECT_EQ(frames.last()[QStringLiteral("instruction_addr")].toString(),
              QStringLiteral("0x%1").arg(info.stack.frames().first().instructionAddress, 0, 16));
}

TEST(CrashReporter, TooManyRequestsPausesSending)
{
    FakeCrashReportServer server;
    ASSERT_TRUE(server.listen());
    server.setReply(429, "120");
    CrashReporter client;
    crashreport::Options options;
    options.dsn = server.dsn();
    client.start(options);
    EXPECT_FALSE(client.captureMessage(QStringLiteral("one")).isEmpty());
    // The client has to have read the 429 before the next message, or it could not know about the
    // pause yet. Flush reports that nothing is pending, not that the event was accepted, so it is
    // true even here.
    ASSERT_TRUE(runTask(client.flush(std::chrono::seconds(5))));
    // During the pause an event is dropped, not queued: the id is empty and the request count
    // stays at one.
    EXPECT_TRUE(client.captureMessage(QStringLiteral("two")).isEmpty());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(CrashReporter, SendingCompletesWithTheServicesAnswer)
{
    // A port nobody listens on: taken, then given back.
    QString unreachableDsn;
    {
        FakeCrashReportServer closed;
        ASSERT_TRUE(closed.listen());
        // Only the text of the address outlives this block. The server is destroyed at its end,
        // which frees the port before the cases run.
        unreachableDsn = closed.dsn();
    }
    struct Case
    {
        const char *name;
        int status; // 0: no server
        bool accepted;
    };
    const Case cases[] = {
        {"accepted", 200, true},
        {"refused", 500, false},
        {"rejected envelope", 400, false},
        {"asked to wait", 429, false},
        {"nobody listening", 0, false},
    };
    for (const Case &c : cases) {
        FakeCrashReportServer server;
        ASSERT_TRUE(server.listen());
        if (c.status)
            server.setReply(c.status);
        CrashReporter client;
        crashreport::Options options;
        // For status 0 the case's own server still listens but is not addressed, so its request
        // count has to stay 0.
        options.dsn = c.status ? server.dsn() : unreachableDsn;
        client.start(options);
        EXPECT_EQ(runTask(client.sendMessage(QStringLiteral("report"))), c.accepted) << c.name;
        crashreport::ExceptionInfo error;
        error.type = QStringLiteral("Exception");
        error.value = QStringLiteral("test");
        // After a 429 the client sends nothing more for a while, which is no success either.
        EXPECT_EQ(runTask(client.sendException(error)), c.accepted) << c.name;
        // A refusal with 500 or 400 does not stop the second upload, so those cases and 200 reach
        // 2 requests. After 429 the second is held back, which leaves 1.
        EXPECT_EQ(server.requests().size(), c.status == 0 ? 0 : c.status == 429 ? 1 : 2) << c.name;
    }

    CrashReporter disabled;
    disabled.start(crashreport::Options{});
    // Without a DSN the answer is false, as nothing was delivered, although flush on such a client
    // succeeds.
    EXPECT_FALSE(runTask(disabled.sendMessage(QStringLiteral("report"))));
}

TEST(CrashReporter, InitRunsTheAppRunnerAndCapturesNothingOfItsErrors)
{
    FakeCrashReportServer server;
    ASSERT_TRUE(server.listen());
    CrashReporter client;
    crashreport::Options options;
    options.dsn = server.dsn();
    bool ran = false;
    // The co_return is never reached, but it makes the lambda a coroutine. The exception is then
    // kept in the task and comes out where the task is awaited, not at the call.
    std::function<QCoro::Task<void>()> runner = [&ran]() -> QCoro::Task<void> {
        ran = true;
        throw std::runtime_error("runner failed");
        co_return;
    };
    // The runner's exception passes through init to the caller unchanged, and the client stays
    // enabled afterwards.
    EXPECT_THROW(runTask(client.init(options, runner)), std::runtime_error);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(client.isEnabled());
    // Flushing first gives a wrongly captured event time to reach the server, so the empty list
    // below means something.
    EXPECT_TRUE(runTask(client.flush(std::chrono::seconds(1))));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(NavigationBreadcrumbs, RouteChangesBecomeNavigationBreadcrumbs)
{
    CrashReporter client;
    // Started without a DSN: breadcrumbs are kept in the scope even when nothing can be sent.
    client.start(crashreport::Options{});
    crashreport::NavigationBreadcrumbs observer(client);
    // The two calls take their routes in opposite senses. A push names the new route first, so
    // this goes from /splash to /home; a pop names the route being left first, so the next goes
    // from /settings to /home.
    observer.didPush(QStringLiteral("/home"), QStringLiteral("/splash"));
    observer.didPop(QStringLiteral("/settings"), QStringLiteral("/home"));
    const QList<crashreport::Breadcrumb> crumbs = client.scope().breadcrumbs();
    ASSERT_EQ(crumbs.size(), 2);
    EXPECT_EQ(crumbs[0].type, QStringLiteral("navigation"));
    EXPECT_EQ(crumbs[0].category, QStringLiteral("navigation"));
    EXPECT_EQ(crumbs[0].data.value(QStringLiteral("state")).toString(), QStringLiteral("didPush"));
    EXPECT_EQ(crumbs[0].data.value(QStringLiteral("from")).toString(), QStringLiteral("/splash"));
    EXPECT_EQ(crumbs[0].data.value(QStringLiteral("to")).toString(), QStringLiteral("/home"));
    EXPECT_EQ(crumbs[1].data.value(QStringLiteral("from")).toString(), QStringLiteral("/settings"));
    EXPECT_EQ(crumbs[1].data.value(QStringLiteral("to")).toString(), QStringLiteral("/home"));
}

} // namespace
