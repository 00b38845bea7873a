// The whole program from a fresh start with the workspace loaded by the real workspace service
// and settings providers, over Drive and Sheets gateways pointed at the fake Google server. Only
// the account's records (its active workspace, this device's used folders) are kept in memory.

#include "AppTestSupport.h"
#include "MemoryActiveWorkspaceStore.h"

#include <approot/screens/WorkspaceErrorScreen.h>
#include <fakegoogle/FakeGoogleServer.h>
#include <home/HomeStats.h>
#include <http/SocketHttpTransport.h>
#include <invoicing/InvoiceListProvider.h>
#include <onboarding/OnboardingScreen.h>
#include <workspace/picker/ProjectFolderPicker.h>
#include <shell/AppProviders.h>
#include <shell/RegionConfigProvider.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/WorkspaceService.h>
#include <workspace/demo/DemoUsedWorkspaceFolders.h>
#include <workspace/settings/DrivePropertyStore.h>

#include <gmock/gmock.h>

#include <QLabel>

using namespace apptest;
using testsupport::runTask;

namespace {

shell::RegionConfig bakeryConfig()
{
    shell::RegionConfig config;
    config.businessName = QStringLiteral("Corner Bakery");
    config.financialYearStartMonth = 7;
    config.taxName = QStringLiteral("GST");
    config.defaultTaxRatePercent = 10;
    return config;
}

class LiveWorkspaceFlow : public AppFixture
{
protected:
    LiveWorkspaceFlow()
    {
        live = LiveWorkspace{gateways(), active, std::make_shared<workspace::DemoUsedWorkspaceFolders>()};
    }

    void TearDown() override { EXPECT_THAT(server.violations(), ::testing::IsEmpty()); }

    workspace::GatewayPair gateways()
    {
        workspace::GatewayPair pair;
        pair.drive = std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());
        pair.spreadsheets =
            std::make_shared<workspace::RestSpreadsheetGateway>(transport, server.rootUrl());
        pair.properties =
            std::make_shared<workspace::DrivePropertyStore>(transport, server.rootUrl());
        return pair;
    }

    // A project made the way onboarding makes one, in a folder of the user's Drive, with its
    // settings written; nothing records it for the account.
    workspace::AppWorkspace projectInDrive()
    {
        const QString root =
            server.drive().addFolder(QStringLiteral("Bakery Books"), server.drive().rootFolderId());
        workspace::WorkspaceService setUp(gateways(), active,
                                          std::make_shared<workspace::DemoUsedWorkspaceFolders>());
        return runTask(setUp.setUpWorkspace(root, {}, {}, bakeryConfig()));
    }

    // Home starts its counts, the invoice list and the reference lists loading when it opens.
    // A test that ends on home waits for them, so no request is left open when the app goes.
    bool homeLoadsSettle()
    {
        return testsupport::waitUntil([&] {
            auto settled = [&](const auto &provider) {
                return !container().read(provider).isLoading();
            };
            return settled(home::homeRemainingCountProvider) &&
                   settled(home::homeProcessedCountProvider) &&
                   settled(home::homeDeletedCountProvider) &&
                   settled(invoicing::invoiceListProvider) &&
                   settled(workspace::referenceListsProvider);
        });
    }

    void startAndSignIn()
    {
        startApp();
        ASSERT_TRUE(waitForLocation("/sign-in")) << qPrintable(location());
        signInThroughTheBrowser();
    }

    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    std::shared_ptr<MemoryActiveWorkspaceStore> active =
        std::make_shared<MemoryActiveWorkspaceStore>();
};

} // namespace

TEST_F(LiveWorkspaceFlow, AnEmptyDriveLeadsToOnboarding)
{
    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/onboarding")) << qPrintable(location());
    EXPECT_EQ(currentPage()->objectName(), "onboardingScreen");
    // The Drive was searched for a project, and nothing was made or recorded.
    EXPECT_GE(server.countOf(QStringLiteral("drive.files.list")), 1);
    EXPECT_EQ(server.countOf(QStringLiteral("drive.files.create")), 0);
    EXPECT_TRUE(active->records.isEmpty());
}

TEST_F(LiveWorkspaceFlow, OnboardingOffersTheDemoThenTakesAFolderAndMovesOn)
{
    const QString folder =
        server.drive().addFolder(QStringLiteral("Shop Books"), server.drive().rootFolderId());
    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/onboarding")) << qPrintable(location());
    auto *wizard = qobject_cast<onboarding::OnboardingScreen *>(currentPage());
    ASSERT_TRUE(wizard);
    const std::shared_ptr<onboarding::OnboardingState> state = wizard->state();
    EXPECT_EQ(state->mode, onboarding::OnboardingMode::asking);
    ASSERT_TRUE(clickWhenShown(pushButtonNamed(wizard, "demoSkip")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return wizard->title() != nullptr; }));
    EXPECT_EQ(wizard->title()->text(), "Choose your Drive folder");
    auto *picker = wizard->findChild<workspace::ProjectFolderPicker *>();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->switchMode());
    runTask(picker->choose(workspace::PickedFolder{folder, QStringLiteral("Shop Books")}));
    ASSERT_TRUE(state->chosenFolder);
    ASSERT_TRUE(testsupport::waitUntil([&] { return wizard->nextButton()->isEnabled(); }));
    ASSERT_TRUE(clickWhenShown(wizard->nextButton()));
    EXPECT_EQ(wizard->title()->text(), "Currency & date format");
    EXPECT_EQ(location(), "/onboarding");
    // Nothing is written before Finish.
    EXPECT_EQ(server.countOf(QStringLiteral("drive.files.create")), 0);
}

TEST_F(LiveWorkspaceFlow, AProjectInDriveIsFoundRecordedAndOpensHome)
{
    const workspace::AppWorkspace project = projectInDrive();
    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/")) << qPrintable(location());
    EXPECT_EQ(currentPage()->objectName(), "homeScreen");

    const auto loaded = container().read(workspace::workspaceProvider);
    ASSERT_TRUE(loaded.hasValue() && loaded.value());
    EXPECT_EQ(loaded.value()->rootFolderId, project.rootFolderId);
    EXPECT_EQ(loaded.value()->spreadsheetId, project.spreadsheetId);
    EXPECT_EQ(container().read(shell::regionConfigProvider).value(), bakeryConfig());
    // Found by its marker on this first sign-in, and recorded as the account's workspace.
    EXPECT_EQ(active->records.value(identity.uid), project.rootFolderId);
    EXPECT_TRUE(homeLoadsSettle());
}

TEST_F(LiveWorkspaceFlow, ARecordedFolderDeletedFromDriveOffersANewProject)
{
    const workspace::AppWorkspace project = projectInDrive();
    active->records.insert(identity.uid, project.rootFolderId);
    server.drive().remove(project.rootFolderId);

    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/workspace-error")) << qPrintable(location());
    auto *page = qobject_cast<shell::WorkspaceErrorScreen *>(currentPage());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isFolderMissing());
    QPushButton *newProject = pushButtonNamed(page, "setUpNewProject");
    ASSERT_TRUE(newProject);
    EXPECT_EQ(newProject->text(), "Set Up New Project Instead");

    ASSERT_TRUE(clickWhenShown(newProject));
    ASSERT_TRUE(answerDialog(m_scope.get(), "Set Up New Project"));
    ASSERT_TRUE(waitForLocation("/onboarding")) << qPrintable(location());
    // The stale record is gone, so the next start looks afresh instead of failing again.
    EXPECT_FALSE(active->records.contains(identity.uid));
    // Nothing was made in place of the deleted folder.
    EXPECT_FALSE(server.drive().file(project.rootFolderId));
}
