/*
 * Checks the client that puts a bearer token on each request, against a loopback server and a
 * token callback that can be told to refuse. A send asks for the token, logs the request, and then
 * either returns the response, error statuses included, or throws for time-outs and dropped
 * connections. The fixture's time-out rule fixes the bound at 150 ms and notes the body length it
 * was given. The log lines are checked as closely as the results, since they name the URL exactly
 * as sent.
 */
#include "AuthFixture.h"

#include <shell/AppProviders.h>
#include <shell/auth/AuthErrors.h>
#include <shell/auth/AuthorisedHttpClient.h>

#include <state/Container.h>

#include <testsupport/RunTask.h>

using namespace shell::auth;
using testsupport::runTask;

namespace authtest {
namespace {

// A Google API stand-in that answers every path with the status it names ("/status/404").
class AuthorisedHttp : public ::testing::Test
{
protected:
    AuthorisedHttp()
    {
        api.setHandler([](const fakes::FakeRequest &request) {
            // The prefix "/status/" is 8 characters long, so "/status/404" leaves "404" and is
            // answered with 404. Other paths get 200.
            const int status = request.path().startsWith(QStringLiteral("/status/"))
                                   ? request.path().mid(8).toInt()
                                   : 200;
            return fakes::FakeResponse::json(status, R"({"ok":true})");
        });
        // The short bound keeps the stall tests quick; the recorded lengths show which bodies the
        // client reports to the rule.
        client.setTimeoutRule([this](std::optional<qint64> length) {
            seenLengths.push_back(length);
            return std::chrono::milliseconds(150);
        });
    }

    static http::HttpRequest get(const QUrl &url)
    {
        http::HttpRequest request;
        request.url = url;
        return request;
    }

    LogCapture log;
    fakes::LoopbackHttpServer api;
    int tokenCalls = 0;
    bool signedIn = true;
    std::vector<std::optional<qint64>> seenLengths;
    AuthorisedHttpClient client{[this]() -> QCoro::Task<QString> {
        // Counted before the signed-in check, so a refused request for a token counts as well.
        ++tokenCalls;
        if (!signedIn)
            throw NotSignedInError();
        co_return QStringLiteral("ya29.token");
    }};
};

TEST_F(AuthorisedHttp, EveryRequestCarriesTheBearerTokenAndIsAnnounced)
{
    http::HttpRequest request = get(api.url(QStringLiteral("/drive/v3/files")));
    // A header the caller already set must be replaced by the fresh token, not sent beside it.
    request.setHeader("Authorization", "Bearer old");
    const http::HttpResponse response = runTask(client.send(request));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, QByteArray(R"({"ok":true})"));
    ASSERT_EQ(api.requests().size(), 1);
    EXPECT_EQ(api.requests()[0].header("Authorization"), QByteArray("Bearer ya29.token"));
    runTask(client.send(get(api.url(QStringLiteral("/drive/v3/files")))));
    EXPECT_EQ(log.count(QStringLiteral("Auth: requesting token for GET ") +
                        api.url(QStringLiteral("/drive/v3/files")).toString()),
              2);
    // One token call for each request: the client keeps no token of its own and leaves caching to
    // its source.
    EXPECT_EQ(tokenCalls, 2);
}

TEST_F(AuthorisedHttp, LoggedUrlsAreTheFullyEncodedUrlAsSent)
{
    // A range with a quoted tab title, a blank and a non-ASCII letter, and an escaped slash:
    // Qt's display form would show them decoded.
    QUrl url = api.url(QStringLiteral("/values/'Café Sales'!A2:AA"));
    url.setQuery(QStringLiteral("q=name%3D%27a%2Fb%27&x=1"), QUrl::StrictMode);
    // The forced 404 yields both lines from one request: the announcement and the error status.
    api.faults().forceStatus = 404;
    EXPECT_EQ(runTask(client.send(get(url))).status, 404);
    ASSERT_EQ(api.requests().size(), 1);
    const QByteArray onTheWire = api.requests()[0].rawTarget;
    // The expected text is built from the target the server received, so the log is compared with
    // the bytes on the wire and not with another Qt rendering.
    const QString sent =
        QStringLiteral("http://127.0.0.1:%1").arg(api.port()) + QString::fromLatin1(onTheWire);
    EXPECT_TRUE(onTheWire.contains("Caf%C3%A9%20Sales")) << onTheWire.constData();
    EXPECT_EQ(log.count(QStringLiteral("Auth: requesting token for GET ") + sent), 1)
        << qPrintable(log.lines().join(QLatin1Char('\n')));
    // The " (" after the URL pins down where it ends; a longer URL with the same start would not
    // match.
    EXPECT_EQ(log.count(QStringLiteral("HTTP 404 for GET ") + sent + QStringLiteral(" (")), 1);

    // A failed request names the same URL.
    api.clearFaults();
    api.faults().dropConnection = true;
    EXPECT_THROW(runTask(client.send(get(url))), TransportError);
    EXPECT_EQ(
        log.count(QStringLiteral("HTTP request failed for GET ") + sent + QStringLiteral(" — ")), 1)
        << qPrintable(log.lines().join(QLatin1Char('\n')));
}

TEST(AuthorisedHttpClientProvider, DisposingTheProviderClosesTheClient)
{
    // Declared outside the block so that this reference outlives the container.
    std::shared_ptr<AuthorisedHttpClient> client;
    {
        state::ProviderContainer container(
            state::ContainerOptions{},
            {shell::authServiceProvider.overrideWithValue(std::shared_ptr<AuthService>())});
        client = container.read(shell::authorisedHttpClientProvider);
        ASSERT_TRUE(client);
        EXPECT_FALSE(client->isClosed());
    }
    // Still held by someone, yet closed with its provider.
    EXPECT_TRUE(client->isClosed());
}

TEST_F(AuthorisedHttp, ErrorStatusesFromFourHundredAreLoggedAndReturned)
{
    EXPECT_EQ(runTask(client.send(get(api.url(QStringLiteral("/status/399"))))).status, 399);
    // The prefix also covers the "HTTP request failed" lines, so status 399 must leave neither
    // kind.
    EXPECT_EQ(log.count(QStringLiteral("HTTP ")), 0);
    EXPECT_EQ(runTask(client.send(get(api.url(QStringLiteral("/status/400"))))).status, 400);
    const QString prefix =
        QStringLiteral("HTTP 400 for GET ") + api.url(QStringLiteral("/status/400")).toString() +
        QStringLiteral(" (");
    ASSERT_EQ(log.count(prefix), 1);
}

TEST_F(AuthorisedHttp, HeadersThatStallTimeOutButASlowBodyDoesNot)
{
    // The delay of 600 ms comes before the headers and exceeds the 150 ms bound, so the send times
    // out.
    api.faults().latencyMs = 600;
    const QUrl url = api.url(QStringLiteral("/sheets"));
    EXPECT_THROW(runTask(client.send(get(url))), TimeoutError);
    ASSERT_EQ(log.count(QStringLiteral("HTTP request failed for GET ") + url.toString() +
                        QStringLiteral(" — ")),
              1);

    api.clearFaults();
    api.faults().bodyStallMs = 400; // well past the 150 ms bound, after the headers
    // The bound ends with the arrival of the headers, so the full body comes back despite the 400
    // ms stall.
    EXPECT_EQ(runTask(client.send(get(url))).body, QByteArray(R"({"ok":true})"));
}

TEST_F(AuthorisedHttp, DroppedConnectionsAreTransportErrors)
{
    api.faults().dropConnection = true;
    EXPECT_THROW(runTask(client.send(get(api.url(QStringLiteral("/x"))))), TransportError);
    EXPECT_EQ(log.count(QStringLiteral("HTTP request failed for GET ")), 1);
}

TEST_F(AuthorisedHttp, WithoutATokenNothingIsSent)
{
    signedIn = false;
    EXPECT_THROW(runTask(client.send(get(api.url(QStringLiteral("/x"))))), NotSignedInError);
    EXPECT_TRUE(api.requests().isEmpty());
    // A missing token is reported to the caller as such and is not logged as a failed request.
    EXPECT_EQ(log.count(QStringLiteral("HTTP request failed")), 0);
}

TEST_F(AuthorisedHttp, OnlyPlainBodiesCountTowardsTheTimeOut)
{
    http::HttpRequest upload = get(api.url(QStringLiteral("/upload")));
    upload.method = "POST";
    upload.body = QByteArray(102400, 'x');
    upload.setHeader("Content-Type", "application/octet-stream");
    runTask(client.send(upload));
    // The same request with its 102400 bytes is sent again, so the content type alone decides that
    // no length is reported.
    upload.setHeader("Content-Type", "multipart/related; boundary=b");
    runTask(client.send(upload));
    runTask(client.send(get(api.url(QStringLiteral("/x")))));
    ASSERT_EQ(seenLengths.size(), 3u);
    EXPECT_EQ(seenLengths[0], std::optional<qint64>(102400));
    EXPECT_FALSE(seenLengths[1]);
    EXPECT_FALSE(seenLengths[2]);
}

} // namespace
} // namespace authtest
