// The API client's own rules: ids, query strings, multipart bodies, error messages, and the
// checker that holds requests against the published API descriptions.
#include <errors/Errors.h>
#include <fakegoogle/DiscoveryChecker.h>
#include <fakegoogle/FakeGoogleServer.h>
#include <googleapis/DriveClient.h>
#include <googleapis/Ids.h>
#include <googleapis/Multipart.h>
#include <googleapis/SheetsClient.h>
#include <http/SocketHttpTransport.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace googleapis;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(DriveQueryTextTest, EscapesBackslashBeforeQuote)
{
    // The result carries its own surrounding quotes, so Bob's becomes 'Bob\'s' and can be put into
    // a query as it stands.
    EXPECT_EQ(driveQueryString(QStringLiteral("Bob's")), QStringLiteral("'Bob\\'s'"));
    // Escaping the quote first would turn "\'" into "\\'" and end the string early.
    EXPECT_EQ(driveQueryString(QStringLiteral("a\\' or name != 'x")),
              QStringLiteral("'a\\\\\\' or name != \\'x'"));
}

TEST(DriveIdTest, AcceptsOnlyTheIdAlphabet)
{
    // The allowed characters seen here are ASCII letters, digits, underscore and hyphen; "root"
    // needs no special case because it is made of them.
    EXPECT_TRUE(isValidId(QStringLiteral("1AbC_d-9")));
    EXPECT_TRUE(isValidId(QStringLiteral("root")));
    // The empty id is refused as well. "é" shows that a letter outside ASCII is not enough, and
    // "a%27" that a quote does not get through in percent-encoded form.
    for (const char *bad : {"", "a'b", "a b", "a/b", "x' in parents or '1", "é", "a%27"})
        EXPECT_FALSE(isValidId(QString::fromUtf8(bad))) << bad;
    // checkedId applies the same rule but throws, so a caller cannot go on with a bad id by
    // forgetting to look at a result.
    EXPECT_THROW(checkedId(QStringLiteral("a'b")), InvalidIdError);
}

TEST(MultipartTest, BoundaryNeverOccursInTheMedia)
{
    // The media begins and ends with text shaped like a multipart delimiter, which a reader could
    // take for the end of the part if the boundary matched it.
    const QByteArray media = "--part_ lots of text\r\n--";
    QJsonObject metadata;
    metadata.insert(QStringLiteral("name"), QStringLiteral("r.pdf"));
    const MultipartBody body = buildMultipartRelated(metadata, media, "application/pdf");
    // 9 is the length of "boundary=". Everything after it is taken, so the boundary has to be the
    // last parameter of the content type and stand there without quotes.
    const QByteArray boundary = body.contentType.mid(body.contentType.indexOf("boundary=") + 9);
    EXPECT_FALSE(media.contains(boundary));
    // The media must follow the blank line that ends its part's headers, byte for byte. The line
    // break after it belongs to the closing delimiter, not to the media.
    EXPECT_TRUE(body.body.contains("\r\n\r\n" + media + "\r\n--" + boundary + "--"));
    EXPECT_TRUE(body.body.contains("{\"name\":\"r.pdf\"}"));
}

class CheckerTest : public ::testing::Test
{
protected:
    // Both descriptions are loaded into one checker, so a Drive path and a Sheets path are each
    // looked up among the methods of both services.
    fakegoogle::DiscoveryChecker checker{
        {testsupport::apiDescriptionsDir() + QStringLiteral("/drive-v3.json"),
         testsupport::apiDescriptionsDir() + QStringLiteral("/sheets-v4.json")}};

    // Paths are written without a leading slash and stay percent-encoded, as in
    // values/%27T%27%21A1:append. Query and body default to empty for requests that have none.
    static fakegoogle::FakeRequest request(const char *method, const char *path,
                                           QList<QPair<QString, QString>> query = {},
                                           QByteArray body = {})
    {
        fakegoogle::FakeRequest r;
        r.method = method;
        r.path = QString::fromLatin1(path);
        r.query = std::move(query);
        r.body = std::move(body);
        return r;
    }
};

TEST_F(CheckerTest, AcceptsDeclaredRequests)
{
    // check returns a list of problems, so an empty list means that the request is accepted.
    EXPECT_THAT(checker.check(request("GET", "drive/v3/files",
                                      {{"q", "trashed = false"}, {"pageSize", "10"},
                                       {"fields", "files(id)"}, {"spaces", "drive"}})),
                IsEmpty());
    // The range 'T'!A1 is encoded in the path while ":append" is not: the lookup has to tell the
    // method's suffix from the value in front of it.
    EXPECT_EQ(checker.methodIdOf(request("POST", "v4/spreadsheets/abc/values/%27T%27%21A1:append")),
              QStringLiteral("sheets.spreadsheets.values.append"));
    EXPECT_THAT(checker.check(request(
                    "POST", "v4/spreadsheets/abc:batchUpdate", {},
                    R"({"requests":[{"addSheet":{"properties":{"title":"T"}}}]})")),
                IsEmpty());
}

TEST_F(CheckerTest, ReportsWhatTheDescriptionsDoNotDeclare)
{
    // problem is a piece of the expected text, not the whole message.
    struct Case
    {
        fakegoogle::FakeRequest request;
        const char *problem;
    };
    // Near misses matter most here: "pagesize" differs from the declared pageSize only in case,
    // and the sheetId "7" is a string where the number 7 would pass. For a fault inside a body the
    // message gives the full path to the field, with its array index.
    const QList<Case> cases = {
        {request("GET", "drive/v3/filez"), "no such method"},
        {request("GET", "drive/v3/files", {{"pagesize", "10"}}), "does not declare the parameter"},
        {request("PUT", "v4/spreadsheets/a/values/A1", {{"valueInputOption", "TYPED"}},
                 R"({"values":[["x"]]})"),
         "not an allowed value"},
        {request("POST", "v4/spreadsheets/a:batchUpdate", {},
                 R"({"requests":[{"addSheet":{"properties":{"name":"T"}}}]})"),
         "requests[0].addSheet.properties.name: no such field"},
        {request("POST", "v4/spreadsheets/a:batchUpdate", {},
                 R"({"requests":[{"deleteSheet":{"sheetId":"7"}}]})"),
         "expected integer"},
        {request("GET", "drive/v3/files/abc/export"), "required parameter mimeType missing"},
        {request("GET", "drive/v3/files/abc", {}, R"({"name":"x"})"), "takes no body"},
    };
    // The problems are joined into one text, so a case passes when its piece occurs in any of
    // them.
    for (const Case &c : cases)
        EXPECT_THAT(checker.check(c.request).join(QLatin1Char('\n')).toStdString(),
                    HasSubstr(c.problem))
            << c.request.path.toStdString();
}

TEST(ApiClientTest, ErrorStatusBecomesApiErrorWithTheServiceMessage)
{
    fakegoogle::FakeGoogleServer server;
    auto transport = std::make_shared<http::SocketHttpTransport>();
    DriveClient drive(transport, server.rootUrl());
    try {
        testsupport::runTask(drive.getFile(QStringLiteral("missing1"), QStringLiteral("name"), true));
        // FAIL returns from the test at once, so the check on violations below is reached only
        // after an error was caught.
        FAIL() << "expected an ApiError";
    } catch (const errors::ApiError &error) {
        EXPECT_EQ(error.status(), 404);
        // The text is the service's own sentence, with the requested id in it, not a general
        // phrase for status 404.
        EXPECT_EQ(error.message(), QStringLiteral("File not found: missing1."));
    }
    EXPECT_THAT(server.violations(), IsEmpty());
}

TEST(ApiClientTest, DroppedConnectionIsATransportErrorAndSlownessATimeout)
{
    fakegoogle::FakeGoogleServer server;
    // The limit of 200 ms is kept short so that the slow reply below, held back for 2000 ms, runs
    // into it quickly.
    auto transport = std::make_shared<http::SocketHttpTransport>(std::chrono::milliseconds(200));
    SheetsClient sheets(transport, server.rootUrl());
    const QString id = server.sheets().addSpreadsheet(QStringLiteral("S"), {});

    fakegoogle::Fault drop;
    drop.dropBeforeReply = true;
    server.addFault(drop);
    EXPECT_THROW(testsupport::runTask(sheets.getSpreadsheet(id, QString())), errors::TransportError);
    // One request on the server's list means that the client did not send the read again after the
    // drop.
    EXPECT_EQ(server.requests().size(), 1);
    // Without this the drop would still be in force, and the next call could fail for that reason
    // instead of the delay.
    server.clearFaults();

    fakegoogle::Fault slow;
    slow.latency = std::chrono::milliseconds(2000);
    server.addFault(slow);
    EXPECT_THROW(testsupport::runTask(sheets.getSpreadsheet(id, QString())), errors::TimeoutError);
}
