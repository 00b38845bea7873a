// The changes to merchants, saved items and units as one set of scenarios, run over the live
// spreadsheet gateway against the fake Google server (which holds every request against the
// API descriptions and refuses writes past a tab's grid) and over the demo store.

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <shell/Errors.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/ReferenceListsService.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/cashbook/TextColumns.h>
#include <workspace/demo/DemoGateways.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace workspace;
using testsupport::runTask;

// Google Test finds PrintTo by argument-dependent lookup, so these overloads must sit in the
// namespace that holds QString. The Qt macros open that namespace when Qt is built inside one and
// expand to nothing otherwise. Without the overloads a failed comparison would show a QString as a
// list of single characters, hard to read.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
// Grids are lists of string lists, so Google Test prints the outer list itself and calls this for
// each row.
inline void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace {

// The tab names are used both to create the spreadsheet and to address it, so they must match the
// names the service looks for.
const QString kMerchants = QStringLiteral("MerchantList");
const QString kUnits = QStringLiteral("Units");

// One store under test, behind the gateway interface the service takes. The scenarios see nothing
// else of it, which is what lets the same body run over both stores.
class SheetsRig
{
public:
    virtual ~SheetsRig() = default;
    virtual std::shared_ptr<SpreadsheetGateway> sheets() = 0;
    // Requests that broke the API's rules (live form only).
    virtual QStringList violations() { return {}; }
};

// Speaks real HTTP through a local socket to a fake server that this rig owns, so the gateway's
// request building and answer parsing are exercised too.
class LiveRig : public SheetsRig
{
public:
    std::shared_ptr<SpreadsheetGateway> sheets() override { return m_sheets; }
    QStringList violations() override { return m_server.violations(); }

private:
    // Must stay declared before the gateway: members are initialised in order of declaration, and
    // the gateway's initialiser asks the server for its root URL.
    fakegoogle::FakeGoogleServer m_server{testsupport::apiDescriptionsDir()};
    std::shared_ptr<RestSpreadsheetGateway> m_sheets = std::make_shared<RestSpreadsheetGateway>(
        std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)),
        m_server.rootUrl());
};

// Runs the scenarios with no server. It inherits the empty violations list, so the check in
// TearDown has nothing to report here.
class DemoRig : public SheetsRig
{
public:
    std::shared_ptr<SpreadsheetGateway> sheets() override { return m_demo.spreadsheets; }

private:
    DemoGateways m_demo = DemoGateways::create();
};

// A test parameter holding a way to make a rig, not a rig, so that each test starts with a store
// of its own and leaves nothing to the next.
struct RigFactory
{
    // Becomes the suffix of the test's name, so it must be unique among the factories and made of
    // letters, digits or underscores.
    std::string name;
    std::function<std::unique_ptr<SheetsRig>()> make;
};

// Without this, Google Test would describe the parameter in its output as a dump of raw bytes.
void PrintTo(const RigFactory &factory, std::ostream *os)
{
    *os << factory.name;
}

// What a user sees: trailing empty cells are no content (Sheets leaves them out of a read, the
// demo store may keep them).
QList<QStringList> texts(const CellRows &rows)
{
    QList<QStringList> out;
    for (const CellRow &row : rows) {
        QStringList cells = rowTexts(row);
        // Only cells at the end go, and only truly empty ones: a gap between two items stays, and
        // so does a cell of spaces. An all-empty row becomes an empty list but is still counted as
        // a row, so the tests can see blank rows keep their place.
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        out.append(cells);
    }
    return out;
}

// Every cell goes in as text, the counts too, so "3" in a seeded unit row is the text 3 and not a
// number.
CellRows typed(const QList<QStringList> &rows)
{
    CellRows out;
    for (const QStringList &row : rows)
        out.append(textRow(row));
    return out;
}

class ReferenceListsScenarios : public ::testing::TestWithParam<RigFactory>
{
protected:
    // Both tabs start with just their header in row 1, which is why the seed helpers write from
    // row 2. The service shares the gateway with the fixture, so a test can seed or inspect the
    // sheet behind the service's back.
    void SetUp() override
    {
        rig = GetParam().make();
        sheets = rig->sheets();
        service = std::make_unique<ReferenceListsService>(sheets);
        refs = runTask(sheets->createSpreadsheet({kMerchants, QStringLiteral("Categories"), kUnits},
                                                 QStringLiteral("Reference Lists")));
        runTask(sheets->writeRow(textRow({QStringLiteral("Merchant Name")}), 1, refs, kMerchants));
        runTask(sheets->writeRow(textRow({QStringLiteral("Unit"), QStringLiteral("Use Count")}), 1,
                                 refs, kUnits));
    }
    void TearDown() override
    {
        // Has to come before the rig is released, as the rig holds the record. It runs after every
        // scenario, so a request that breaks the API's rules fails the test even when the
        // resulting cells look right.
        EXPECT_THAT(rig->violations(), ::testing::IsEmpty());
        // Users go before what they use: the service and the fixture's own pointer let go of the
        // gateway first, then the rig takes down the gateway and, in the live form, the server
        // behind it.
        service.reset();
        sheets.reset();
        rig.reset();
    }

    // Writes a block whose top left cell is column 1, row 2, straight through the gateway, so rows
    // can be untidy in ways the service itself would not write.
    void seedMerchants(const QList<QStringList> &rows)
    {
        runTask(sheets->writeBlock(refs, 1, 2, kMerchants, typed(rows)));
    }
    void seedUnits(const QList<QStringList> &rows)
    {
        runTask(sheets->writeBlock(refs, 1, 2, kUnits, typed(rows)));
    }
    // The tab below its header as a user sees it, as wide as the tab, so a stale tail shows.
    QList<QStringList> merchantGrid() { return texts(runTask(service->readMerchantRows(refs))); }
    // Reads through the gateway and not the service, so the names and counts are seen as stored,
    // before the service trims or merges them.
    QList<QStringList> unitGrid()
    {
        return texts(runTask(sheets->readRange(QStringLiteral("A2:B"), refs, kUnits)));
    }

    std::unique_ptr<SheetsRig> rig;
    std::shared_ptr<SpreadsheetGateway> sheets;
    std::unique_ptr<ReferenceListsService> service;
    QString refs;
};

using Grid = QList<QStringList>;

// The new name goes in front of the first name that sorts after it. Ace Hardware is in row 2, the
// blank row is 3 and Zed Fuel is 4, so Metro Market takes row 4 and Zed Fuel moves to 5. The blank
// row is neither filled nor taken as the end of the list.
TEST_P(ReferenceListsScenarios, AddMerchantGoesInAtItsSortedPlacePassingOverBlankRows)
{
    seedMerchants({{"Ace Hardware", "nails"}, {""}, {"Zed Fuel"}});
    runTask(service->addMerchant(refs, QStringLiteral("  Metro Market ")));
    EXPECT_EQ(merchantGrid(), (Grid{{"Ace Hardware", "nails"}, {}, {"Metro Market"}, {"Zed Fuel"}}));

    // Listed already in other capitals, or blank: nothing written.
    runTask(service->addMerchant(refs, QStringLiteral("METRO market")));
    runTask(service->addMerchant(refs, QStringLiteral("   ")));
    EXPECT_EQ(merchantGrid(), (Grid{{"Ace Hardware", "nails"}, {}, {"Metro Market"}, {"Zed Fuel"}}));
    // After every name: appended (where Sheets finds the table's end; readers sort).
    runTask(service->addMerchant(refs, QStringLiteral("Zoo Cafe")));
    EXPECT_EQ(runTask(service->readMerchantNames(refs)),
              (QStringList{"Ace Hardware", "Metro Market", "Zed Fuel", "Zoo Cafe"}));
}

// Row 1 is taken to be the header and is not read as a merchant. Were a name appended to an empty
// tab without one, it would land in row 1 and never be listed.
TEST_P(ReferenceListsScenarios, AnAppendPutsBackAClearedHeaderSoTheMerchantIsListed)
{
    const QString bare =
        runTask(sheets->createSpreadsheet({kMerchants}, QStringLiteral("Headerless")));
    runTask(service->addMerchant(bare, QStringLiteral("Corner Shop")));
    // An unknown merchant given items is appended with them, not sorted in: Ace Hardware ends up
    // below Corner Shop in the grid, while the name list read afterwards is in order.
    runTask(service->addMerchantItems(bare, QStringLiteral("Ace Hardware"), {"nails"}));
    EXPECT_EQ(texts(runTask(sheets->readRange(QStringLiteral("A1:B"), bare, kMerchants))),
              (Grid{{"Merchant Name"}, {"Corner Shop"}, {"Ace Hardware", "nails"}}));
    EXPECT_EQ(runTask(service->readMerchantNames(bare)),
              (QStringList{"Ace Hardware", "Corner Shop"}));
    // A header in place is left alone.
    runTask(sheets->writeRow(textRow({QStringLiteral("Merchants")}), 1, bare, kMerchants));
    runTask(service->addMerchant(bare, QStringLiteral("Zed Fuel")));
    // The header's wording is not checked. Any text in A1 counts as a header, so a user's own
    // wording survives an append.
    EXPECT_EQ(texts(runTask(sheets->readRange(QStringLiteral("A1"), bare, kMerchants))),
              (Grid{{"Merchants"}}));
}

// Four entered items become two: the spaces round "screws" go, "SCREWS" is the same item in other
// capitals, the empty one is dropped, and what remains is sorted.
TEST_P(ReferenceListsScenarios, ItemsAreMergedTrimmedAndSortedWithTheFirstFormKept)
{
    runTask(service->addMerchantItems(refs, QStringLiteral("Bunnings"),
                                      {"  screws ", "SCREWS", "", "bolts"}));
    EXPECT_EQ(merchantGrid(), (Grid{{"Bunnings", "bolts", "screws"}}));

    // Known in other capitals: no rewrite, so the stored capitals of the name stay.
    runTask(service->addMerchantItems(refs, QStringLiteral("BUNNINGS"), {"Bolts"}));
    EXPECT_EQ(merchantGrid(), (Grid{{"Bunnings", "bolts", "screws"}}));
    // A new item rewrites the row with the name as just entered.
    runTask(service->addMerchantItems(refs, QStringLiteral("BUNNINGS "), {"Anchors"}));
    EXPECT_EQ(merchantGrid(), (Grid{{"BUNNINGS", "Anchors", "bolts", "screws"}}));
    EXPECT_EQ(runTask(service->savedItemsOf(refs, QStringLiteral(" bunnings"))),
              (QStringList{"Anchors", "bolts", "screws"}));
    // A blank name and an unknown one both give an empty list, not an error.
    EXPECT_TRUE(runTask(service->savedItemsOf(refs, QStringLiteral("  "))).isEmpty());
    EXPECT_TRUE(runTask(service->savedItemsOf(refs, QStringLiteral("Nobody"))).isEmpty());
}

// Rows typed by hand are matched by trimmed text without regard to capitals, yet the names are
// listed as stored, so "Shell " keeps its trailing space. "coles" before "Shell " also shows that
// sorting ignores capitals, since a plain character comparison would put the capital S first.
TEST_P(ReferenceListsScenarios, HandEditedRowsAreFoundAndReadTolerantly)
{
    // A blank row, a name with a trailing blank, items with blanks and gaps between them.
    seedMerchants({{"   "}, {"Shell ", " diesel", "", "Adblue  "}, {"coles", "milk", "Bread"}});
    EXPECT_EQ(runTask(service->readMerchantNames(refs)), (QStringList{"coles", "Shell "}));
    EXPECT_EQ(runTask(service->savedItemsOf(refs, QStringLiteral("SHELL"))),
              (QStringList{"Adblue", "diesel"}));

    // Only the row written to is tidied: its items are trimmed, closed up and sorted, and its name
    // becomes the one just entered. The coles row keeps its unsorted items and the row of spaces
    // stays.
    runTask(service->addMerchantItems(refs, QStringLiteral("shell"), {"oil"}));
    EXPECT_EQ(merchantGrid(), (Grid{{"   "}, {"shell", "Adblue", "diesel", "oil"},
                                    {"coles", "milk", "Bread"}}));
}

// A shorter row written over a longer one leaves the old last cells unless they are blanked. Here
// Bunnings fills A to E. Without "nails" it fills A to D, with "screws" moved from E to D, and an
// E left alone would list "screws" twice.
TEST_P(ReferenceListsScenarios, ARewrittenRowKeepsNothingOfItsOldTail)
{
    seedMerchants({{"Bunnings", "anchors", "bolts", "nails", "screws"}, {"Coles", "milk"}});
    runTask(service->deleteSavedItem(refs, QStringLiteral("bunnings"), QStringLiteral(" NAILS ")));
    EXPECT_EQ(merchantGrid(),
              (Grid{{"Bunnings", "anchors", "bolts", "screws"}, {"Coles", "milk"}}));

    // Renaming onto an item already there merges the two: the row is one cell shorter.
    runTask(service->renameSavedItem(refs, QStringLiteral("Bunnings"), QStringLiteral("anchors"),
                                     QStringLiteral("Bolts")));
    EXPECT_EQ(merchantGrid(), (Grid{{"Bunnings", "bolts", "screws"}, {"Coles", "milk"}}));
    // The new text is trimmed and the row sorted again. "Wall plugs" comes after "bolts" because
    // capitals do not count in the order.
    runTask(service->renameSavedItem(refs, QStringLiteral("Bunnings"), QStringLiteral("screws"),
                                     QStringLiteral("  Wall plugs ")));
    EXPECT_EQ(merchantGrid(), (Grid{{"Bunnings", "bolts", "Wall plugs"}, {"Coles", "milk"}}));

    // The last item gone leaves the name alone; a missing item or merchant writes nothing.
    runTask(service->deleteSavedItem(refs, QStringLiteral("Coles"), QStringLiteral("Milk")));
    runTask(service->deleteSavedItem(refs, QStringLiteral("Coles"), QStringLiteral("milk")));
    runTask(service->deleteSavedItem(refs, QStringLiteral("Aldi"), QStringLiteral("milk")));
    // By now "milk" is gone from Coles, so the rename has no item to act on, and it must not add
    // "cream" as a new one.
    runTask(service->renameSavedItem(refs, QStringLiteral("Coles"), QStringLiteral("milk"),
                                     QStringLiteral("cream")));
    EXPECT_EQ(merchantGrid(), (Grid{{"Bunnings", "bolts", "Wall plugs"}, {"Coles"}}));
}

// A new tab has a limited number of columns, and writes past them are refused, so the service has
// to widen the tab first. Thirty items and the name make 31 cells, which reaches column AE.
TEST_P(ReferenceListsScenarios, AMerchantWithThirtyItemsWidensTheTab)
{
    QStringList items;
    // The numbers are padded to two digits because items come back sorted as text, where "item 10"
    // would otherwise come before "item 2" and the lists would not match.
    for (int i = 1; i <= 30; ++i)
        items.append(QStringLiteral("item %1").arg(i, 2, 10, QLatin1Char('0')));
    // A stored merchant growing past column Z one item at a time (its 26th item is the 27th
    // cell), then a new merchant appended with all thirty.
    runTask(service->addMerchant(refs, QStringLiteral("Corner Shop")));
    for (const QString &item : items.mid(0, 26))
        runTask(service->addMerchantItems(refs, QStringLiteral("Corner Shop"), {item}));
    runTask(service->addMerchantItems(refs, QStringLiteral("Big Store"), items));

    EXPECT_EQ(runTask(service->savedItemsOf(refs, QStringLiteral("Big Store"))), items);
    EXPECT_EQ(runTask(service->savedItemsOf(refs, QStringLiteral("Corner Shop"))),
              items.mid(0, 26));
    // Deleting the first item shifts the other 29 one cell to the left across column Z, and the
    // emptied last cell must not come back as an item.
    runTask(service->deleteSavedItem(refs, QStringLiteral("Big Store"), QStringLiteral("item 01")));
    EXPECT_EQ(runTask(service->savedItemsOf(refs, QStringLiteral("Big Store"))), items.mid(1));
}

// Typed into a sheet, these texts would turn into a formula, a number, a truth value or a date, or
// lose their leading quote. Each is used as a merchant, an item and a unit, so every kind of write
// has to store it as plain text and every match has to find it again.
TEST_P(ReferenceListsScenarios, HostileTextsReadBackUnchanged)
{
    const QStringList hostile{"=IMPORTXML(\"http://x\",\"//a\")", "+61 400 000 000", "TRUE",
                              "1/2", "-5", "'quoted", "@home"};
    for (const QString &name : hostile) {
        runTask(service->addMerchant(refs, name));
        runTask(service->addMerchantItems(refs, name, {name}));
        runTask(service->countUnitUse(refs, name));
    }
    for (const QString &name : hostile)
        EXPECT_EQ(runTask(service->savedItemsOf(refs, name)), QStringList{name}) << name.toStdString();
    EXPECT_EQ(runTask(service->readMerchantNames(refs)), sortTextsNormalised(hostile));
    // Each text was counted once as a unit, so the whole map must hold ones; a text altered on the
    // way in would show up as a different key.
    QMap<QString, int> counts;
    for (const QString &name : hostile)
        counts.insert(name, 1);
    EXPECT_EQ(runTask(service->readUnitCounts(refs)), counts);

    runTask(service->renameMerchant(refs, hostile.at(0), QStringLiteral("=1+1")));
    EXPECT_EQ(runTask(service->savedItemsOf(refs, QStringLiteral("=1+1"))), QStringList{hostile.at(0)});
}

// A clash is judged on trimmed names without regard to capitals, so " coles " meets Coles. The
// message quotes the name as entered, trimmed, and not the stored form.
TEST_P(ReferenceListsScenarios, RenamingAMerchantChecksForAClashAndKeepsItsItems)
{
    seedMerchants({{"Bunnings", "screws", "anchors"}, {"Coles", "milk"}});
    try {
        runTask(service->renameMerchant(refs, QStringLiteral("Bunnings"), QStringLiteral(" coles ")));
        FAIL() << "a clash must fail";
    } catch (const shell::StateError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("\"coles\" is already a saved merchant."));
    }
    // The only row matching the new name is the merchant's own, so changing just the capitals is
    // no clash. The next two calls, an unknown merchant and a blank new name, change nothing.
    runTask(service->renameMerchant(refs, QStringLiteral("bunnings"), QStringLiteral("BUNNINGS")));
    runTask(service->renameMerchant(refs, QStringLiteral("Nobody"), QStringLiteral("Someone")));
    runTask(service->renameMerchant(refs, QStringLiteral("Coles"), QStringLiteral("  ")));
    // The items keep their stored order, "screws" before "anchors": a rename does not sort them as
    // a change of items would.
    EXPECT_EQ(merchantGrid(), (Grid{{"BUNNINGS", "screws", "anchors"}, {"Coles", "milk"}}));

    runTask(service->renameMerchant(refs, QStringLiteral("BUNNINGS"), QStringLiteral("Hardware")));
    runTask(service->deleteMerchant(refs, QStringLiteral("coles")));
    // Deleting again is harmless: with no matching row left, the call ends without an error and
    // the Hardware row is not touched.
    runTask(service->deleteMerchant(refs, QStringLiteral("coles")));
    EXPECT_EQ(merchantGrid(), (Grid{{"Hardware", "screws", "anchors"}}));
}

// A count that is not a number is taken as 0, so "lots" becomes 1 after one use. Counting leaves
// the stored name as it is, spaces included, while a unit not yet listed is appended trimmed with
// a count of 1. A blank name is ignored.
TEST_P(ReferenceListsScenarios, UnitUseIsCountedAsAWholeNumber)
{
    seedUnits({{"Boxes", "0"}, {" litres ", "lots"}, {"Bags", "3"}, {"Bags", "5"}});
    runTask(service->countUnitUse(refs, QStringLiteral("LITRES")));
    runTask(service->countUnitUse(refs, QStringLiteral("Boxes")));
    runTask(service->countUnitUse(refs, QStringLiteral("Boxes")));
    runTask(service->countUnitUse(refs, QStringLiteral(" Pallets ")));
    runTask(service->countUnitUse(refs, QStringLiteral("  ")));
    EXPECT_EQ(unitGrid(), (Grid{{"Boxes", "2"}, {" litres ", "1"}, {"Bags", "3"}, {"Bags", "5"},
                                {"Pallets", "1"}}));
    const QMap<QString, int> counts = runTask(service->readUnitCounts(refs));
    // The two Bags rows give one entry of 5, so the counts of a repeated name are not added up to
    // 8. Names are trimmed on reading, hence "litres".
    EXPECT_EQ(counts, (QMap<QString, int>{{"Bags", 5}, {"Boxes", 2}, {"litres", 1}, {"Pallets", 1}}));
    EXPECT_EQ(runTask(service->readUnitNames(refs)),
              (QStringList{"Bags", "Boxes", "litres", "Pallets"}));
}

// Renaming keeps a stored count and writes "0" where there was none, as for Litres. A unit may
// take its own name in other capitals, but not the name of another row.
TEST_P(ReferenceListsScenarios, UnitsAreRenamedWithTheirCountAndDeleted)
{
    seedUnits({{"Boxes", "4"}, {"Litres"}, {"Bags", "2"}});
    try {
        runTask(service->renameUnit(refs, QStringLiteral("Boxes"), QStringLiteral("bags")));
        FAIL() << "a clash must fail";
    } catch (const shell::StateError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("\"bags\" is already a saved unit."));
    }
    runTask(service->renameUnit(refs, QStringLiteral("boxes"), QStringLiteral("BOXES")));
    runTask(service->renameUnit(refs, QStringLiteral(" Litres"), QStringLiteral("Litre")));
    runTask(service->renameUnit(refs, QStringLiteral("Tonnes"), QStringLiteral("Tons")));
    EXPECT_EQ(unitGrid(), (Grid{{"BOXES", "4"}, {"Litre", "0"}, {"Bags", "2"}}));

    runTask(service->deleteUnit(refs, QStringLiteral(" litre ")));
    runTask(service->deleteUnit(refs, QStringLiteral("Tonnes")));
    EXPECT_EQ(unitGrid(), (Grid{{"BOXES", "4"}, {"Bags", "2"}}));
}

// Unlike the merchant tab, a missing Units tab is created on demand, even by a delete that has
// nothing to remove.
TEST_P(ReferenceListsScenarios, AMissingUnitsTabIsAddedWithItsHeaderOnly)
{
    const QString old = runTask(sheets->createSpreadsheet({kMerchants}, QStringLiteral("Old lists")));
    runTask(service->deleteUnit(old, QStringLiteral("Boxes")));
    EXPECT_TRUE(runTask(service->readUnitNames(old)).isEmpty());
    EXPECT_EQ(texts(runTask(sheets->readRange(QStringLiteral("A1:B"), old, kUnits))),
              (Grid{{"Unit", "Use Count"}}));
    // An existing tab, header included, is left as it is.
    runTask(sheets->writeCell(1, 1, old, kUnits, CellValue::text(QStringLiteral("Units!"))));
    // Only the tab's absence triggers the header: once the tab exists, neither this call nor the
    // count that follows puts "Unit" back over the changed text.
    runTask(service->ensureUnitsTab(old));
    runTask(service->countUnitUse(old, QStringLiteral("Each")));
    EXPECT_EQ(texts(runTask(sheets->readRange(QStringLiteral("A1:B"), old, kUnits))),
              (Grid{{"Units!", "Use Count"}, {"Each", "1"}}));
}

// Without the tab the changes end quietly and the reads give empty lists. An exception from any of
// these calls would fail the test.
TEST_P(ReferenceListsScenarios, AMissingMerchantTabMeansNothingIsWritten)
{
    const QString bare = runTask(sheets->createSpreadsheet({kUnits}, QStringLiteral("Bare")));
    runTask(service->addMerchantItems(bare, QStringLiteral("Coles"), {"milk"}));
    runTask(service->deleteMerchant(bare, QStringLiteral("Coles")));
    runTask(service->deleteSavedItem(bare, QStringLiteral("Coles"), QStringLiteral("milk")));
    EXPECT_TRUE(runTask(service->readMerchantRows(bare)).isEmpty());
    EXPECT_TRUE(runTask(service->savedItemsOf(bare, QStringLiteral("Coles"))).isEmpty());
}

// Each scenario runs once per factory, with the factory's name at the end of the test's name, so a
// failure tells which store it came from.
INSTANTIATE_TEST_SUITE_P(
    Gateways, ReferenceListsScenarios,
    ::testing::Values(RigFactory{"Live", [] { return std::make_unique<LiveRig>(); }},
                      RigFactory{"Demo", [] { return std::make_unique<DemoRig>(); }}),
    [](const ::testing::TestParamInfo<RigFactory> &info) { return info.param.name; });

// The first list goes in whole and the second adds only what is new to the result so far, in order
// of appearance and unsorted. "NAILS" and "Bolts" are there already, "Screws" is added, and
// "screws" then meets the one just added.
TEST(MergeMerchantNames, KeepsTheFirstFormOfEachName)
{
    EXPECT_EQ(mergeMerchantNames({"Nails", "bolts"}, {"NAILS", "Screws", "screws", "Bolts", "x"}),
              (QStringList{"Nails", "bolts", "Screws", "x"}));
    EXPECT_EQ(mergeMerchantNames({}, {"a", "A"}), QStringList{"a"});
}

} // namespace
