// The file-property settings over the demo stores: the same rules as over the live Drive, kept
// in the demo items' fields.
#include <testsupport/RunTask.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/demo/DemoGateways.h>
#include <workspace/settings/DriveSettings.h>
#include <workspace/settings/PropertyKeys.h>
#include <workspace/settings/PropertyLimits.h>

#include <gtest/gtest.h>

using testsupport::runTask;
using namespace workspace;
namespace pk = workspace::propertykeys;

namespace {

// Holds ids and no references to items, so a test looks each item up again and sees its current
// fields.
struct DemoProject
{
    QString root;
    QString ledger;
    QString referenceFolder;
    QString referenceLists;

    // Lists both folders because the files sit at different levels: the ledger is directly in the
    // root, the Reference Lists spreadsheet one folder below it.
    WorkspaceScope scope() const { return {root, {root, referenceFolder}}; }
};

// Tests write fields on the demo items directly and read them through DriveSettings, or the other
// way round, so both directions of the mapping between fields and properties are exercised.
class SettingsOverDemoTest : public ::testing::Test
{
protected:
    DemoGateways demo = DemoGateways::create();

    // Each call makes a new object over the same demo stores. With no scope given, lookups are not
    // limited to one project, which the last test uses to find Alpha's export.
    DriveSettings settings(std::optional<WorkspaceScope> scope = std::nullopt)
    {
        return DriveSettings(demo.properties, demo.drive, std::move(scope));
    }
    DemoDriveItem &spreadsheet(const QString &name, const QString &parent)
    {
        QStringList parents;
        parents.append(parent);
        return demo.driveStore->addFile(name, kSpreadsheetMimeType, parents);
    }
    // Builds what a set-up project looks like, with the markers set as fields and no settings
    // stored yet.
    DemoProject project(const QString &name)
    {
        DemoProject p;
        p.root = demo.driveStore->findOrCreateFolder(name, "root");
        DemoDriveItem &ledger = spreadsheet(name, p.root);
        ledger.isWorkspaceRoot = true;
        // The id is copied out before more items are added, so nothing depends on the reference
        // into the store after that point.
        p.ledger = ledger.id;
        p.referenceFolder = demo.driveStore->findOrCreateFolder("Reference Lists", p.root);
        DemoDriveItem &refs = spreadsheet("Reference Lists", p.referenceFolder);
        refs.isReferenceLists = true;
        p.referenceLists = refs.id;
        return p;
    }
    // For ids that exist, since the result is dereferenced. A test that expects no item asks the
    // store itself.
    DemoDriveItem &item(const QString &id) { return *demo.driveStore->item(id); }
};

// Two results differ in the business name alone, so an unequal comparison points to which write
// was read back.
shell::RegionConfig config(const QString &name)
{
    shell::RegionConfig c;
    c.businessName = name;
    c.dateFormatPreference = shell::DateFormatPreference::monthDayYear;
    c.financialYearStartMonth = 7;
    c.defaultTaxRatePercent = 12.5;
    return c;
}

TEST_F(SettingsOverDemoTest, RegionSettingsMoveOverOnceAndAreWrittenWhole)
{
    const DemoProject p = project("Bakery");
    item(p.ledger).regionConfig = config("Old home");
    DriveSettings s = settings(p.scope());

    EXPECT_EQ(runTask(s.readRegionConfig(p.ledger, p.referenceLists)), config("Old home"));
    EXPECT_EQ(item(p.referenceLists).regionConfig, config("Old home"));
    // Changed after the move-over to show that it happens once: Reference Lists now has its own
    // copy, and the next read still returns Old home.
    item(p.ledger).regionConfig = config("Changed later");
    EXPECT_EQ(runTask(s.readRegionConfig(p.ledger, p.referenceLists)), config("Old home"));

    runTask(s.writeRegionConfig(p.referenceLists, config("New")));
    EXPECT_EQ(item(p.referenceLists).regionConfig, config("New"));
    // Writing the settings whole replaces the settings, not the marker that identifies the file.
    EXPECT_TRUE(item(p.referenceLists).isReferenceLists);
    // Without ids the workspace's own files are found.
    EXPECT_EQ(runTask(s.readRegionConfig(std::nullopt, std::nullopt)), config("New"));
}

// The cashbook reads the settings as the rest of the app does: settings still on the ledger
// are copied onto Reference Lists by its first read.
TEST_F(SettingsOverDemoTest, TheCashbooksReaderMovesTheSettingsOverToo)
{
    const DemoProject p = project("Bakery");
    shell::RegionConfig old = config("Old home");
    // A tax name set just for this test, so that it can be followed from the ledger's settings
    // into the column name of the tab context.
    old.taxName = QStringLiteral("GST");
    item(p.ledger).regionConfig = old;
    CashbookService cashbook(*demo.spreadsheets,
                             CashbookService::regionConfigReaderOver(demo.properties, demo.drive));

    const CashbookTabContext context = runTask(cashbook.loadTabContext(p.referenceLists, p.ledger));
    EXPECT_EQ(context.taxColumnName, std::optional<QString>(QStringLiteral("GST")));
    EXPECT_EQ(item(p.referenceLists).regionConfig, old);
}

TEST_F(SettingsOverDemoTest, WritersTouchOnlyTheirKeysAndANullRemovesOne)
{
    const DemoProject p = project("Bakery");
    DriveSettings s = settings(p.scope());
    const QString logbook = spreadsheet("Logbook", p.root).id;
    runTask(s.markLogbookSpreadsheet(logbook));
    runTask(s.writeLogbookUnit(logbook, shell::DistanceUnit::miles));
    // The search finds the file through the mark set above and the root folder it lies in.
    EXPECT_EQ(runTask(s.findLogbookSpreadsheet(p.root)), logbook);
    EXPECT_EQ(runTask(s.readLogbookUnit(logbook)), shell::DistanceUnit::miles);

    // Keys of other subsystems are kept as they were written.
    AppProperties invoiceChunk;
    // A key that the logbook calls do not use, stored beside theirs to see whether clearing the
    // unit disturbs it.
    invoiceChunk.insert(QStringLiteral("kqiv0"), QStringLiteral("{\"a\":1}"));
    runTask(s.writeProperties(logbook, invoiceChunk));

    // Removes one key. The checks after it look at the three sides of that: the unit is gone, the
    // logbook mark is still set, and the foreign key keeps its text.
    runTask(s.clearLogbookUnit(logbook));
    EXPECT_EQ(runTask(s.readLogbookUnit(logbook)), std::nullopt);
    EXPECT_TRUE(item(logbook).isLogbook);
    const auto props = runTask(s.getAppProperties(logbook));
    ASSERT_TRUE(props);
    EXPECT_EQ(props->value(QStringLiteral("kqiv0")), QStringLiteral("{\"a\":1}"));
    EXPECT_FALSE(props->contains(pk::kLogbookUnit));
    // Unknown ids read as nothing and make nothing.
    EXPECT_EQ(runTask(s.readLogbookUnit("nope")), std::nullopt);
    EXPECT_FALSE(demo.driveStore->item("nope"));
}

TEST_F(SettingsOverDemoTest, ExportOptionsMoveOverAndEmailPreferencesLiveOnReferenceLists)
{
    const DemoProject p = project("Bakery");
    CashbookExportOptions separate;
    separate.shape = shell::MerchantItemsShape::separate;
    separate.includeTax = false;
    item(p.ledger).cashbookExportOptions = separate;
    DriveSettings s = settings(p.scope());

    EXPECT_EQ(runTask(s.readCashbookExportOptions(p.ledger, p.referenceLists)), separate);
    EXPECT_EQ(item(p.referenceLists).cashbookExportOptions, separate);

    // Preferences that were never stored read as no value, which a caller can tell apart from an
    // empty list.
    EXPECT_EQ(runTask(s.readEmailFilterPreferences()), std::nullopt);
    // No file id is passed: the settings object finds the Reference Lists spreadsheet through its
    // scope.
    runTask(s.writeEmailFilterPreferences(QStringList({"pdf", "png"}), QStringLiteral("Tax")));
    const auto stored = item(p.referenceLists).emailFilterPreferences;
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->fileTypes, QStringList({"pdf", "png"}));
    EXPECT_EQ(runTask(s.readEmailFilterPreferences()), stored);
}

// Both projects live in the same stores, so the scope alone keeps Beta's lookups away from Alpha's
// files.
TEST_F(SettingsOverDemoTest, OneProjectNeverReadsAnothersAndLimitsStillHold)
{
    const DemoProject a = project("Alpha");
    const DemoProject b = project("Beta");
    item(a.referenceLists).regionConfig = config("Alpha");
    // The temporary settings object lives until the end of the full expression, and so until
    // runTask has finished the task that uses it.
    runTask(settings(a.scope()).markCashbookExport("FY2024-25", a.ledger));

    DriveSettings forB = settings(b.scope());
    EXPECT_EQ(runTask(forB.findReferenceListsSpreadsheet()), b.referenceLists);
    EXPECT_EQ(runTask(forB.findCashbookExport("FY2024-25")), std::nullopt);
    EXPECT_EQ(runTask(forB.readRegionConfig(std::nullopt, std::nullopt)), std::nullopt);
    // The same lookup without a scope finds Alpha's file, which shows that the mark exists and
    // that Beta missed it because of its scope.
    EXPECT_EQ(runTask(settings().findCashbookExport("FY2024-25")), a.ledger);

    // This character takes two bytes in UTF-8, so a name of 60 characters is 120 bytes long.
    shell::RegionConfig tooLong = config(QString(60, QChar(0x00E9)));
    EXPECT_THROW(runTask(forB.writeRegionConfig(b.referenceLists, tooLong)),
                 PropertyLimitError);
    // The refused write leaves no settings behind, not even the fields that would have fitted.
    EXPECT_FALSE(item(b.referenceLists).regionConfig);
}

} // namespace
