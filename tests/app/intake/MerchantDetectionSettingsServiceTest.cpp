// The merchant detection settings tab over the live spreadsheet gateway against the fake Google
// server, and the provider over the workspace.

#include "intake/assistant/MerchantDetectionProviders.h"
#include "intake/assistant/MerchantDetectionSettingsService.h"

#include "QtPrinters.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <shell/AppProviders.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/WorkspaceProviders.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace intake;
using fakegoogle::FakeCell;
using testsupport::runTask;

namespace {

const QString kTab = QStringLiteral("MerchantDetectionSettings");

// Runs the service through the real gateway and HTTP transport against a local fake server, and
// looks at the cells directly on that server. What a test sees is therefore what was stored,
// independent of the service's own reading.
class MerchantDetectionOverServer : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse: the gateway needs the server's
    // address and the service needs the gateway, so the server has to come first.
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<workspace::RestSpreadsheetGateway> sheets =
        std::make_shared<workspace::RestSpreadsheetGateway>(
            std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)),
            server.rootUrl());
    MerchantDetectionSettingsService service{sheets};
    // The spreadsheet starts without the settings tab, so each test begins with that tab missing.
    QString refs = server.sheets().addSpreadsheet(QStringLiteral("Reference Lists"),
                                                  {QStringLiteral("MerchantList")});

    // Any request the fake server objected to fails the test here, even when the results were
    // right.
    void TearDown() override { EXPECT_THAT(server.violations(), ::testing::IsEmpty()); }

    QString cell(int row, int column) { return server.sheets().cell(refs, kTab, row, column).text; }
    // Rows and columns count from 1, as in cell, while setCell counts from 0. The text is parsed
    // as if a user had entered it, so the cell need not end up as plain text. The tab must already
    // exist, because the sheet is dereferenced without a check.
    void type(int row, int column, const QString &typed)
    {
        server.sheets().sheet(refs, kTab)->setCell(row - 1, column - 1,
                                                   fakegoogle::parseUserEntered(typed));
    }
};

TEST_F(MerchantDetectionOverServer, AMissingTabIsCreatedWithItsLayoutAndTheDefaults)
{
    // load creates the missing tab itself; no ensureTab call is needed before it.
    EXPECT_EQ(runTask(service.load(refs)), defaultMerchantDetectionSettings());
    ASSERT_TRUE(server.sheets().sheet(refs, kTab));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Stopword"));
    EXPECT_TRUE(server.sheets().cell(refs, kTab, 1, 2).isEmpty());
    EXPECT_EQ(cell(1, 3), QStringLiteral("Setting"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("Value"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("TOTAL"));
    // The 23 default words fill rows 2 to 24 below the header, so row 25 is the first without one.
    EXPECT_EQ(cell(24, 1), QStringLiteral("APPROVED"));
    EXPECT_TRUE(server.sheets().cell(refs, kTab, 25, 1).isEmpty());
    EXPECT_EQ(cell(2, 3), QStringLiteral("Require whole merchant name match"));
    EXPECT_EQ(cell(2, 4), QStringLiteral("false"));
    EXPECT_EQ(cell(3, 3), QStringLiteral("Minimum word length"));
    EXPECT_EQ(cell(3, 4), QStringLiteral("2"));

    // A second load reads the tab as it is and writes nothing.
    server.clearRequests();
    EXPECT_EQ(runTask(service.load(refs)), defaultMerchantDetectionSettings());
    for (const auto &request : server.requests())
        EXPECT_EQ(request.method, QByteArray("GET")) << request.path.toStdString();
}

TEST_F(MerchantDetectionOverServer, SavedSettingsReadBackAndAreCutToFiftyWords)
{
    MerchantDetectionSettings saved;
    for (int i = 0; i < 60; ++i)
        saved.stopWords.append(QStringLiteral("WORD%1").arg(i));
    saved.stopWords[0] = QStringLiteral("TRUE"); // would be a truth value if typed
    saved.requireWholeMatch = true;
    saved.minimumWordLength = 4;
    runTask(service.ensureTab(refs));
    runTask(service.writeTab(refs, saved));

    MerchantDetectionSettings expected = saved;
    // Only the first 50 of the 60 words are kept. They take rows 2 to 51, which is why row 52 is
    // checked to be empty below.
    expected.stopWords = saved.stopWords.mid(0, merchantDetectionTab::maxStopWords);
    EXPECT_EQ(runTask(service.load(refs)), expected);
    // The word TRUE has to be stored as text; entered as a user would type it, it would become a
    // truth value.
    EXPECT_EQ(server.sheets().cell(refs, kTab, 2, 1).kind, FakeCell::Kind::Text);
    EXPECT_TRUE(server.sheets().cell(refs, kTab, 52, 1).isEmpty());
}

TEST_F(MerchantDetectionOverServer, WhatTheUserTypedInTheTabIsRead)
{
    // The tab starts with the defaults, and each case overwrites the same three cells, so nothing
    // carries over from the case before. A blank first word is skipped and SUBTOTAL moves to the
    // front; "three" gives the default length of 2; "yes" does not count as true.
    runTask(service.ensureTab(refs));
    struct Case
    {
        QString word, wholeMatch, length;
        QStringList firstWords;
        bool requireWholeMatch;
        int minimumWordLength;
    };
    const QList<Case> cases{
        {QStringLiteral("total"), QStringLiteral("TRUE"), QStringLiteral("3"),
         {QStringLiteral("TOTAL"), QStringLiteral("SUBTOTAL")}, true, 3},
        {QStringLiteral("   "), QStringLiteral("True"), QStringLiteral("three"),
         {QStringLiteral("SUBTOTAL")}, true, 2},
        {QStringLiteral("cash"), QStringLiteral("yes"), QStringLiteral("5"),
         {QStringLiteral("CASH"), QStringLiteral("SUBTOTAL")}, false, 5},
    };
    for (const Case &c : cases) {
        type(2, 1, c.word);
        type(2, 4, c.wholeMatch);
        type(3, 4, c.length);
        const MerchantDetectionSettings read = runTask(service.load(refs));
        EXPECT_EQ(read.stopWords.mid(0, c.firstWords.size()), c.firstWords) << c.word.toStdString();
        EXPECT_EQ(read.requireWholeMatch, c.requireWholeMatch) << c.wholeMatch.toStdString();
        EXPECT_EQ(read.minimumWordLength, c.minimumWordLength) << c.length.toStdString();
    }
}

// The provider: the defaults without a workspace and nothing read; otherwise the workspace's
// Reference Lists tab.
TEST_F(MerchantDetectionOverServer, TheProviderFollowsTheWorkspace)
{
    workspace::AppWorkspace loaded;
    loaded.referenceListsSpreadsheetId = refs;
    // The overridden workspace provider reads this variable by reference each time it runs. It
    // starts empty, which stands for no workspace.
    std::optional<workspace::AppWorkspace> current;
    std::vector<state::Override> overrides;
    // The cast to the interface type is needed because the fixture holds the concrete gateway, and
    // the provider is overridden with a pointer to the interface.
    overrides.push_back(workspace::spreadsheetGatewayProvider.overrideWithValue(
        std::shared_ptr<workspace::SpreadsheetGateway>(sheets)));
    overrides.push_back(workspace::workspaceProvider.overrideWith(
        [&current](state::Ref) -> QCoro::Task<std::optional<workspace::AppWorkspace>> {
            co_return current;
        }));
    state::ProviderContainer container(state::ContainerOptions{}, std::move(overrides));

    EXPECT_EQ(runTask(state::future(container, merchantDetectionSettingsProvider)),
              defaultMerchantDetectionSettings());
    // Without a workspace the defaults must come from the code alone, with no request to the
    // server.
    EXPECT_TRUE(server.requests().isEmpty());

    current = loaded;
    // Assigning the variable does not notify the container, so the workspace provider is
    // invalidated to make it run again.
    container.invalidate(workspace::workspaceProvider);
    runTask(service.ensureTab(refs));
    MerchantDetectionSettings saved{{QStringLiteral("RECEIPT")}, true, 3};
    runTask(container.read(merchantDetectionSettingsServiceProvider)->writeTab(refs, saved));
    // The tab was changed behind the provider's back; invalidating it makes the next read load the
    // tab and not reuse an earlier value.
    container.invalidate(merchantDetectionSettingsProvider);
    EXPECT_EQ(runTask(state::future(container, merchantDetectionSettingsProvider)), saved);
}

} // namespace
