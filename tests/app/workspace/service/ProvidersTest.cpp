// The workspace, gateway and settings providers over the demo stores.
#include "MemoryActiveWorkspaceStore.h"

#include <shell/AppProviders.h>
#include <shell/caches/ReferenceListsCache.h>
#include <testsupport/RunTask.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/WorkspaceService.h>
#include <workspace/cashbook/CashbookProviders.h>
#include <workspace/cashbook/YearTabs.h>
#include <workspace/cashbook/CashbookExportProviders.h>
#include <workspace/demo/DemoUsedWorkspaceFolders.h>
#include <workspace/settings/DriveSettings.h>
#include <workspace/settings/SettingsProviders.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::runTask;
using testsupport::waitUntil;
using namespace workspace;

namespace {

// Starts out as no user. makeContainer lets the signed-in user id watch this provider, so setting
// it is how a test signs in or changes account while the container is running.
const state::StateProvider<std::optional<QString>> testUid(
    [](state::Ref &) { return std::optional<QString>(); }, QStringLiteral("testUid"));

// Built anew with equal values on each call, so a test can compare what a store holds with a
// second call. The April start decides the year of an entry: 2 May 2024 falls in the year from
// April 2024 to March 2025.
shell::RegionConfig bakeryConfig()
{
    shell::RegionConfig config;
    config.businessName = QStringLiteral("Bakery");
    config.financialYearStartMonth = 4;
    return config;
}

// The providers with the "live" gateways replaced by one demo pair the test can look into.
class ProvidersTest : public ::testing::Test
{
protected:
    // Declared before container on purpose: members are initialised in declaration order, and
    // makeContainer already reads live and active while container is being initialised.
    DemoGateways live = DemoGateways::create();
    std::shared_ptr<MemoryActiveWorkspaceStore> active =
        std::make_shared<MemoryActiveWorkspaceStore>();
    std::unique_ptr<state::ProviderContainer> container = makeContainer();

    // A container made here starts with new provider state but shares live and active with the
    // earlier ones. Replacing container therefore acts like restarting the app: files and records
    // stay, while whatever the providers held is gone.
    std::unique_ptr<state::ProviderContainer>
    makeContainer(std::vector<state::Override> overrides = {})
    {
        overrides.push_back(liveGatewaysProvider.overrideWithValue(live.pair()));
        overrides.push_back(activeWorkspaceStoreProvider.overrideWithValue(active));
        overrides.push_back(usedWorkspaceFoldersProvider.overrideWithValue(
            std::make_shared<DemoUsedWorkspaceFolders>()));
        // Uses watch, so a change of testUid reaches the providers that depend on the signed-in
        // user without a new container.
        overrides.push_back(shell::signedInUserId.overrideWith(
            [](state::Ref &ref) { return ref.watch(testUid); }));
        return std::make_unique<state::ProviderContainer>(state::ContainerOptions{},
                                                          std::move(overrides));
    }

    // Runs the load to its end and returns its value. No workspace is an ordinary result here, not
    // an error.
    std::optional<AppWorkspace> workspace()
    {
        return runTask(state::future(*container, workspaceProvider));
    }
    // Signing in with the id already set is allowed, and the reload test relies on it to show that
    // an unchanged user causes no new load.
    void signIn(const QString &uid) { state::setState(*container, testUid, std::optional(uid)); }
    // A project in the "live" stores whose cashbook carries the settings an older version left.
    QString projectWithLegacySettings()
    {
        // Sets the project up with a service of its own on the live gateways, outside the
        // container, so the providers under test have not loaded anything yet when the helper
        // returns.
        WorkspaceService setUp(live.pair(), active, nullptr);
        const AppWorkspace w = runTask(setUp.setUpWorkspace("projectRoot", {}, {}, bakeryConfig()));
        // Both steps matter. Settings found on Reference Lists win over those on the cashbook, so
        // without the reset the move-over would have nothing to do.
        live.driveStore->item(w.referenceListsSpreadsheetId)->regionConfig.reset();
        live.driveStore->item(w.spreadsheetId)->regionConfig = bakeryConfig();
        return w.referenceListsSpreadsheetId;
    }
};

// Covers two ways to have no workspace: no user at all, and a user in demo mode. The counters at
// the end cover both, as nothing resets them in between.
TEST_F(ProvidersTest, TheWorkspaceIsNoneSignedOutAndInDemoModeWithoutAnyCall)
{
    EXPECT_EQ(workspace(), std::nullopt);
    signIn("u1");
    state::setState(*container, shell::demoModeProvider, true);
    EXPECT_EQ(workspace(), std::nullopt);
    // Zero reads and an empty Drive store show that the answer came without asking for the record
    // and without creating a folder.
    EXPECT_EQ(active->reads, 0);
    EXPECT_EQ(live.driveStore->size(), 0);
}

// Follows the read counter through the test: 1 after the first load, still 1 after signing in
// again as u1, 2 for u2, and 3 after the invalidation.
TEST_F(ProvidersTest, TheWorkspaceReloadsOnlyForANewUserOrAnInvalidation)
{
    projectWithLegacySettings();
    active->records.insert("u1", "projectRoot");
    signIn("u1");
    const auto loaded = workspace();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rootFolderId, QStringLiteral("projectRoot"));
    EXPECT_EQ(active->reads, 1);

    // The same id again is no change of user, so the loaded workspace is kept and the counter
    // stays at 1.
    signIn("u1");
    EXPECT_EQ(workspace(), loaded);
    EXPECT_EQ(active->reads, 1);

    signIn("u2");
    // Nothing recorded for this account: the marker leads to the project, which it records.
    EXPECT_EQ(workspace(), loaded);
    EXPECT_EQ(active->reads, 2);
    EXPECT_EQ(active->records.value("u2"), QStringLiteral("projectRoot"));

    // The user is still u2, so the third read can only come from the invalidation.
    container->invalidate(workspaceProvider);
    EXPECT_EQ(workspace(), loaded);
    EXPECT_EQ(active->reads, 3);

    // The provider yields a function that takes the user id. The record of u1 goes although u2 is
    // the one signed in, so the argument decides and not the current user.
    runTask(container->read(clearActiveWorkspaceProvider)(QStringLiteral("u1")));
    EXPECT_FALSE(active->records.contains("u1"));
}

// Settings start on the cashbook alone. Loading them as u1 must return them and also leave a copy
// on Reference Lists, where later reads look first.
TEST_F(ProvidersTest, SettingsMoveOverOnTheFirstLoadAndTheDemoHasItsOwn)
{
    const QString refs = projectWithLegacySettings();
    active->records.insert("u1", "projectRoot");
    // Signed out there is no workspace to read from, and the provider settles on no settings
    // instead of waiting or failing.
    EXPECT_EQ(runTask(state::future(*container, shell::regionConfigProvider)), std::nullopt);

    signIn("u1");
    EXPECT_EQ(runTask(state::future(*container, shell::regionConfigProvider)), bakeryConfig());
    EXPECT_EQ(live.driveStore->item(refs)->regionConfig, bakeryConfig());

    // A child container over the running one: the demo overrides apply inside demoScope, while the
    // parent still has u1 signed in with the bakery settings.
    state::ProviderContainer demoScope(*container, demoSettingsOverrides());
    const auto demo = runTask(state::future(demoScope, shell::regionConfigProvider));
    ASSERT_TRUE(demo);
    EXPECT_EQ(demo->taxName, QStringLiteral("Tax"));
    EXPECT_EQ(demo->defaultTaxRatePercent, 10.0);
    // The bakery year starts in month 4, so a 7 here cannot have leaked in from the parent's
    // settings.
    EXPECT_EQ(demo->financialYearStartMonth, 7);
}

// Goes from the defaults without a workspace, through options moved over from the cashbook, to a
// finished export that is placed in the project folder.
TEST_F(ProvidersTest, ExportOptionsAndTheExportFollowTheWorkspace)
{
    EXPECT_EQ(runTask(state::future(*container, cashbookExportOptionsProvider)),
              CashbookExportOptions::defaults());
    projectWithLegacySettings();
    active->records.insert("u1", "projectRoot");
    // The lambda signs in before it loads, because the result is dereferenced at once and there is
    // no workspace without a user.
    const AppWorkspace w = *[&] {
        signIn("u1");
        return workspace();
    }();
    CashbookExportOptions separate;
    separate.shape = shell::MerchantItemsShape::separate;
    separate.includeTax = false;
    // Written straight into the store, which the provider cannot notice. The invalidation on the
    // next line makes it read again; otherwise the defaults it settled on earlier could still be
    // returned.
    live.driveStore->item(w.spreadsheetId)->cashbookExportOptions = separate;
    container->invalidate(cashbookExportOptionsProvider);
    EXPECT_EQ(runTask(state::future(*container, cashbookExportOptionsProvider)), separate);
    // Moved over onto Reference Lists.
    EXPECT_EQ(live.driveStore->item(w.referenceListsSpreadsheetId)->cashbookExportOptions,
              separate);

    const std::shared_ptr<CashbookExport> exporter = container->read(cashbookExportProvider);
    EXPECT_EQ(container->read(cashbookExportProvider), exporter); // one for the run
    // The request carries the ids and settings itself, so the exporter is told which project to
    // work on with each call.
    CashbookExportRequest request;
    request.financialYearLabel = QStringLiteral("FY2024-25");
    request.config = bakeryConfig();
    request.rootFolderId = w.rootFolderId;
    request.referenceListsId = w.referenceListsSpreadsheetId;
    request.cashbookId = w.spreadsheetId;
    ReceiptEntry sale;
    sale.rowId = QStringLiteral("r1");
    // With the year starting in April, 2 May 2024 belongs to the year labelled FY2024-25 above.
    sale.date = QDate(2024, 5, 2);
    sale.merchant = QStringLiteral("Client");
    sale.amount = 10;
    sale.type = shell::ReceiptType::income;
    // The single sale travels inside the request. It was never appended to the cashbook, so the
    // build gets its entry from here.
    request.preload = CashbookExportPreload{{sale}, {}, std::nullopt, {}};
    const CashbookExportResult result = runTask(exporter->build(request));
    ASSERT_TRUE(result.spreadsheetId);
    // The new spreadsheet has the workspace root as its one parent, so it is not left in the top
    // folder of the Drive.
    EXPECT_EQ(live.driveStore->item(*result.spreadsheetId)->parents, QStringList{w.rootFolderId});
}

// Switches demo mode on, off and on again, checking at each step which gateways the providers hand
// out.
TEST_F(ProvidersTest, DemoModeYieldsFreshDemoGatewaysAndDropsThemWhenOff)
{
    EXPECT_EQ(container->read(gatewaysProvider), live.pair());
    state::setState(*container, shell::demoModeProvider, true);
    const GatewayPair demo = container->read(gatewaysProvider);
    EXPECT_NE(demo.drive, live.drive);
    // The three single-gateway providers must hand out members of one pair. If they came from
    // different pairs, a file made through one would be unknown to the others.
    EXPECT_EQ(container->read(driveGatewayProvider), demo.drive);
    EXPECT_EQ(container->read(spreadsheetGatewayProvider), demo.spreadsheets);
    EXPECT_EQ(container->read(filePropertyStoreProvider), demo.properties);
    runTask(demo.drive->findOrCreateFolder("Receipts", "root"));

    state::setState(*container, shell::demoModeProvider, false);
    // Leaving demo mode brings back the very same live gateway object, not a new one over the same
    // stores.
    EXPECT_EQ(container->read(driveGatewayProvider), live.drive);
    state::setState(*container, shell::demoModeProvider, true);
    // A new demo run starts from empty stores.
    EXPECT_EQ(runTask(container->read(driveGatewayProvider)->findOrCreateFolder("Receipts",
                                                                                "root")),
              QStringLiteral("demo-folder-0"));
}

// The cashbook services are one instance each for the app, over the current gateways: a save
// and a screen share one CashbookService, and demo mode gets services over its own stores.
TEST_F(ProvidersTest, CashbookServicesAreSharedAndFollowTheGateways)
{
    const std::shared_ptr<CashbookService> cashbook = container->read(cashbookServiceProvider);
    const std::shared_ptr<CategoryService> categories = container->read(categoryServiceProvider);
    const std::shared_ptr<BusinessUseService> businessUse =
        container->read(businessUseServiceProvider);
    ASSERT_TRUE(cashbook && categories && businessUse);
    // Reading a second time must give the same pointer, which is what lets two users of the
    // service share its state.
    EXPECT_EQ(container->read(cashbookServiceProvider), cashbook);
    EXPECT_EQ(container->read(categoryServiceProvider), categories);
    EXPECT_EQ(container->read(businessUseServiceProvider), businessUse);

    // Over the live pair, reading the settings with the move-over.
    const QString refs = projectWithLegacySettings();
    // The helper returns just the Reference Lists id, so discovery is run to learn the id of the
    // cashbook too.
    const AppWorkspace w = *runTask(WorkspaceService(live.pair(), active, nullptr)
                                        .discoverWorkspace(QStringLiteral("u1")));
    ReceiptEntry entry;
    entry.rowId = QStringLiteral("r1");
    entry.date = QDate(2025, 5, 2);
    entry.merchant = QStringLiteral("Mill");
    entry.amount = 4;
    entry.category = QStringLiteral("Flour");
    entry.createdAt = QDateTime(entry.date, QTime(9, 0));
    runTask(cashbook->appendEntry(entry, refs, bakeryConfig(), w.spreadsheetId));
    // The tab name is computed from the date and the settings, as the append does it, so the test
    // does not hard-code how a year is written.
    const QString tab = yearTabName(entry.date, bakeryConfig());
    EXPECT_EQ(runTask(cashbook->readEntries(tab, refs, bakeryConfig(), w.spreadsheetId)).size(), 1);
    // The helper had cleared this copy, so finding it here shows that the settings were moved over
    // from the cashbook along the way.
    EXPECT_EQ(live.driveStore->item(refs)->regionConfig, bakeryConfig());
    runTask(businessUse->setPercentage(refs, QStringLiteral("Flour"), 50.0));
    EXPECT_EQ(runTask(businessUse->readPercentages(refs)),
              (BusinessPercentages{{QStringLiteral("Flour"), 50.0}}));
    EXPECT_TRUE(runTask(categories->readCategories(refs)).contains(QStringLiteral("Merchant")));

    // Copied by value before demo mode starts, to be compared with the live sheet after the demo
    // append.
    const auto liveRows = live.spreadsheetStore->sheet(w.spreadsheetId, tab)->rows;
    state::setState(*container, shell::demoModeProvider, true);
    const std::shared_ptr<CashbookService> demo = container->read(cashbookServiceProvider);
    EXPECT_NE(demo, cashbook);
    EXPECT_NE(container->read(categoryServiceProvider), categories);
    EXPECT_NE(container->read(businessUseServiceProvider), businessUse);
    // The demo service writes into the demo stores, never into the live ones.
    const GatewayPair demoPair = container->read(gatewaysProvider);
    // The demo stores hold no cashbook yet, so one is made first. It goes through demoPair, the
    // gateways that the demo service must be using as well for the append to find it.
    const QString demoBook = runTask(demoPair.spreadsheets->createSpreadsheet({}, "Demo"));
    // No demo item has this Reference Lists id. The append still succeeds, and the tab is the one
    // that bakeryConfig gives for the date.
    runTask(demo->appendEntry(entry, QStringLiteral("no-refs"), bakeryConfig(), demoBook));
    EXPECT_EQ(runTask(demo->listYearTabs(demoBook)), QStringList{tab});
    EXPECT_EQ(live.spreadsheetStore->sheet(w.spreadsheetId, tab)->rows, liveRows);
}
} // namespace

// Plays two runs of the app over one cache directory: the first fills the cache from the
// spreadsheet, the second starts from the cache and then catches up with a row added in between.
TEST_F(ProvidersTest, ReferenceListsComeFromTheSpreadsheetThenFromTheCacheInTheNextRun)
{
    // Declared ahead of the containers made below, and removed with its contents when the test
    // ends.
    QTemporaryDir docs;
    ASSERT_TRUE(docs.isValid());
    // Each call builds a new cache object over the same directory, so whatever passes from one run
    // to the next must have gone through the file.
    auto runWithCache = [&] {
        std::vector<state::Override> overrides;
        overrides.push_back(shell::referenceListsCacheProvider.overrideWithValue(
            std::make_shared<shell::ReferenceListsCache>(
                [path = docs.path()]() -> std::optional<QString> { return path; })));
        return makeContainer(std::move(overrides));
    };
    container = runWithCache();
    // Without a user the lists are empty, and the check after it makes sure that this empty result
    // is not written to the cache file.
    EXPECT_EQ(runTask(state::future(*container, referenceListsProvider)), shell::ReferenceLists());
    EXPECT_FALSE(QFile::exists(docs.filePath("reference_lists_cache.json")));

    WorkspaceService setUp(live.pair(), active, nullptr);
    const QStringList categories = {QStringLiteral("Fuel"), QStringLiteral("Tools")};
    const AppWorkspace w =
        runTask(setUp.setUpWorkspace("projectRoot", {}, categories, bakeryConfig()));
    const QString refs = w.referenceListsSpreadsheetId;
    SpreadsheetGateway &sheets = *live.spreadsheets;
    // Appends through the gateway, behind the back of the providers and the cache, as if someone
    // had edited the spreadsheet elsewhere.
    auto append = [&](const QString &tab, const QString &text) {
        runTask(sheets.appendRow(CellRow{CellValue::text(text)}, refs, tab));
    };
    // Added in reverse order, so the expected Alpha, zeta below shows that merchants come back
    // sorted.
    append(QStringLiteral("MerchantList"), QStringLiteral("zeta"));
    append(QStringLiteral("MerchantList"), QStringLiteral("Alpha"));
    // Neither the capitals nor the spaces around it get the name through: the categories read
    // below are exactly the two given at set-up.
    append(QStringLiteral("Categories"), QStringLiteral(" NOTES ")); // a reserved column name
    active->records.insert("u1", "projectRoot");
    signIn("u1");

    const shell::ReferenceLists first = runTask(state::future(*container, referenceListsProvider));
    EXPECT_EQ(first.merchants(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("zeta")}));
    EXPECT_EQ(first.categories(), categories);
    EXPECT_FALSE(first.units().isEmpty());
    EXPECT_EQ(runTask(state::future(*container, unitNamesProvider)), first.units());
    // A separate cache object over the same directory finds the lists under the Reference Lists
    // id, so they did reach the disk.
    EXPECT_EQ(shell::ReferenceListsCache([path = docs.path()]() -> std::optional<QString> {
                  return path;
              }).readEntry(refs),
              first);

    // The next run shows the cached lists at once, then the spreadsheet's after one refresh.
    append(QStringLiteral("MerchantList"), QStringLiteral("Bakers"));
    container = runWithCache();
    // The new container begins with no user again, so the sign-in has to be repeated.
    signIn("u1");
    // Declared before sub, whose callback holds a reference to it, so it is still alive when the
    // subscription is destroyed.
    std::vector<shell::ReferenceLists> seen;
    auto sub = container->listen(
        referenceListsProvider,
        [&](const auto &, const state::AsyncValue<shell::ReferenceLists> &next) {
            // States without a settled value are skipped, so seen holds just the lists that were
            // actually delivered.
            if (auto v = next.settledValue())
                seen.push_back(*v);
        },
        false);
    // Still the two merchants of the first run: the future settles on the cached lists although
    // the spreadsheet already has a third.
    EXPECT_EQ(runTask(state::future(*container, referenceListsProvider)), first);
    // The refresh ends some time later, so the test waits for three merchants. The emptiness check
    // must come first, since back() needs an element.
    ASSERT_TRUE(waitUntil([&] { return !seen.empty() && seen.back().merchants().size() == 3; }));
    // Sorted, the merchants are Alpha, Bakers, zeta, which puts the new one at index 1.
    EXPECT_EQ(seen.back().merchants().value(1), QStringLiteral("Bakers"));
}
