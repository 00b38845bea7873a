// The file-property settings over the live Drive form, against the fake Google server.
#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestDriveGateway.h>
#include <workspace/settings/DrivePropertyStore.h>
#include <workspace/settings/DriveSettings.h>
#include <workspace/settings/PropertyKeys.h>
#include <workspace/settings/PropertyLimits.h>

#include <gmock/gmock.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using testsupport::runTask;
using workspace::DriveSettings;
using workspace::WorkspaceScope;
namespace pk = workspace::propertykeys;

namespace {

// One project in the fake Drive: a root folder with its ledger, and "Reference Lists" below it.
struct Project
{
    // These are ids the fake server handed out when project() added the files, so tests never
    // spell an id by hand.
    QString root;
    QString ledger;
    QString referenceFolder;
    QString referenceLists;

    // The ledger sits directly in the root and the marked spreadsheet directly in referenceFolder,
    // so both folder ids are listed. With the root alone, the list would not name the parent of
    // referenceLists.
    WorkspaceScope scope() const { return {root, {root, referenceFolder}}; }
};

// Runs each test against its own fake server, with the property store and the Drive gateway
// sharing one HTTP transport. The members must stay in this order: store and drive are initialised
// from transport and server.rootUrl(), and destruction in reverse order keeps the server alive
// until its clients are gone.
class DriveSettingsTest : public ::testing::Test
{
protected:
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<http::SocketHttpTransport> transport =
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10));
    std::shared_ptr<workspace::DrivePropertyStore> store =
        std::make_shared<workspace::DrivePropertyStore>(transport, server.rootUrl());
    std::shared_ptr<workspace::RestDriveGateway> drive =
        std::make_shared<workspace::RestDriveGateway>(transport, server.rootUrl());

    // This runs after each test, so a request the fake server recorded as a violation fails the
    // test even when its own expectations passed.
    void TearDown() override { EXPECT_THAT(server.violations(), ::testing::IsEmpty()); }

    // Each call builds a new DriveSettings over the same store and gateway, so a test can write
    // through one object and read through another. Leaving the scope out gives lookups over the
    // whole Drive.
    DriveSettings settings(std::optional<WorkspaceScope> scope = std::nullopt)
    {
        return DriveSettings(store, drive, std::move(scope));
    }

    // Adds the file straight to the fake's state, not over HTTP, so seeding does not show up in
    // updates(). The returned id is what the settings methods take.
    QString spreadsheet(const QString &name, const QString &parent, QMap<QString, QString> props)
    {
        fakegoogle::FakeDriveFile file;
        file.name = name;
        file.mimeType = workspace::kSpreadsheetMimeType;
        file.parents = {parent};
        file.appProperties = std::move(props);
        return server.drive().addFile(file);
    }

    // Seeds one complete project. The ledger is recognised by the kRoot property and the reference
    // spreadsheet by kReferenceLists, not by name: here the ledger shares its name with the root
    // folder, and the reference spreadsheet with its own folder.
    Project project(const QString &name, QMap<QString, QString> ledgerProps = {})
    {
        Project p;
        auto &fake = server.drive();
        p.root = fake.addFolder(name, fake.rootFolderId());
        // The marker goes in after the caller's properties, so it ends up as "true" whatever
        // ledgerProps held for that key.
        ledgerProps.insert(pk::kRoot, QStringLiteral("true"));
        p.ledger = spreadsheet(name, p.root, ledgerProps);
        p.referenceFolder = fake.addFolder(QStringLiteral("Reference Lists"), p.root);
        QMap<QString, QString> marker;
        marker.insert(pk::kReferenceLists, QStringLiteral("true"));
        p.referenceLists = spreadsheet(QStringLiteral("Reference Lists"), p.referenceFolder, marker);
        return p;
    }

    // Reads the fake's stored state without a request. The id must belong to a file the fake
    // holds, since the result is dereferenced at once.
    QMap<QString, QString> propsOf(const QString &id) { return server.drive().file(id)->appProperties; }
    // Counts update requests received over HTTP; changes a test makes directly through
    // server.drive() are not among them.
    int updates() { return server.countOf(QStringLiteral("drive.files.update")); }
};

// All eight region settings in stored form, where numbers and flags are text too. The first test
// uses the map both to seed the ledger and as the expected content of the copy, so a changed value
// here must also match the typed checks there, such as 12.5 for the tax rate.
QMap<QString, QString> regionProps()
{
    QMap<QString, QString> p;
    p.insert(pk::kBusinessName, QStringLiteral("Harbour Lane Bakery"));
    p.insert(pk::kDateFormat, QStringLiteral("monthDayYear"));
    p.insert(pk::kFyStartMonth, QStringLiteral("7"));
    p.insert(pk::kCurrency, QStringLiteral("£"));
    p.insert(pk::kTaxName, QStringLiteral("VAT"));
    p.insert(pk::kTaxInclusive, QStringLiteral("false"));
    p.insert(pk::kTaxRate, QStringLiteral("12.5"));
    p.insert(pk::kBusinessNumberLabel, QStringLiteral("VAT No."));
    return p;
}

// The first read finds no region settings on the reference lists, takes them from the ledger and
// copies them over. The second read must then be answered by the copy alone.
TEST_F(DriveSettingsTest, RegionSettingsMoveFromTheLedgerOnceThenComeFromReferenceLists)
{
    const Project p = project(QStringLiteral("Bakery"), regionProps());
    DriveSettings s = settings(p.scope());

    const auto first = runTask(s.readRegionConfig(p.ledger, p.referenceLists));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->currencySymbol, QStringLiteral("£"));
    EXPECT_EQ(first->dateFormatPreference, shell::DateFormatPreference::monthDayYear);
    EXPECT_EQ(first->defaultTaxRatePercent, 12.5);
    EXPECT_FALSE(first->taxInclusive);
    // All eight keys were copied; the ledger keeps its copy.
    const QMap<QString, QString> copied = propsOf(p.referenceLists);
    const QMap<QString, QString> expected = regionProps();
    // The keys are compared one by one because the reference spreadsheet also holds its marker, so
    // the two maps are not equal as a whole.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(copied.value(it.key()), it.value()) << it.key().toStdString();
    // The marker has to survive the copy, or later lookups by kReferenceLists would no longer find
    // this file.
    EXPECT_EQ(copied.value(pk::kReferenceLists), QStringLiteral("true"));
    EXPECT_EQ(propsOf(p.ledger).value(pk::kBusinessName), QStringLiteral("Harbour Lane Bakery"));
    // One update for eight keys: the copy goes out as a single request, not one per setting.
    EXPECT_EQ(updates(), 1);

    // Changing the ledger behind the settings' back shows which file answers. If the second read
    // still used the ledger, the name would come back as "Old", and a repeated copy would raise
    // the update count to 2.
    server.drive().file(p.ledger)->appProperties.insert(pk::kBusinessName, QStringLiteral("Old"));
    const auto second = runTask(s.readRegionConfig(p.ledger, p.referenceLists));
    EXPECT_EQ(second, first);
    EXPECT_EQ(updates(), 1);
}

TEST_F(DriveSettingsTest, WritingRegionSettingsStoresAllEightKeysAndKeepsOthers)
{
    const Project p = project(QStringLiteral("Bakery"));
    // Only the date format and the first month of the year are given. The other fields take their
    // defaults, which the checks below show to include an empty business name and tax-inclusive
    // prices.
    auto config = shell::RegionConfig::fromProperties(
        [] {
            shell::FilePropertyMap m;
            m.insert(pk::kDateFormat, QStringLiteral("dayMonthYear"));
            m.insert(pk::kFyStartMonth, QStringLiteral("4"));
            return m;
        }());
    ASSERT_TRUE(config);
    config->defaultTaxRatePercent = 10;
    runTask(settings(p.scope()).writeRegionConfig(p.referenceLists, *config));
    const QMap<QString, QString> stored = propsOf(p.referenceLists);
    // The rate is set as the whole number 10 but stored with a decimal place, as "10.0".
    EXPECT_EQ(stored.value(pk::kTaxRate), QStringLiteral("10.0"));
    EXPECT_EQ(stored.value(pk::kTaxInclusive), QStringLiteral("true"));
    EXPECT_EQ(stored.value(pk::kFyStartMonth), QStringLiteral("4"));
    // This check alone would also pass if the key were absent, since value() then returns an empty
    // string too. The size check below is what shows that the empty name was stored.
    EXPECT_EQ(stored.value(pk::kBusinessName), QString());
    EXPECT_EQ(stored.size(), 9); // the eight and the marker
    // The ledger carries no region settings in this test, so an equal result can only come from
    // the reference lists.
    EXPECT_EQ(runTask(settings(p.scope()).readRegionConfig(p.ledger, p.referenceLists)), config);
}

TEST_F(DriveSettingsTest, WritersSendOnlyTheirKeysAndANullRemovesOne)
{
    const Project p = project(QStringLiteral("Bakery"));
    DriveSettings s = settings(p.scope());
    const QString logbook = spreadsheet(QStringLiteral("Logbook"), p.root, {});

    runTask(s.markLogbookSpreadsheet(logbook));
    runTask(s.writeLogbookUnit(logbook, shell::DistanceUnit::miles));
    EXPECT_EQ(runTask(s.readLogbookUnit(logbook)), shell::DistanceUnit::miles);
    EXPECT_EQ(runTask(s.findLogbookSpreadsheet(p.root)), logbook);
    // The search covers just the folder it is given. The logbook's parent is the root, so asking
    // for the reference folder finds nothing.
    EXPECT_EQ(runTask(s.findLogbookSpreadsheet(p.referenceFolder)), std::nullopt);

    // Emptying the request record makes the removal the first entry. The read after it adds
    // requests of its own, which is why front() is examined and not the number of requests.
    server.clearRequests();
    runTask(s.clearLogbookUnit(logbook));
    EXPECT_EQ(runTask(s.readLogbookUnit(logbook)), std::nullopt);
    EXPECT_EQ(propsOf(logbook).value(pk::kLogbook), QStringLiteral("true"));
    // A removal needs no look at the file first: one update, whose body names only its key.
    const auto sent = server.requests();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(server.methodIdOf(sent.front()), QStringLiteral("drive.files.update"));
    // Drive deletes an app property when it is sent as JSON null; a key that is merely left out
    // keeps its value. Comparing parsed objects keeps spacing out of the test.
    EXPECT_EQ(QJsonDocument::fromJson(sent.front().body).object(),
              QJsonDocument::fromJson(R"({"appProperties":{"kqrpLogbookUnit":null}})").object());

    // Any other text reads as kilometres.
    server.drive().file(logbook)->appProperties.insert(pk::kLogbookUnit, QStringLiteral("Miles"));
    // The match is exact, so "Miles" with a capital is not miles. An unknown text still gives a
    // unit, whereas the absent key above gave no value at all.
    EXPECT_EQ(runTask(s.readLogbookUnit(logbook)), shell::DistanceUnit::kilometres);
}

TEST_F(DriveSettingsTest, CashbookOptionsMoveOverAndEmailPreferencesLiveOnReferenceLists)
{
    QMap<QString, QString> legacyOptions;
    legacyOptions.insert(pk::kCashbookShape, QStringLiteral("separate"));
    // The repeated "net" is deliberate: it lets the test tell a raw copy of the text from one
    // written out again from the parsed options.
    legacyOptions.insert(pk::kCashbookTaxSummaryColumns, QStringLiteral("net,net,paid"));
    const Project p = project(QStringLiteral("Bakery"), legacyOptions);
    DriveSettings s = settings(p.scope());

    const auto options = runTask(s.readCashbookExportOptions(p.ledger, p.referenceLists));
    ASSERT_TRUE(options);
    EXPECT_EQ(options->taxSummaryColumns,
              QList<shell::TaxSummaryColumn>({shell::TaxSummaryColumn::net,
                                              shell::TaxSummaryColumn::paid}));
    // The copy holds "net,paid", not the ledger's "net,net,paid", so what moves over is the parsed
    // record in its own stored form.
    EXPECT_EQ(propsOf(p.referenceLists).value(pk::kCashbookTaxSummaryColumns),
              QStringLiteral("net,paid"));

    // No file id is passed here: the email methods find the reference spreadsheet themselves
    // through the scope. Nothing has been written yet, so the answer is no value, not an empty
    // record.
    EXPECT_EQ(runTask(s.readEmailFilterPreferences()), std::nullopt);
    runTask(s.writeEmailFilterPreferences(QStringList({"pdf", "png"}), QStringLiteral("Tax")));
    const auto prefs = runTask(s.readEmailFilterPreferences());
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->fileTypes, QStringList({"pdf", "png"}));
    EXPECT_EQ(propsOf(p.referenceLists).value(pk::kEmailKeywords), QStringLiteral("Tax"));
}

TEST_F(DriveSettingsTest, SettingsThatCannotFitFailBeforeAnyUpdate)
{
    const Project p = project(QStringLiteral("Bakery"));
    DriveSettings s = settings(p.scope());
    auto config = *shell::RegionConfig::fromProperties([] {
        shell::FilePropertyMap m;
        m.insert(pk::kDateFormat, QStringLiteral("dayMonthYear"));
        m.insert(pk::kFyStartMonth, QStringLiteral("1"));
        return m;
    }());
    // "é" takes two bytes in UTF-8, so 60 characters make 120 bytes. With the 11-byte key that is
    // 131, over the limit of 124 for key and value together. Counted in characters it would be 71
    // and would wrongly pass.
    config.businessName = QString(60, QChar(0x00E9)); // 120 bytes
    EXPECT_THROW(runTask(s.writeRegionConfig(p.referenceLists, config)),
                 workspace::PropertyLimitError);

    // A file with 25 properties has no room for eight more.
    for (int i = 0; i < 24; ++i)
        server.drive().file(p.referenceLists)->appProperties.insert(QStringLiteral("kqiv%1").arg(i),
                                                                   QStringLiteral("x"));
    // A short name again, so the size check passes and only the number of properties can fail: 25
    // present and 8 new make 33, above the 30 allowed.
    config.businessName = QStringLiteral("Bakery");
    try {
        runTask(s.writeRegionConfig(p.referenceLists, config));
        FAIL() << "no limit error";
    } catch (const workspace::PropertyLimitError &e) {
        EXPECT_THAT(e.text().toStdString(), ::testing::HasSubstr("most settings Drive allows"));
    }
    // Covers both failed writes: each limit is checked before anything is sent, so the file is
    // never left half updated.
    EXPECT_EQ(updates(), 0);
}

TEST_F(DriveSettingsTest, LookupsForOneProjectNeverFindAnotherProjectsFiles)
{
    // Project A was made first, so Drive lists its files first.
    const Project a = project(QStringLiteral("Alpha"), regionProps());
    const Project b = project(QStringLiteral("Beta"));
    QMap<QString, QString> export25;
    // Both exports carry the same year, so the property cannot tell them apart and only the
    // folders in the scope can.
    export25.insert(pk::kCashbookExportFy, QStringLiteral("FY2024-25"));
    const QString exportA = spreadsheet(QStringLiteral("Alpha FY2024-25"), a.root, export25);
    const QString exportB = spreadsheet(QStringLiteral("Beta FY2024-25"), b.root, export25);

    DriveSettings forB = settings(b.scope());
    EXPECT_EQ(runTask(forB.findReferenceListsSpreadsheet()), b.referenceLists);
    EXPECT_EQ(runTask(forB.findCashbookExport(QStringLiteral("FY2024-25"))), exportB);
    EXPECT_EQ(runTask(forB.findCashbookExport(QStringLiteral("FY2023-24"))), std::nullopt);
    // B has no settings of its own: A's must not be read, nor copied over.
    EXPECT_EQ(runTask(forB.readRegionConfig(std::nullopt, std::nullopt)), std::nullopt);
    // The write picks its target by lookup, so a lookup that strayed outside the scope would put
    // Beta's keywords on Alpha's spreadsheet.
    runTask(forB.writeEmailFilterPreferences(QStringList({"pdf"}), QStringLiteral("Beta")));
    EXPECT_FALSE(propsOf(a.referenceLists).contains(pk::kEmailKeywords));
    EXPECT_EQ(propsOf(b.referenceLists).value(pk::kEmailKeywords), QStringLiteral("Beta"));
    EXPECT_FALSE(propsOf(b.referenceLists).contains(pk::kBusinessName));

    // Without a scope the lookups span the whole Drive, and the first project answers.
    DriveSettings unscoped = settings();
    // Both exports match now, and the one listed first is returned; that is why Alpha has to be
    // created before Beta.
    EXPECT_EQ(runTask(unscoped.findCashbookExport(QStringLiteral("FY2024-25"))), exportA);
    EXPECT_EQ(runTask(unscoped.findReferenceListsSpreadsheet()), a.referenceLists);
}

TEST_F(DriveSettingsTest, StoredTextsCannotChangeAQuery)
{
    const Project p = project(QStringLiteral("Bakery"));
    DriveSettings s = settings(p.scope());
    // Put into a query as it stands, the quote after FY would close the string early and the rest
    // would become a condition on the file name. Escaped, the whole text is one value to compare.
    const QString tricky = QStringLiteral("FY' or name contains 'a");
    runTask(s.markCashbookExport(tricky, p.ledger));
    EXPECT_EQ(runTask(s.findCashbookExport(tricky)), p.ledger);
    // "FY" is only the beginning of the stored text. The lookup compares the whole value, so it
    // must not match.
    EXPECT_EQ(runTask(s.findCashbookExport(QStringLiteral("FY"))), std::nullopt);

    // Here the quotes sit in a folder id. Unlike a stored text, which is searched for as given,
    // such an id must make the lookup fail; the test leaves the type of the exception open.
    WorkspaceScope bad{QStringLiteral("x' in parents or 'y"), {}};
    EXPECT_ANY_THROW(runTask(settings(bad).findCashbookExport(QStringLiteral("FY"))));
}

} // namespace
