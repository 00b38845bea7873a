// The whole program from a fresh start with the workspace loaded by the real workspace service
// and settings providers, over Drive and Sheets gateways pointed at the fake Google server. Only
// the account's records (its active workspace, this device's used folders) are kept in memory.

#include "AppTestSupport.h"
#include "MemoryActiveWorkspaceStore.h"

#include <approot/screens/WorkspaceErrorScreen.h>
#include <fakegoogle/FakeGoogleServer.h>
#include <home/screen/HomeStats.h>
#include <http/SocketHttpTransport.h>
#include <invoicing/records/InvoiceListProvider.h>
#include <onboarding/OnboardingScreen.h>
#include <onboarding/ReviewStep.h>
#include <onboarding/ScrollEdgeArrows.h>
#include <onboarding/SetupAnswerSteps.h>
#include <shell/DocumentsFolder.h>
#include <shell/LocalUsedWorkspaceFolders.h>
#include <shell/widgets/PressableCard.h>
#include <shell/widgets/TwoOptionToggle.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/CashbookService.h>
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
#include <workspace/settings/DriveSettings.h>

#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace apptest;
using testsupport::runTask;

namespace {

// The settings projectInDrive writes. The test that opens such a project compares them as a whole
// with what the app read back.
shell::RegionConfig bakeryConfig()
{
    shell::RegionConfig config;
    config.businessName = QStringLiteral("Corner Bakery");
    config.financialYearStartMonth = 7;
    config.taxName = QStringLiteral("GST");
    config.defaultTaxRatePercent = 10;
    return config;
}

// Sets live, so the fixture's overrides leave the workspace and settings providers real. Tests
// prepare the state on the fake server, run the app against it and then inspect the server and the
// in-memory records directly.
class LiveWorkspaceFlow : public AppFixture
{
protected:
    // gateways() uses server, transport and active, which are initialised before this body runs. A
    // test that wants other parts, such as the whole wizard run, replaces them in live before it
    // starts the app.
    LiveWorkspaceFlow()
    {
        live = LiveWorkspace{gateways(), active, std::make_shared<workspace::DemoUsedWorkspaceFolders>()};
    }

    // Runs after every test here, so a violation noted by the fake server fails a test whose own
    // checks all passed.
    void TearDown() override { EXPECT_THAT(server.violations(), ::testing::IsEmpty()); }

    // Each call makes new gateway objects, but all of them talk to the same server, so a project
    // set up through one pair is visible to the app through another.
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
        // This service gets a used-folders list of its own, so the list the app reads does not
        // learn of the project.
        workspace::WorkspaceService setUp(gateways(), active,
                                          std::make_shared<workspace::DemoUsedWorkspaceFolders>());
        return runTask(setUp.setUpWorkspace(root, {}, {}, bakeryConfig()));
    }

    // Home starts its counts, the invoice list and the reference lists loading when it opens.
    // A test that ends on home waits for them, so no request is left open when the app goes.
    bool homeLoadsSettle()
    {
        return testsupport::waitUntil([&] {
            // Only the end of loading is checked. A load that ended in an error counts as settled
            // too, so this is a wait and not a check of home's numbers.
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

    // The wizard's page scrolled to its end, as the user scrolls it, until Next or Finish may be
    // pressed.
    static bool scrollToEnd(onboarding::OnboardingScreen *wizard)
    {
        const std::shared_ptr<onboarding::OnboardingState> state = wizard->state();
        // Waits until the page is laid out enough to decide: either the step is ready already, as
        // nothing needs scrolling, or the down arrow shows that there is more below.
        testsupport::waitUntil([&] {
            return state->stepReady || (wizard->stepFrame() && wizard->stepFrame()->showDown());
        });
        if (!state->stepReady) {
            // Moving the bar to its maximum is what marks a long step as read.
            QScrollBar *bar = wizard->stepFrame()->controller();
            bar->setValue(bar->maximum());
        }
        // The result of the first wait is not looked at; this one decides, so a step that never
        // becomes ready gives false.
        return testsupport::waitUntil([&] { return state->stepReady; });
    }
    static bool nextStep(onboarding::OnboardingScreen *wizard, const QString &title)
    {
        // Next is pressed only after the step allows it, and the new title then proves that the
        // wizard moved. Each call passes the title of the step it expects to reach.
        if (!scrollToEnd(wizard) || !clickWhenShown(wizard->nextButton()))
            return false;
        return testsupport::waitUntil([&] { return wizard->title()->text() == title; });
    }
    QStringList columnA(const QString &spreadsheet, const QString &tab)
    {
        // The list starts at row 0, so a header is its first entry and an index in the list is
        // also the row in the sheet. A missing tab gives an empty list.
        QStringList cells;
        if (fakegoogle::FakeSheet *sheet = server.sheets().sheet(spreadsheet, tab))
            for (int r = 0; r < sheet->rows.size(); ++r)
                cells.append(sheet->cell(r, 0).text);
        return cells;
    }
    QStringList foldersIn(const QString &parent)
    {
        QStringList names;
        // Looks at direct children only and keeps duplicates; the callers ask whether a name is
        // contained, so order does not matter.
        for (const fakegoogle::FakeDriveFile &f : server.drive().files())
            if (f.parents.contains(parent) && f.mimeType == QLatin1String("application/vnd.google-apps.folder"))
                names.append(f.name);
        return names;
    }
    std::optional<fakegoogle::FakeDriveFile> onlyFileNamed(const QString &name, const QString &parent)
    {
        std::optional<fakegoogle::FakeDriveFile> found;
        int n = 0;
        for (const fakegoogle::FakeDriveFile &f : server.drive().files())
            if (f.name == name && f.parents.contains(parent) && !f.trashed) {
                found = f;
                ++n;
            }
        // Two files of the same name give nullopt, just as none does, so an ASSERT on the result
        // also catches a file created twice.
        return n == 1 ? found : std::nullopt;
    }

    // Declared before the transport, so it is already there when the constructor's body asks for
    // its root address, and it is destroyed after it.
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

// Stops at the second step of the setup, to pin that choosing a folder enables Next and that
// nothing is created in Drive up to that point.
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
    // There is no title while the wizard still asks about the demo; its appearance marks the start
    // of the setup steps.
    ASSERT_TRUE(testsupport::waitUntil([&] { return wizard->title() != nullptr; }));
    EXPECT_EQ(wizard->title()->text(), "Choose your Drive folder");
    auto *picker = wizard->findChild<workspace::ProjectFolderPicker *>();
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->switchMode());
    // The choice is handed to the picker directly, without going through its folder list, so this
    // test covers what follows a choice and not the browsing.
    runTask(picker->choose(workspace::PickedFolder{folder, QStringLiteral("Shop Books")}));
    ASSERT_TRUE(state->chosenFolder);
    ASSERT_TRUE(testsupport::waitUntil([&] { return wizard->nextButton()->isEnabled(); }));
    ASSERT_TRUE(clickWhenShown(wizard->nextButton()));
    // Checked without a wait: the step must change during the click itself.
    EXPECT_EQ(wizard->title()->text(), "Currency & date format");
    EXPECT_EQ(location(), "/onboarding");
    // Nothing is written before Finish.
    EXPECT_EQ(server.countOf(QStringLiteral("drive.files.create")), 0);
}

TEST_F(LiveWorkspaceFlow, AProjectInDriveIsFoundRecordedAndOpensHome)
{
    // Made before the app starts and recorded nowhere for the account, so the app can only come to
    // it by searching the Drive.
    const workspace::AppWorkspace project = projectInDrive();
    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/")) << qPrintable(location());
    EXPECT_EQ(currentPage()->objectName(), "homeScreen");

    const auto loaded = container().read(workspace::workspaceProvider);
    // The provider's result has two layers: the load must have succeeded, and the workspace it
    // holds must be present. A successful load without a workspace is what leads to onboarding.
    ASSERT_TRUE(loaded.hasValue() && loaded.value());
    EXPECT_EQ(loaded.value()->rootFolderId, project.rootFolderId);
    EXPECT_EQ(loaded.value()->spreadsheetId, project.spreadsheetId);
    // The settings went out as properties in Drive and came back through the real provider, so
    // equality covers the whole round trip.
    EXPECT_EQ(container().read(shell::regionConfigProvider).value(), bakeryConfig());
    // Found by its marker on this first sign-in, and recorded as the account's workspace.
    EXPECT_EQ(active->records.value(identity.uid), project.rootFolderId);
    EXPECT_TRUE(homeLoadsSettle());
}

TEST_F(LiveWorkspaceFlow, ARecordedFolderDeletedFromDriveOffersANewProject)
{
    const workspace::AppWorkspace project = projectInDrive();
    // The record is written by hand, as if an earlier run had left it. It points the app at this
    // folder, which the next line deletes. Without a record, a missing project would be a matter
    // for onboarding, as in the empty Drive test.
    active->records.insert(identity.uid, project.rootFolderId);
    server.drive().remove(project.rootFolderId);

    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/workspace-error")) << qPrintable(location());
    auto *page = qobject_cast<shell::WorkspaceErrorScreen *>(currentPage());
    ASSERT_TRUE(page);
    // A deleted folder must be told apart from a failed request, since only the former offers a
    // new project.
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

// Two runs over the same server. The first walks through every setup step and checks what was
// written to Drive, Sheets and the device; the second starts with the settings removed and must
// complete the existing project without creating another. The steps depend on each other, so the
// order cannot be changed.
TEST_F(LiveWorkspaceFlow, ANewUserSetsUpAProjectThroughTheWholeWizardAndLaterResumesIt)
{
    // The device's own files (used folders, the reporting choice) go to a fresh home.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // The temporary home starts empty, so the Documents folder is made by hand.
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Documents")));
    // Also runs when an ASSERT returns early. It is declared after the temporary folder, so HOME
    // is put back before that folder is deleted.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
    // Must come before the start: the overrides copy this pointer while the scope is built, and a
    // later change would not reach the app.
    live->usedFolders = std::make_shared<shell::LocalUsedWorkspaceFolders>();

    startAndSignIn();
    ASSERT_TRUE(waitForLocation("/onboarding")) << qPrintable(location());
    auto *wizard = qobject_cast<onboarding::OnboardingScreen *>(currentPage());
    ASSERT_TRUE(wizard);
    const std::shared_ptr<onboarding::OnboardingState> state = wizard->state();
    ASSERT_TRUE(clickWhenShown(pushButtonNamed(wizard, "demoSkip")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return wizard->title() != nullptr; }));

    // A new folder in My Drive.
    ASSERT_TRUE(clickWhenShown(pushButtonNamed(wizard, "createFolderButton")));
    shell::AppDialog *ask = nullptr;
    // The dialog is picked by its object name because its text field has to be filled in before
    // the button is pressed.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (auto *d : m_scope->findChildren<shell::AppDialog *>())
            if (d->isVisible() && d->objectName() == QLatin1String("newFolderDialog"))
                ask = d;
        return ask != nullptr;
    }));
    QTest::keyClicks(ask->findChild<QLineEdit *>("folderName"), QStringLiteral("Shop Books"));
    ASSERT_TRUE(answerDialog(m_scope.get(), "Create"));
    // The folder is created through the server, so the choice arrives some time after the click.
    // Its id is needed for every check on the Drive below.
    ASSERT_TRUE(testsupport::waitUntil([&] { return state->chosenFolder.has_value(); }));
    const QString folder = state->chosenFolder->id;
    ASSERT_TRUE(nextStep(wizard, "Currency & date format"));

    QTest::keyClicks(wizard->findChild<QLineEdit *>("businessNameField"),
                     QStringLiteral("Corner Shop"));
    ASSERT_TRUE(nextStep(wizard, "Categories"));

    auto *columns = wizard->findChild<onboarding::ColumnListEditor *>();
    ASSERT_TRUE(columns);
    QTest::keyClicks(columns->addField(), QStringLiteral("Travel"));
    // Return in the field adds the typed column to the list.
    QTest::keyClick(columns->addField(), Qt::Key_Return);
    ASSERT_TRUE(clickWhenShown(columns->list()->rowFor("Rates")->findChild<QToolButton *>("columnRemove")));
    ASSERT_TRUE(answerDialog(m_scope.get(), "Delete"));
    // The column goes only after the confirmation has been handled, so the state is polled rather
    // than read at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !state->columns.contains("Rates"); }));
    // "Tools" dragged by its handle above every other column.
    QWidget *handle = columns->list()->rowFor("Tools")->findChild<QWidget *>("dragHandle");
    QTest::mousePress(handle, Qt::LeftButton);
    // The position is relative to the handle. If the handle sits 200 pixels down the list, y is
    // -202, which is 2 pixels above the top of the list and so above every row.
    const QPointF above(1, -handle->mapTo(columns->list(), QPoint(0, 0)).y() - 2);
    // A drag move has no button of its own but reports the left one as held, hence NoButton
    // followed by LeftButton.
    QMouseEvent move(QEvent::MouseMove, above, handle->mapToGlobal(above), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton);
    const QStringList chosenColumns = {
        "Tools", "Merchant", "Items", "Phone / Internet", "Fuel", "Insurance", "Equipment",
        "Electricity", "Accounting Fees", "PPE", "Other", "Travel", "Income", "Quantity", "Notes"};
    // Covers all three edits at once: "Tools" is first, "Rates" is gone, and "Travel" was put
    // after "Other" and before "Income" rather than at the very end.
    ASSERT_EQ(state->columns, chosenColumns);
    ASSERT_TRUE(nextStep(wizard, "Business %"));

    QLineEdit *fuel = wizard->findChild<onboarding::BusinessUseStep *>()->fieldFor("Fuel");
    fuel->setFocus();
    // Selects what the field holds, so that the typed 50 replaces it instead of being added to it.
    QTest::keyClick(fuel, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(fuel, QStringLiteral("50"));
    ASSERT_TRUE(nextStep(wizard, "Tax"));

    auto *tax = wizard->findChild<onboarding::TaxStep *>();
    tax->choice()->setFocus();
    // One step down in the list selects GST, which the next check confirms before the rate is
    // typed.
    QTest::keyClick(tax->choice(), Qt::Key_Down);
    ASSERT_EQ(state->taxName, "GST");
    // Typed with a space and a percent sign, to show that the field still yields the plain number
    // 10.
    QTest::keyClicks(tax->rateField(), QStringLiteral("10 %"));
    ASSERT_EQ(state->taxRatePercent, 10);
    ASSERT_TRUE(nextStep(wizard, "Import Receipts by Email"));
    ASSERT_TRUE(nextStep(wizard, "Review"));
    ASSERT_TRUE(scrollToEnd(wizard));
    ASSERT_EQ(wizard->nextButton()->text(), "Finish");
    ASSERT_TRUE(clickWhenShown(wizard->nextButton()));
    // Finish creates the whole project request by request, so this wait gets a minute instead of
    // the usual time.
    ASSERT_TRUE(testsupport::waitUntil([&] { return location() == "/"; }, std::chrono::seconds(60)))
        << qPrintable(location());
    // The shared pointer keeps the state readable although the app has already left the wizard's
    // page.
    EXPECT_FALSE(state->setupError);

    // The project in Drive and Sheets.
    const QStringList tree = foldersIn(folder);
    for (const char *name : {"Receipts", "Invoices And Quotes", "Reference Lists", "OCR Cache"})
        EXPECT_TRUE(tree.contains(QString::fromUtf8(name))) << name;
    const auto receipts = onlyFileNamed("Receipts", folder);
    ASSERT_TRUE(receipts);
    EXPECT_TRUE(foldersIn(receipts->id).contains("Receipts To Be Processed"));
    const auto processed = onlyFileNamed("Processed Receipts", receipts->id);
    ASSERT_TRUE(processed);
    // Sharing was not chosen in this run, so the folder must have no permissions yet. The second
    // run chooses it and expects one.
    EXPECT_TRUE(processed->permissions.isEmpty());
    const auto cashbook = onlyFileNamed("Brindlecourt", folder);
    ASSERT_TRUE(cashbook);
    EXPECT_EQ(cashbook->appProperties.value("kqrpRoot"), "true");
    EXPECT_TRUE(server.sheets().sheet(cashbook->id, "Invoices"));
    const auto listsFolder = onlyFileNamed("Reference Lists", folder);
    ASSERT_TRUE(listsFolder);
    const auto lists = onlyFileNamed("Reference Lists", listsFolder->id);
    ASSERT_TRUE(lists);
    // Exact equality: the header, then the columns in the order the drag left them.
    EXPECT_EQ(columnA(lists->id, "Categories"), QStringList{"Category Name"} + chosenColumns);
    EXPECT_EQ(columnA(lists->id, "Units").size(), 12);
    const fakegoogle::FakeSheet *percent = server.sheets().sheet(lists->id, "Business %");
    ASSERT_TRUE(percent);
    const int fuelRow = int(columnA(lists->id, "Business %").indexOf("Fuel"));
    // A missing "Fuel" gives -1 and a match in the first row gives 0; only a row below that can
    // hold the percentage.
    ASSERT_GT(fuelRow, 0);
    // Compared as a number, so the typed 50 must not have been stored as text.
    EXPECT_EQ(percent->cell(fuelRow, 1).number, 50);
    EXPECT_EQ(lists->appProperties.value("kqrpBizName"), "Corner Shop");
    EXPECT_EQ(lists->appProperties.value("kqrpTaxName"), "GST");
    // Properties are text, and the rate keeps a decimal there: 10 is written as "10.0".
    EXPECT_EQ(lists->appProperties.value("kqrpTaxRate"), "10.0");
    EXPECT_EQ(active->records.value(identity.uid), folder);
    // Read from the store on the device, which this test put in place of the in-memory one.
    EXPECT_EQ(runTask(live->usedFolders->read(identity.uid)), QStringList{folder});
    const QString choice = shell::documentsFilePath("diagnostics_reporting_preference.txt");
    // This file need not be there yet when home opens, so it is waited for before it is read.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(choice); }));
    QFile stored(choice);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "false");
    EXPECT_TRUE(homeLoadsSettle());

    // The first receipt makes this year's tab with the whole header.
    workspace::ReceiptEntry entry;
    entry.rowId = QStringLiteral("r-1");
    entry.date = QDate::currentDate();
    entry.merchant = QStringLiteral("Fuel Stop");
    entry.category = QStringLiteral("Fuel");
    entry.amount = 42.5;
    entry.createdAt = QDateTime::currentDateTimeUtc();
    const shell::RegionConfig settings = container().read(shell::regionConfigProvider).value().value();
    // Goes through the service the running app uses, with the settings it loaded, and not through
    // one made for the test.
    runTask(container().read(workspace::cashbookServiceProvider)
                ->appendEntry(entry, lists->id, settings, cashbook->id));
    const fakegoogle::FakeSheet *year =
        server.sheets().sheet(cashbook->id, QString::number(QDate::currentDate().year()));
    ASSERT_TRUE(year);
    ASSERT_FALSE(year->rows.isEmpty());
    // Thirty header cells, so index 29 in the check below is the last one.
    EXPECT_EQ(year->rows[0].size(), 30);
    EXPECT_EQ(year->cell(0, 0).text, "Date");
    EXPECT_EQ(year->cell(0, 29).text, "CategorySplits");

    // Second run: the settings are gone, so the wizard resumes the project.
    for (const QString &key : workspace::DriveSettings::regionConfigProperties({}).keys())
        server.drive().file(lists->id)->appProperties.remove(key);
    // Taken just before the second run. The counts must be the same at its end, which proves that
    // resuming creates no file and no spreadsheet.
    const int driveCreates = server.countOf(QStringLiteral("drive.files.create"));
    const int sheetCreates = server.countOf(QStringLiteral("sheets.spreadsheets.create"));
    m_scope.reset();
    // The pointer led into the scope just destroyed. While it is null, location() and
    // currentPage() answer with empty values instead of following it.
    root = nullptr;
    links.reset(); // the new run's link channel replaces this one's
    // The fixture still holds the signed-in service, and the active record is kept too, so this
    // start needs no browser and goes on to the known project.
    startApp();
    ASSERT_TRUE(waitForLocation("/onboarding")) << qPrintable(location());
    wizard = qobject_cast<onboarding::OnboardingScreen *>(currentPage());
    ASSERT_TRUE(wizard);
    const std::shared_ptr<onboarding::OnboardingState> resumed = wizard->state();
    EXPECT_TRUE(resumed->existingWorkspace);
    // Resuming asks only for what was removed: the business and currency step, Tax and Review.
    // Folder, categories and percentages are kept.
    EXPECT_EQ(resumed->stepCount(), 3);
    ASSERT_TRUE(testsupport::waitUntil([&] { return resumed->applySharingChoice; }));
    // This is a new state object, so the columns and their order come from the project and not
    // from the first run's memory.
    EXPECT_EQ(resumed->columns, chosenColumns);
    QTest::keyClicks(wizard->findChild<QLineEdit *>("businessNameField"),
                     QStringLiteral("Corner Shop Again"));
    ASSERT_TRUE(nextStep(wizard, "Tax"));
    ASSERT_TRUE(nextStep(wizard, "Review"));
    auto *review = wizard->findChild<onboarding::ReviewStepPage *>();
    ASSERT_TRUE(review);
    // The card at index 1 is the one that turns sharing on, as the next check confirms.
    QTest::mouseClick(static_cast<QWidget *>(review->shareToggle()->optionCard(1)), Qt::LeftButton);
    ASSERT_TRUE(resumed->shareWithAccountant);
    ASSERT_TRUE(scrollToEnd(wizard));
    ASSERT_TRUE(clickWhenShown(wizard->nextButton()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return location() == "/"; }, std::chrono::seconds(60)))
        << qPrintable(location());
    // The permission may be set after home has opened, so the server is polled for it. This is the
    // same folder that had no permissions after the first run.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (const fakegoogle::FakePermission &p : server.drive().file(processed->id)->permissions)
            if (p.type == QLatin1String("anyone"))
                return true;
        return false;
    }));
    EXPECT_EQ(server.countOf(QStringLiteral("drive.files.create")), driveCreates);
    EXPECT_EQ(server.countOf(QStringLiteral("sheets.spreadsheets.create")), sheetCreates);
    // The new name is written to the same spreadsheet file as before, which completes the check
    // that the project was updated in place.
    EXPECT_EQ(server.drive().file(lists->id)->appProperties.value("kqrpBizName"),
              "Corner Shop Again");
    EXPECT_TRUE(homeLoadsSettle());
}
