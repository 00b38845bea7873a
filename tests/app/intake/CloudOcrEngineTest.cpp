/*
 * Runs the OCR engine against a local fake HTTP server, checking both the request it sends and how
 * it reads the reply. The fixture chains the parts: the engine calls a function object from
 * LoopbackFunctions, which posts to the server and unwraps the JSON envelope. A test sets the
 * server's reply first, then blocks in recognise() until the engine's task has finished. Malformed
 * results and failed calls have to come out as exceptions.
 */
#include "intake/ocr/CloudOcrEngine.h"

#include "FakeFunctionServer.h"

#include <testsupport/RunTask.h>

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace intake;
using nlohmann::ordered_json;

namespace {

// The function-call envelope as the app's client speaks it: POST {"data": args} to /<name>,
// status 200 gives "result", anything else fails.
class LoopbackFunctions
{
public:
    explicit LoopbackFunctions(QUrl base) : m_base(std::move(base)) {}

    // The returned function captures this object, so it must not outlive it.
    CloudFunctionCall call()
    {
        return [this](QString name, ordered_json args) { return send(name, args); };
    }

private:
    QCoro::Task<ordered_json> send(QString name, ordered_json args)
    {
        ordered_json envelope = ordered_json::object();
        envelope["data"] = std::move(args);
        // The leading slash replaces whatever path the base has, so the name "runCloudVisionOcr"
        // gives the path "/runCloudVisionOcr".
        QNetworkRequest request(m_base.resolved(QUrl(QStringLiteral("/") + name)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const QByteArray body = QByteArray::fromStdString(envelope.dump());
        QNetworkReply *reply = m_manager.post(request, body);
        co_await reply;
        // Deletion waits for the event loop, and nothing below suspends, so the reply can still be
        // read here.
        reply->deleteLater();
        // Without an HTTP response the attribute is empty and reads as 0, so a connection failure
        // is thrown too.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray text = reply->readAll();
        if (status != 200)
            throw std::runtime_error("Cloud Function \"" + name.toStdString() +
                                     "\" failed: " + text.toStdString());
        const ordered_json parsed = ordered_json::parse(text.toStdString());
        // A missing "result" becomes JSON null, so the replies {} and {"result": null} look the
        // same to the engine.
        co_return parsed.contains("result") ? parsed["result"] : ordered_json();
    }

    QUrl m_base;
    QNetworkAccessManager m_manager;
};

struct CloudOcrFixture : ::testing::Test
{
    // Members are built in this order, each from the one before, and destroyed in reverse.
    FakeFunctionServer server;
    LoopbackFunctions functions{server.baseUrl()};
    CloudOcrEngine engine{functions.call()};

    OcrPageResult recognise(const QByteArray &image)
    {
        return testsupport::runTask(engine.recognise(image));
    }
};

} // namespace

TEST_F(CloudOcrFixture, sendsTheImageAsPaddedBase64AndReadsTheBoxes)
{
    server.respond(200, R"({"result": {"fullText": "CAFE\nTOTAL 9.50",
        "blocks": [{"text": "CAFE", "left": 1, "top": 2, "width": 3.5, "height": 4}],
        "lines": [{"text": "TOTAL 9.50", "left": 10, "top": 20, "width": 30, "height": 5}]}})");
    // FF D8 FE encodes as "/9j+" and the last two bytes as "Pz4=". The explicit length sets the
    // size at five bytes.
    const QByteArray image("\xff\xd8\xfe?>", 5); // needs "+", "/" and padding
    const OcrPageResult page = recognise(image);

    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).path, "/runCloudVisionOcr");
    const ordered_json sent = ordered_json::parse(server.requests().at(0).body.toStdString());
    EXPECT_EQ(sent, ordered_json::parse(R"({"data": {"imageBase64": "/9j+Pz4="}})"));

    EXPECT_EQ(page.fullText, "CAFE\nTOTAL 9.50");
    EXPECT_EQ(page.words, (QList<OcrTextBox>{{"CAFE", {1, 2, 3.5, 4}}}));
    EXPECT_EQ(page.lines, (QList<OcrTextBox>{{"TOTAL 9.50", {10, 20, 30, 5}}}));
}

TEST_F(CloudOcrFixture, nullsAndStrayElementsReadAsDefaults)
{
    // "blocks" is not an array, so it gives no words; the bare 1 is skipped; missing numbers
    // become 0; a null text still keeps its box.
    server.respond(200, R"({"result": {"fullText": null, "blocks": "x",
        "lines": [1, {"text": "TOTAL", "left": 10, "top": 20.5}, {"text": null}]}})");
    const OcrPageResult page = recognise("img");
    EXPECT_EQ(page.fullText, "");
    EXPECT_TRUE(page.words.isEmpty());
    EXPECT_EQ(page.lines, (QList<OcrTextBox>{{"TOTAL", {10, 20.5, 0, 0}}, {"", {0, 0, 0, 0}}}));
}

TEST_F(CloudOcrFixture, wrongShapesAndFailedCallsAreThrownForTheFallback)
{
    // Null is tolerated inside a result, but a value of the wrong type is not: "10" for a number
    // is refused, not converted.
    const char *badReplies[] = {
        R"({"result": null})",
        R"({})",
        R"({"result": [1, 2]})",
        R"({"result": "text"})",
        R"({"result": {"fullText": 5}})",
        R"({"result": {"blocks": [{"text": "A", "left": "10"}]}})",
        R"({"result": {"lines": [{"text": 7}]}})",
        R"({"result": {"lines": [{"top": true}]}})",
    };
    for (const char *reply : badReplies) {
        server.respond(200, reply);
        EXPECT_THROW(recognise("img"), CloudOcrReplyError) << reply;
    }

    server.respond(500, R"({"error": {"message": "quota"}})");
    try {
        recognise("img");
        // Reached only if nothing was thrown; FAIL records the failure and returns, so the catch
        // below does not see it.
        FAIL() << "a failed call must be thrown";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find("runCloudVisionOcr"), std::string::npos);
    }
}
