/*
 * Checks calls to cloud functions from the signed-in user through to the parsed reply. Most tests
 * sign in first, since the client takes its ID token from the shared cloud facade, then set named
 * functions on the fake server and compare envelope, headers and result. A reply without a result
 * gives an empty optional; failures arrive as exceptions whose kind depends on what went wrong.
 */
#include "AuthFixture.h"

#include <shell/auth/AuthErrors.h>
#include <shell/auth/CloudFunctionClient.h>

#include <testsupport/RunTask.h>

using namespace shell::auth;
using testsupport::runTask;
using Json = nlohmann::ordered_json;

namespace authtest {
namespace {

class CloudFunctions : public AuthFixture
{
protected:
    // The base fixture is built first, so the cloud facade and the functions server exist when
    // this initialiser uses them. The client gets a plain pointer to the facade, which the fixture
    // owns.
    CloudFunctionClient client{cloud.get(), functions.endpoint()};
};

TEST_F(CloudFunctions, WithoutACloudUserNothingIsSent)
{
    try {
        runTask(client.call(QStringLiteral("getInboundReceiptAddress")));
        FAIL() << "called without a user";
    } catch (const NotSignedInError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Not signed in."));
        EXPECT_STREQ(e.what(), "Bad state: Not signed in.");
    }
    // The missing user must be noticed before any traffic, so the server has seen no request at
    // all.
    EXPECT_TRUE(functions.http().requests().isEmpty());
}

TEST_F(CloudFunctions, ACallWithATimeoutEndsWhenTheAnswerStallsInItsHeadersOrItsBody)
{
    auto service = makeService();
    signInFully(*service);
    functions.setFunction(QStringLiteral("runCloudVisionOcr"), [](const Json &) {
        return fakes::FakeResponse::json(200, R"({"result":{}})");
    });
    // First the headers are held back, then the body. Either stall of 5000 ms is far beyond the
    // 200 ms limit, so the limit has to cover the whole answer.
    for (const bool inBody : {false, true}) {
        // Removes the previous round's stall, so that each round tests one kind alone.
        functions.http().clearFaults();
        (inBody ? functions.http().faults().bodyStallMs : functions.http().faults().latencyMs) =
            5000;
        try {
            runTask(client.call(QStringLiteral("runCloudVisionOcr"), Json::object(),
                                std::chrono::milliseconds(200)));
            FAIL() << "the stalled call returned";
        } catch (const shell::TimeoutError &) {
        }
    }
    functions.http().clearFaults();
    // The result here is an empty object, which still counts as a result, so the optional is
    // filled.
    EXPECT_TRUE(runTask(client.call(QStringLiteral("runCloudVisionOcr"), Json::object(),
                                    std::chrono::milliseconds(5000))));
}

TEST_F(CloudFunctions, EnvelopeAndRepliesFollowTheCallableProtocol)
{
    auto service = makeService();
    signInFully(*service);
    functions.setFunction(QStringLiteral("getInboundReceiptAddress"), [](const Json &) {
        return fakes::FakeResponse::json(200, R"({"result":{"token":"sam-42"}})");
    });
    functions.setFunction(QStringLiteral("recordWindowsAppOpen"), [](const Json &) {
        return fakes::FakeResponse::json(200, R"({})");
    });
    // Echoes the prompt back, which shows that the payload arrived under "data".
    functions.setFunction(QStringLiteral("suggestItems"), [](const Json &data) {
        return fakes::FakeResponse::json(
            200, QByteArray::fromStdString(Json{{"result", {{"text", data["prompt"]}}}}.dump()));
    });

    const auto address = runTask(client.call(QStringLiteral("getInboundReceiptAddress")));
    ASSERT_TRUE(address);
    EXPECT_EQ((*address)["token"], "sam-42");
    // A call without a payload still sends "data" as an empty object.
    EXPECT_EQ(functions.lastEnvelope.dump(), R"({"data":{}})");
    const fakes::FakeRequest &sent = functions.http().requests().last();
    EXPECT_EQ(sent.path(), QStringLiteral("/getInboundReceiptAddress"));
    EXPECT_EQ(sent.header("Content-Type"), QByteArray("application/json"));
    // Skips the 7 characters of "Bearer " to leave the bare ID token.
    EXPECT_TRUE(identity.isValidIdToken(QString::fromUtf8(sent.header("Authorization").mid(7))));

    Json payload = {{"prompt", "coffee"}};
    const auto suggestion = runTask(client.call(QStringLiteral("suggestItems"), payload));
    EXPECT_EQ((*suggestion)["text"], "coffee");
    EXPECT_EQ(functions.lastEnvelope.dump(), R"({"data":{"prompt":"coffee"}})");

    // The reply {} has no "result" member, so the call succeeds with an empty optional.
    EXPECT_FALSE(runTask(client.call(QStringLiteral("recordWindowsAppOpen"))));
}

TEST_F(CloudFunctions, FailuresCarryTheServiceMessageOrTheWholeBody)
{
    auto service = makeService();
    signInFully(*service);
    functions.setFunction(QStringLiteral("a"), [](const Json &) {
        return fakes::FakeResponse::json(403, R"({"error":{"message":"Quota used up"}})");
    });
    functions.setFunction(QStringLiteral("b"), [](const Json &) {
        return fakes::FakeResponse::json(403, R"({"error":"forbidden"})");
    });
    // For "a" the error holds a message, which is used alone. For "b" the error is a plain string
    // with no message inside, so the whole body is quoted.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a"), QStringLiteral("Cloud Function \"a\" failed: Quota used up")},
        {QStringLiteral("b"),
         QStringLiteral("Cloud Function \"b\" failed: {\"error\":\"forbidden\"}")},
    };
    for (const auto &[name, message] : cases) {
        try {
            runTask(client.call(name));
            // A non-fatal failure, so the loop still goes on to the remaining case.
            ADD_FAILURE() << "no failure from " << name.toStdString();
        } catch (const CloudFunctionError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), message);
        }
    }

    functions.setFunction(QStringLiteral("c"), [](const Json &) {
        fakes::FakeResponse r = fakes::FakeResponse::json(502, "<html>Bad Gateway</html>");
        r.contentType = "text/html";
        return r;
    });
    // A body that is not JSON surfaces as the parser's own exception, not as a CloudFunctionError,
    // so callers see a different type for a gateway's HTML page.
    EXPECT_THROW(runTask(client.call(QStringLiteral("c"))), nlohmann::json::parse_error);
}

} // namespace
} // namespace authtest
