// Loading, ensuring and repairing the workspace over the live gateways, against the fake
// Google server.
#include "MemoryActiveWorkspaceStore.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <workspace/InvoicesTab.h>
#include <shell/Errors.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/WorkspaceService.h>
#include <workspace/demo/DemoUsedWorkspaceFolders.h>
#include <workspace/settings/DrivePropertyStore.h>
#include <workspace/settings/PropertyKeys.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testsupport::runTask;
using namespace workspace;
namespace pk = workspace::propertykeys;

namespace {

const QString kAccount = QStringLiteral("account1");

// Runs the real REST gateways over sockets against a server inside the test. Tests prepare files
// directly in the fake Drive, call the service, then check both the resulting files and the
// requests it took.
class WorkspaceServiceTest : public ::testing::Test
{
protected:
    // Must come before service: makeService, called while service is being initialised, needs the
    // server's address as well as transport and active.
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    std::shared_ptr<MemoryActiveWorkspaceStore> active =
        std::make_shared<MemoryActiveWorkspaceStore>();
    std::shared_ptr<WorkspaceService> service = makeService();

    // Runs after each test, so a violation noted by the server fails a test whose own expectations
    // all held.
    void TearDown() override { EXPECT_THAT(server.violations(), ::testing::IsEmpty()); }

    // Services made here share the server, the transport and the record of active workspaces, but
    // not the cashbook id that a service caches per root. A second one therefore stands for a run
    // without that cached id.
    std::shared_ptr<WorkspaceService> makeService()
    {
        GatewayPair pair;
        pair.drive = std::make_shared<RestDriveGateway>(transport, server.rootUrl());
        pair.spreadsheets = std::make_shared<RestSpreadsheetGateway>(transport, server.rootUrl());
        pair.properties = std::make_shared<DrivePropertyStore>(transport, server.rootUrl());
        return std::make_shared<WorkspaceService>(pair, active,
                                                  std::make_shared<DemoUsedWorkspaceFolders>());
    }

    fakegoogle::FakeDrive &fake() { return server.drive(); }
    // Project roots are ordinary folders below the top folder of the Drive, and several can exist
    // side by side.
    QString newRoot(const QString &name = QStringLiteral("Project"))
    {
        return fake().addFolder(name, fake().rootFolderId());
    }
    // Placed in the fake Drive without a request, so files prepared by a test are not counted by
    // spreadsheetCreates.
    QString spreadsheet(const QString &name, const QString &parent,
                        QMap<QString, QString> props = {})
    {
        fakegoogle::FakeDriveFile file;
        file.name = name;
        file.mimeType = kSpreadsheetMimeType;
        file.parents = {parent};
        file.appProperties = std::move(props);
        return fake().addFile(file);
    }
    // Spreadsheets made, through Sheets or straight into a folder through Drive.
    int spreadsheetCreates() const
    {
        int n = 0;
        // Each matching request adds 1, as a true condition converts to that. The body is compared
        // as raw text, so the match needs JSON written without a space after the colon.
        for (const fakegoogle::FakeRequest &r : server.requests())
            n += r.method == "POST" &&
                 (r.path == QLatin1String("v4/spreadsheets") ||
                  r.body.contains("\"mimeType\":\"application/vnd.google-apps.spreadsheet\""));
        return n;
    }
    // Wider than spreadsheetCreates, as folders made through Drive count too. An unchanged total
    // between two moments means that neither a folder nor a spreadsheet was added.
    int creates() const
    {
        return server.countOf(QStringLiteral("drive.files.create")) +
               server.countOf(QStringLiteral("sheets.spreadsheets.create"));
    }
    // The non-trashed items of that name directly in the folder.
    QStringList idsNamed(const QString &name, const QString &parent)
    {
        // A list, because Drive allows several items of one name in a folder; its size is how a
        // test notices duplicates.
        QStringList ids;
        for (const auto *file : server.drive().filesNamed(name))
            if (!file->trashed && file->parents.contains(parent))
                ids.append(file->id);
        return ids;
    }
    // The first parent, or an empty string for an item without one. The id must exist, as the file
    // is dereferenced.
    QString parentOf(const QString &id) { return fake().file(id)->parents.value(0); }
    QStringList firstRowOf(const QString &spreadsheetId, const QString &tab)
    {
        QStringList texts;
        // Rows and columns count from 1. Reading ends at the first empty cell, so a gap would cut
        // the result short and fail a comparison with the full header.
        for (int column = 1; column <= 30; ++column) {
            const auto cell = server.sheets().cell(spreadsheetId, tab, 1, column);
            if (cell.isEmpty())
                break;
            texts.append(cell.text);
        }
        return texts;
    }
};

// One property to hand to spreadsheet. Plain marks use the default, while an export carries its
// financial year as the value.
QMap<QString, QString> marker(const QString &key, const QString &value = QStringLiteral("true"))
{
    QMap<QString, QString> m;
    m.insert(key, value);
    return m;
}

// Starts from a folder with nothing in it and checks names, places, marks and header rows, then
// repeats the run to show that the pieces are found again.
TEST_F(WorkspaceServiceTest, AnEmptyRootGetsEveryPieceAndASecondRunCreatesNothing)
{
    const QString root = newRoot();
    const AppWorkspace first = runTask(service->ensureWorkspace(root, std::nullopt));

    EXPECT_EQ(first.rootFolderId, root);
    EXPECT_EQ(first.subfolderIds.size(), 8);
    const QString receipts = idsNamed(QStringLiteral("Receipts"), root).value(0);
    const QString invoices = idsNamed(QStringLiteral("Invoices And Quotes"), root).value(0);
    // Subfolders do not all hang from the root, so the parents are checked one by one: some belong
    // under Receipts or Invoices And Quotes.
    EXPECT_EQ(parentOf(first.subfolderIds.value("Processed Receipts")), receipts);
    EXPECT_EQ(parentOf(first.subfolderIds.value("Invoice Logos")), invoices);
    EXPECT_EQ(parentOf(first.subfolderIds.value("Rubbish")), root);
    EXPECT_EQ(parentOf(first.ocrCacheFolderId), root);

    // The cashbook: marked, in the root, its first tab turned into Invoices with the header.
    const auto *book = fake().file(first.spreadsheetId);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->name, QStringLiteral("Brindlecourt"));
    EXPECT_EQ(book->parents, QStringList({root}));
    EXPECT_EQ(book->appProperties.value(pk::kRoot), QStringLiteral("true"));
    EXPECT_EQ(firstRowOf(first.spreadsheetId, "Invoices"), workspace::invoicesHeader());
    // The first tab was renamed and not joined by a second one, so its default name must be gone.
    EXPECT_FALSE(server.sheets().sheet(first.spreadsheetId, "Sheet1"));

    // Reference Lists: in its folder, marked, with its three tabs.
    const auto *refs = fake().file(first.referenceListsSpreadsheetId);
    ASSERT_TRUE(refs);
    EXPECT_EQ(parentOf(refs->parents.value(0)), root);
    EXPECT_EQ(refs->appProperties.value(pk::kReferenceLists), QStringLiteral("true"));
    EXPECT_EQ(firstRowOf(refs->id, "MerchantList"), QStringList({"Merchant Name"}));
    EXPECT_EQ(firstRowOf(refs->id, "Categories"), QStringList({"Category Name"}));
    EXPECT_EQ(firstRowOf(refs->id, "Units"), QStringList({"Unit", "Use Count"}));
    // Row 1 holds the header, so row 12 is the eleventh unit of the list that is filled in at
    // creation.
    EXPECT_EQ(server.sheets().cell(refs->id, "Units", 12, 1).text, QStringLiteral("Tonnes"));

    // Idempotent: another run, with or without the cached id, makes nothing new.
    const int made = creates();
    EXPECT_EQ(runTask(service->ensureWorkspace(root, std::nullopt)), first);
    // The first repeat uses the service that already ran on this root, this one a new service that
    // has to find the cashbook in Drive.
    EXPECT_EQ(runTask(makeService()->ensureWorkspace(root, std::nullopt)), first);
    EXPECT_EQ(creates(), made);
    // The two are the cashbook and the Reference Lists spreadsheet, after three runs in total.
    EXPECT_EQ(spreadsheetCreates(), 2);
}

// Looking for a piece and then creating it takes several requests. Without coordination both runs
// could find nothing and each create its own copy.
TEST_F(WorkspaceServiceTest, OverlappingRunsOnOneRootMakeOneOfEach)
{
    const QString root = newRoot();
    // Slows six requests by 20 ms each, so the runs really are in progress at the same time.
    server.addFault({QByteArray(), QString(), 6, std::chrono::milliseconds(20)});
    // Neither task is waited for until both have been called. A QCoro task starts running when it
    // is called, so the second begins while the first is waiting for the server.
    auto a = service->ensureWorkspace(root, std::nullopt);
    auto b = service->ensureWorkspace(root, std::nullopt);
    const AppWorkspace first = runTask(std::move(a));
    const AppWorkspace second = runTask(std::move(b));
    EXPECT_EQ(first, second);
    // Two runs that did not know of each other could have made four.
    EXPECT_EQ(spreadsheetCreates(), 2);
    EXPECT_EQ(idsNamed(QStringLiteral("Receipts"), root).size(), 1);
    EXPECT_EQ(idsNamed(QStringLiteral("OCR Cache"), root).size(), 1);
}

// Begins with folders in the wrong place or under an old name. Repair has to move and rename
// these, since new folders would leave the user's files behind in the old ones.
TEST_F(WorkspaceServiceTest, AnOlderLayoutIsRepairedKeepingIdsAndContents)
{
    const QString root = newRoot();
    const QString receipts = fake().addFolder(QStringLiteral("Receipts"), root);
    // Lies in the root here and belongs under Receipts. Quotes is likewise one level too high, and
    // Rubbish one level too low.
    const QString processed = fake().addFolder(QStringLiteral("Processed Receipts"), root);
    const QString quotes = fake().addFolder(QStringLiteral("Quotes"), root);
    const QString rubbish = fake().addFolder(QStringLiteral("Rubbish"), receipts);
    const QString invoices = fake().addFolder(QStringLiteral("Invoices And Quotes"), root);
    const QString oldReceipts = fake().addFolder(QStringLiteral("Invoice Receipts"), invoices);
    // Something inside the folder to be moved: it must still have the same parent afterwards.
    const QString inside = fake().addFolder(QStringLiteral("2024"), processed);
    // A cashbook from before the marker, beside an export and a logbook that must stay as
    // they are.
    const QString exportBook = spreadsheet(QStringLiteral("Cashbook FY2024-25"), root,
                                           marker(pk::kCashbookExportFy, "FY2024-25"));
    const QString logbook = spreadsheet(QStringLiteral("A logbook"), root, marker(pk::kLogbook));
    // The one spreadsheet in the root without a mark, which makes it the candidate for the
    // cashbook.
    const QString ledger = spreadsheet(QStringLiteral("My books"), root);

    const AppWorkspace w = runTask(service->ensureWorkspace(root, std::nullopt));
    // The same id as before, with a new parent: the folder was moved, not replaced.
    EXPECT_EQ(w.subfolderIds.value("Processed Receipts"), processed);
    EXPECT_EQ(parentOf(processed), receipts);
    EXPECT_EQ(parentOf(inside), processed);
    EXPECT_EQ(w.subfolderIds.value("Quotes"), quotes);
    EXPECT_EQ(parentOf(quotes), invoices);
    EXPECT_EQ(w.subfolderIds.value("Rubbish"), rubbish);
    EXPECT_EQ(parentOf(rubbish), root);
    EXPECT_EQ(w.subfolderIds.value("Customer Receipts Created From Invoices"), oldReceipts);
    // Renamed in place, so the old id now carries the new name.
    EXPECT_EQ(fake().file(oldReceipts)->name, QStringLiteral("Customer Receipts Created From Invoices"));

    EXPECT_EQ(w.spreadsheetId, ledger);
    EXPECT_EQ(fake().file(ledger)->appProperties.value(pk::kRoot), QStringLiteral("true"));
    EXPECT_FALSE(fake().file(exportBook)->appProperties.contains(pk::kRoot));
    EXPECT_FALSE(fake().file(logbook)->appProperties.contains(pk::kRoot));
    // Only the Reference Lists spreadsheet is new.
    EXPECT_EQ(spreadsheetCreates(), 1);
}

// With five unsuitable spreadsheets in the root, the service must create a cashbook of its own.
// Adopting one of them would mix ledger rows into another kind of file.
TEST_F(WorkspaceServiceTest, NoneOfTheAppsOtherSpreadsheetsIsEverAdoptedAsTheCashbook)
{
    const QString root = newRoot();
    const QString refsFolder = fake().addFolder(QStringLiteral("Reference Lists"), root);
    const QString refs = spreadsheet(QStringLiteral("Reference Lists"), refsFolder,
                                     marker(pk::kReferenceLists));
    QStringList others;
    // Three of these carry a mark. The incomplete export and the one for FY2024-25 have none, so
    // their names are all that tells them apart from a cashbook.
    others << spreadsheet(QStringLiteral("Cashbook FY2023-24"), root,
                          marker(pk::kCashbookExportFy, "FY2023-24"))
           << spreadsheet(QStringLiteral("Cashbook 2024 (INCOMPLETE — please delete and retry)"),
                          root)
           << spreadsheet(QStringLiteral("Cashbook FY2024-25"), root)
           << spreadsheet(QStringLiteral("Vehicle Logbook"), root, marker(pk::kLogbook))
           << spreadsheet(QStringLiteral("Lists"), root, marker(pk::kReferenceLists));

    const AppWorkspace w = runTask(service->ensureWorkspace(root, std::nullopt));
    EXPECT_FALSE(others.contains(w.spreadsheetId));
    EXPECT_EQ(fake().file(w.spreadsheetId)->name, QStringLiteral("Brindlecourt"));
    // Not being chosen is not enough: a root mark left on one of them would lead a later discovery
    // to the wrong file.
    for (const QString &id : others)
        EXPECT_FALSE(fake().file(id)->appProperties.contains(pk::kRoot)) << id.toStdString();
    // The existing Reference Lists spreadsheet is the workspace's.
    EXPECT_EQ(w.referenceListsSpreadsheetId, refs);
}

// Goes through the cases in order on one server, each building on the files and marks that the
// previous one left.
TEST_F(WorkspaceServiceTest, LoadFollowsTheRecordThenTheMarker)
{
    // Nothing recorded and no marker anywhere: no workspace, and nothing is made.
    EXPECT_EQ(runTask(service->loadWorkspace(kAccount)), std::nullopt);
    EXPECT_EQ(creates(), 0);

    // A marker-less root that the account recorded is taken over as it is.
    const QString legacy = newRoot(QStringLiteral("Legacy"));
    // Has no mark yet. Loading the recorded root adopts it and marks it, and the discovery in the
    // next step depends on that mark.
    const QString ledger = spreadsheet(QStringLiteral("Books"), legacy);
    active->records.insert(kAccount, legacy);
    const auto loaded = runTask(service->loadWorkspace(kAccount));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->spreadsheetId, ledger);

    // The recorded root is gone, but the marker leads to the project: it becomes the record.
    active->records.insert(kAccount, QStringLiteral("goneFolder123"));
    const auto found = runTask(service->loadWorkspace(kAccount));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->rootFolderId, legacy);
    EXPECT_EQ(active->records.value(kAccount), legacy);

    // A recorded id that cannot be a Drive id is a folder that is gone: discovery runs, and
    // the id itself is never sent.
    active->records.insert(kAccount, QStringLiteral("folder id/with' quote"));
    // Drops the requests made so far, so the loop below looks at those of this load alone.
    server.clearRequests();
    const auto rediscovered = runTask(service->loadWorkspace(kAccount));
    ASSERT_TRUE(rediscovered);
    EXPECT_EQ(rediscovered->rootFolderId, legacy);
    EXPECT_EQ(active->records.value(kAccount), legacy);
    for (const auto &request : server.requests()) {
        EXPECT_FALSE(request.path.contains(QStringLiteral("quote"))) << request.path.toStdString();
        for (const auto &[name, value] : request.query)
            EXPECT_FALSE(value.contains(QStringLiteral("quote"))) << value.toStdString();
    }

    // Gone, with no marked spreadsheet left anywhere: the project folder is missing.
    fake().file(ledger)->appProperties.remove(pk::kRoot);
    // One id has a valid form but no folder, the other cannot be a Drive id at all. Both must end
    // in the same error.
    for (const QString &recorded : {QStringLiteral("goneFolder123"), QStringLiteral("bad id!")}) {
        active->records.insert(kAccount, recorded);
        // Caught by hand and not with EXPECT_THROW, since the error must also name the recorded
        // folder.
        try {
            runTask(service->loadWorkspace(kAccount));
            FAIL() << "no error";
        } catch (const shell::ProjectFolderMissingError &e) {
            EXPECT_EQ(e.rootFolderId(), recorded);
        }
    }
}

TEST_F(WorkspaceServiceTest, OtherFailuresReachTheCallerUnchanged)
{
    const QString root = newRoot();
    active->records.insert(kAccount, root);
    // Answers one Drive request with status 403. That does not mean the folder is gone, so it must
    // not be treated like a missing project.
    server.addFault({QByteArray(), QStringLiteral("drive/v3"), 1, {}, 403});
    try {
        runTask(service->loadWorkspace(kAccount));
        FAIL() << "no error";
    } catch (const shell::ApiError &e) {
        EXPECT_EQ(e.status(), 403);
    }
    // No discovery ran after it.
    EXPECT_EQ(server.requests().size(), 1);
}

// The first load sets the project up and remembers its cashbook. The second must return the same
// workspace without searching Drive for the root mark.
TEST_F(WorkspaceServiceTest, ALaterLoadTakesTheCashbookFromTheCache)
{
    const QString root = newRoot();
    active->records.insert(kAccount, root);
    const auto first = runTask(service->loadWorkspace(kAccount));
    ASSERT_TRUE(first);
    // The id is cached under the root folder, not under the account.
    EXPECT_EQ(service->cachedRootSpreadsheet(root), first->spreadsheetId);
    server.clearRequests();
    EXPECT_EQ(runTask(service->loadWorkspace(kAccount)), first);
    // Other requests may still go out. The check is that no search query mentions the root mark,
    // which is the lookup the cache replaces.
    for (const auto &request : server.requests())
        EXPECT_THAT(request.queryValue(QStringLiteral("q")).toStdString(),
                    ::testing::Not(::testing::HasSubstr("kqrpRoot")));
}

} // namespace
