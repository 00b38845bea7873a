// The app-open record against the loopback function server, through the real sign-in.

#include "AuthFixture.h"

#include <home/screen/UpdateNotice.h>
#include <shell/BuildConfig.h>
#include <testsupport/RunTask.h>

using Json = nlohmann::ordered_json;

namespace authtest {
namespace {

class AppOpen : public AuthFixture
{
protected:
    std::shared_ptr<shell::auth::CloudFunctionClient> client =
        std::make_shared<shell::auth::CloudFunctionClient>(cloud.get(), functions.endpoint());
};

TEST_F(AppOpen, RecordsTheVersionAndTheWholeCommitAndIgnoresFailures)
{
    auto service = makeService();
    signInFully(*service);
    functions.setFunction(QStringLiteral("recordWindowsAppOpen"), [](const Json &) {
        return fakes::FakeResponse::json(200, R"({})");
    });
    testsupport::runTask(home::recordAppOpen(client));
    EXPECT_EQ(functions.lastEnvelope["data"]["appVersion"], "1.0.0+2");
    const std::string commit = functions.lastEnvelope["data"]["buildCommit"];
    EXPECT_EQ(commit, shell::buildconfig::kBuildCommit);
    // A build from git carries the full id: a shortened one would never equal the published one.
    if (commit != "unknown") {
        EXPECT_EQ(commit.size(), 40u);
    }

    functions.setFunction(QStringLiteral("recordWindowsAppOpen"), [](const Json &) {
        return fakes::FakeResponse::json(500, R"({"error":{"message":"down"}})");
    });
    EXPECT_NO_THROW(testsupport::runTask(home::recordAppOpen(client)));
    // Signed out: nothing is sent and nothing fails.
    testsupport::runTask(service->signOut());
    const auto sent = functions.http().requests().size();
    EXPECT_NO_THROW(testsupport::runTask(home::recordAppOpen(client)));
    EXPECT_EQ(functions.http().requests().size(), sent);
}

} // namespace
} // namespace authtest
