// The Receipt Assistant's learning stores: the text routines and the JSON cells as tables, then
// both services over the demo spreadsheet gateway and over the live gateway against the fake
// Google server.

#include "intake/assistant/ReceiptAssistantCells.h"
#include "intake/assistant/ReceiptAssistantStores.h"
#include "intake/assistant/ReceiptAssistantText.h"

#include "QtPrinters.h"

#include <fakegoogle/FakeGoogleServer.h>
#include <http/SocketHttpTransport.h>
#include <testsupport/RunTask.h>
#include <testsupport/TestPaths.h>
#include <workspace/RestSpreadsheetGateway.h>
#include <workspace/cashbook/TextColumns.h>
#include <workspace/demo/DemoGateways.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace intake;
using testsupport::runTask;
using workspace::CellRow;
using workspace::CellRows;
using workspace::CellValue;

namespace {

const QString kPets = QStringLiteral("Pets");
const QString kGroceries = QStringLiteral("Groceries");

// ---- text routines ----

TEST(ReceiptAssistantText, PhraseCandidatesOfPricedLines)
{
    // A line counts only when it holds an amount with two decimals, so "$4.5 coffee" gives
    // nothing. Each word left after filtering is offered alone and then paired with the next one:
    // "Pedigree Adult 15kg 54.00" gives "pedigree", "pedigree adult", "adult" and so on. The whole
    // part of the amount can close a pair, as in "15kg 54", but a bare number does not start a
    // phrase, and single letters drop out. The result is lower case, in reading order and without
    // repeats.
    struct Case
    {
        const char *text;
        // Words to leave out on top of the built-in stop words. They match without regard to case:
        // "PETSTOP" here removes "Petstop" from the text.
        QSet<QString> extra;
        QStringList expected;
    } cases[] = {
        {"Pedigree Adult 15kg 54.00",
         {},
         {"pedigree", "pedigree adult", "adult", "adult 15kg", "15kg", "15kg 54"}},
        // Lines without an amount, stop words and the merchant's own words give nothing.
        {"PETSTOP NORTH\nPedigree Adult\nTOTAL $54.00", {}, {}},
        {"Petstop Dentastix 12.50", {"PETSTOP"}, {"dentastix", "dentastix 12"}},
        // Stop words go before pairing: "dog" and "chews" become neighbours.
        {"Dog the chews 3.20\nDog chews 3.20", {}, {"dog", "dog chews", "chews", "chews 3"}},
        {"a b 12 3.00", {}, {}},
        {"$4.5 coffee", {}, {}},
        {"Ketchup's 2-pack 5.00", {}, {"ketchup's", "ketchup's 2-pack", "2-pack", "2-pack 5"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(itemPhraseCandidates(QString::fromUtf8(c.text), c.extra), c.expected) << c.text;
}

// A phrase has to stand between word boundaries, so "dog food" is not found in "hotdog foods". The
// tolerance for one wrong letter applies to single long words: "PEDIGXEE" differs from "pedigree"
// in one place and matches, "PEDXGXEE" differs in two and does not. A blank phrase matches no
// text, and signs such as "(" or "+" are taken literally, so a phrase that ends in one has no
// boundary next to a space.
TEST(ReceiptAssistantText, PhraseMatchesWholeWordsAndOneMisreadLetter)
{
    struct Case
    {
        const char *text;
        const char *phrase;
        bool expected;
    } cases[] = {
        {"1x DOG FOOD 20kg", "Dog Food", true},
        {"hotdog foods", "dog food", false},
        {"PEDIGRE ADULT", "pedigree", true}, // one letter missing, five letters or more
        {"PEDIGXEE", "pedigree", true},
        {"PEDXGXEE", "pedigree", false},
        {"CATS", "cat", false},
        {"CAT", "cax", false},                // too short for a misread
        {"DOG FOOX", "dog food", false},      // two words: whole words only
        {"price (kg) 3.00", "(kg)", false},   // escaped: no pattern, no word boundary there
        {"anything", "   ", false},
        {"c++ lessons", "c++", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(phraseMatchesText(QString::fromUtf8(c.text), QString::fromUtf8(c.phrase)),
                  c.expected)
            << c.text << " / " << c.phrase;
}

// ---- cells ----

TEST(ReceiptAssistantCells, JsonCellsReadLeniently)
{
    // Text that is not a JSON array, whether blank, cut off or a single object, reads as an empty
    // list rather than an error. Inside an array, entries that are not objects are skipped, and so
    // is an entry whose count is present but not a number, such as "2" in quotes. A missing or
    // wrongly typed text reads as empty and a missing count as 0, while 2.7 is cut down to 2.
    struct Case
    {
        const char *cell;
        QList<FieldPhraseRule> expected;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"[{\"field\":\"item\"", {}},
        {"{\"field\":\"item\"}", {}},
        {"[1, 2]", {}},
        {"[{\"field\":\"item\",\"count\":\"2\"}]", {}},
        {"[{\"field\":\"item\",\"phrase\":\"dentastix\",\"value\":\"Treats\",\"count\":2.7}]",
         {{"item", "dentastix", "Treats", 2}}},
        {"[{\"phrase\":7}]", {{"", "", "", 0}}},
        {"[]", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseFieldPhraseRules(QString::fromUtf8(c.cell)), c.expected) << c.cell;
    EXPECT_EQ(parseSuggestionRejections(QStringLiteral("[{\"label\":\"Paint\",\"count\":3}]")),
              (QList<SuggestionRejection>{{"Paint", 3}}));
    // A null count is present but no number, so the entire entry is dropped instead of being read
    // with count 0.
    EXPECT_TRUE(parseSuggestionRejections(QStringLiteral("[{\"label\":\"Paint\",\"count\":null}]"))
                    .isEmpty());

    // Written back in the stored key order, compact.
    EXPECT_EQ(encodeFieldPhraseRules({{"item", "dentastix \"x\"", "Tréats", 2}}),
              QString::fromUtf8(
                  "[{\"field\":\"item\",\"phrase\":\"dentastix \\\"x\\\"\",\"value\":\"Tréats\","
                  "\"count\":2}]"));
    // An empty list is written as "[]" and not as an empty cell, so the cell holds valid JSON in
    // either case.
    EXPECT_EQ(encodeSuggestionRejections({}), QStringLiteral("[]"));
    EXPECT_EQ(encodeSuggestionRejections({{"Paint", 1}}),
              QStringLiteral("[{\"label\":\"Paint\",\"count\":1}]"));
}

TEST(ReceiptAssistantCells, RowsReadAndWritten)
{
    // The item name is trimmed on reading, and the count is accepted as text as well as a number,
    // because rows may hold either kind of cell.
    EXPECT_EQ(parseItemCategoryRow(workspace::textRow({" Dog food ", "Pets", "3"})),
              (ItemCategoryDefault{"Dog food", "Pets", 3}));
    // Short rows are normal input: cells absent at the end read as an empty category and a count
    // of 0.
    EXPECT_EQ(parseItemCategoryRow(workspace::textRow({"Dog food"})),
              (ItemCategoryDefault{"Dog food", "", 0}));
    EXPECT_EQ(parseItemCategoryRow(workspace::textRow({"Dog food", "Pets", "two"}))->count, 0);
    EXPECT_EQ(parseItemCategoryRow({CellValue::text("Hay"), CellValue::text("Feed"),
                                    CellValue::number(4)})
                  ->count,
              4);
    // A row without an item name gives no record at all, in contrast to a bad count, which only
    // falls back to 0.
    EXPECT_FALSE(parseItemCategoryRow(workspace::textRow({"  ", "Pets", "3"})));
    EXPECT_FALSE(parseItemCategoryRow({}));

    // The record takes the name passed in, "Petstop", and not the cell's "PETSTOP". The item cell
    // is split at commas, each part is trimmed and empty parts vanish, so " Dog food,, Treats "
    // becomes two items. The count "x" becomes 0, and the two JSON columns absent from this row
    // become empty lists.
    const MerchantDefaults read = parseMerchantRow(
        workspace::textRow({"PETSTOP", "Pets", " Dog food,, Treats ", "x"}), "Petstop");
    EXPECT_EQ(read, (MerchantDefaults{"Petstop", "Pets", {"Dog food", "Treats"}, 0, {}, {}}));

    const CellRow row = merchantRow({"Petstop", "Pets", {"Dog food", "Treats"}, 2, {}, {}});
    // Stops the test here if the row has another width, because the at() calls below need all six
    // columns.
    ASSERT_EQ(row.size(), 6);
    EXPECT_EQ(row.at(2).toText(), QStringLiteral("Dog food, Treats"));
    // The count goes out as a number cell, while the names and the JSON go out as text.
    EXPECT_EQ(row.at(3), CellValue::number(2));
    EXPECT_EQ(row.at(4), CellValue::text("[]"));
    EXPECT_EQ(row.at(5), CellValue::text("[]"));

    // The two comparisons ignore case and trim the cell, but only the second one also trims the
    // text it is given. A caller of the first must pass text that is already trimmed, or "
    // petstop" will not find "PetStop".
    EXPECT_TRUE(rowFirstCellEqualsText(workspace::textRow({" PetStop "}), "petstop"));
    EXPECT_FALSE(rowFirstCellEqualsText(workspace::textRow({"PetStop"}), " petstop"));
    EXPECT_TRUE(rowFirstCellEqualsTrimmedText(workspace::textRow({"PetStop"}), " petstop"));
    // A row without cells does not equal even the empty text, so an empty row is not mistaken for
    // a match.
    EXPECT_FALSE(rowFirstCellEqualsText({}, ""));
    EXPECT_EQ(trimmedCellText(CellValue::text("  x ")), QStringLiteral("x"));
    EXPECT_EQ(trimmedCellText(CellValue()), QString());
}

// ---- the services over both gateways ----

class Rig
{
public:
    // The fixture owns its rig through a pointer to Rig, so the destructor must be virtual for the
    // checks in the LiveRig destructor to run.
    virtual ~Rig() = default;
    // Shared by the rig's helpers and both services, so a test can seed or inspect through the
    // gateway the very rows a service works on.
    std::shared_ptr<workspace::SpreadsheetGateway> sheets;
    QString refs;

    // The default range starts at row 1, so sizes taken from it include the header: 2 means the
    // header and one record.
    CellRows rows(const QString &tab, const QString &range = QStringLiteral("A1:H"))
    {
        return runTask(sheets->readRange(range, refs, tab));
    }
    // Takes the sheet's row number, which starts at 1: row 2 is the first record and sits at index
    // 1 of the result. A row past the end gives an empty list, so a comparison fails cleanly
    // instead of reading out of range.
    QStringList rowTexts(const QString &tab, int row)
    {
        const CellRows all = rows(tab);
        return row - 1 < all.size() ? workspace::rowTexts(all.at(row - 1)) : QStringList();
    }
    void writeRow(const QString &tab, int row, const QStringList &texts)
    {
        runTask(sheets->writeRow(workspace::textRow(texts), row, refs, tab));
    }

protected:
    // Uses the gateway, so a derived constructor has to assign sheets before calling this. It
    // cannot move into the constructor of Rig, which runs before either derived class has chosen
    // its gateway.
    void makeSpreadsheet()
    {
        refs = runTask(sheets->createSpreadsheet({QStringLiteral("MerchantList")},
                                                 QStringLiteral("Reference Lists")));
    }
};

class DemoRig : public Rig
{
public:
    DemoRig()
    {
        sheets = workspace::DemoGateways::create().spreadsheets;
        makeSpreadsheet();
    }
};

// Runs the REST gateway over a real socket against a server inside the test. The server is a
// member, so it is already constructed when the constructor body asks for its root URL.
class LiveRig : public Rig
{
public:
    LiveRig()
    {
        sheets = std::make_shared<workspace::RestSpreadsheetGateway>(
            std::make_shared<http::SocketHttpTransport>(std::chrono::seconds(10)),
            server.rootUrl());
        makeSpreadsheet();
    }
    // Requests the fake server objected to fail the test here, at teardown, even if each
    // expectation in the test body held. The server is still alive at this point, since members
    // are destroyed after the destructor body.
    ~LiveRig() override { EXPECT_THAT(server.violations(), ::testing::IsEmpty()); }
    fakegoogle::FakeGoogleServer server{testsupport::apiDescriptionsDir()};
};

using RigFactory = std::function<std::unique_ptr<Rig>()>;

// Every test in this suite runs once per factory and gets a new rig with its own spreadsheet, so
// tests share no rows. The helpers run the service tasks to completion, which lets a test read the
// sheet straight after a save.
class AssistantStores : public ::testing::TestWithParam<RigFactory>
{
protected:
    // The first call fetches the factory and the second one runs it. This member must stay above
    // the services, because they are initialised from rig->sheets in order of declaration.
    std::unique_ptr<Rig> rig = GetParam()();
    ItemCategoryDefaultsService items{rig->sheets};
    MerchantDefaultsService merchants{rig->sheets};

    void saveItems(const QString &category, const QStringList &labels)
    {
        runTask(items.recordSave(rig->refs, category, labels));
    }
    // Puts the arguments in an order that suits the tests; the service takes the suggestions
    // before the labels. Leaving out text means the receipt had none to learn from, and leaving
    // out suggested means no suggestion was offered.
    void saveMerchant(const QString &merchant, const QString &category, const QStringList &labels,
                      const std::optional<QString> &text = std::nullopt,
                      const std::optional<QStringList> &suggested = std::nullopt)
    {
        runTask(merchants.recordSave(rig->refs, category, suggested, labels, merchant, text));
    }
    // Reports a missing record as a failure and then goes on with an empty one. The failure
    // matters for tests that expect an empty list, which the fallback record would otherwise
    // satisfy.
    MerchantDefaults record(const QString &merchant)
    {
        const auto found = runTask(merchants.findForMerchant(rig->refs, merchant));
        EXPECT_TRUE(found) << merchant.toStdString();
        return found.value_or(MerchantDefaults{});
    }
    QList<FieldPhraseRule> rulesOf(const QString &merchant) { return record(merchant).fieldPhraseRules; }
};

// The count works as a confidence between 1 and 5. A save with the stored category adds one up to
// the cap, a save with another category takes one off, and only at 1 does the category change,
// starting again at 1. Six saves as Pets stop at 5, so four saves as Groceries bring it down to 1
// and the fifth one flips it.
TEST_P(AssistantStores, AnItemsCategorySettlesWeakensAndFlips)
{
    struct Step
    {
        QString category;
        QStringList expected; // the item's row after the save
    };
    const QList<Step> steps{
        {kPets, {"Dog food", "Pets", "1"}},       {kPets, {"Dog food", "Pets", "2"}},
        {kPets, {"Dog food", "Pets", "3"}},       {kPets, {"Dog food", "Pets", "4"}},
        {kPets, {"Dog food", "Pets", "5"}},       {kPets, {"Dog food", "Pets", "5"}},
        {kGroceries, {"Dog food", "Pets", "4"}},  {kGroceries, {"Dog food", "Pets", "3"}},
        {kGroceries, {"Dog food", "Pets", "2"}},  {kGroceries, {"Dog food", "Pets", "1"}},
        {kGroceries, {"Dog food", "Groceries", "1"}},
        {kGroceries, {"Dog food", "Groceries", "2"}},
    };
    int n = 0;
    for (const Step &step : steps) {
        saveItems(step.category, {QStringLiteral("Dog food")});
        EXPECT_EQ(rig->rowTexts(assistantTabs::kItemCategoryTab, 2), step.expected) << ++n;
    }
    EXPECT_EQ(rig->rowTexts(assistantTabs::kItemCategoryTab, 1),
              (QStringList{"Item", "Category", "Count"}));
    // Twelve saves of one item still leave the header and a single row: the row is updated in
    // place.
    EXPECT_EQ(rig->rows(assistantTabs::kItemCategoryTab).size(), 2);
}

TEST_P(AssistantStores, ItemsOfOneSaveAreCountedOnceAndKeptAsText)
{
    // A blank category or an empty item list must return before anything is written, so not even
    // the tab comes into being.
    saveItems(QStringLiteral("  "), {QStringLiteral("Dog food")});
    saveItems(kPets, {});
    EXPECT_FALSE(workspace::findTabId(runTask(rig->sheets->listTabs(rig->refs)),
                                      assistantTabs::kItemCategoryTab));

    // " dog food " equals "Dog food" once trimmed and lower-cased, so this save counts it once and
    // keeps the first spelling. The empty label is skipped, and "=1+1" has to come back as those
    // four characters and not as a computed 2.
    saveItems(kPets, {QStringLiteral("Dog food"), QStringLiteral(" dog food "), QStringLiteral(""),
                      QStringLiteral("=1+1")});
    const CellRows rows = rig->rows(assistantTabs::kItemCategoryTab, QStringLiteral("A2:C"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(workspace::rowTexts(rows.at(0)), (QStringList{"Dog food", "Pets", "1"}));
    EXPECT_EQ(workspace::rowTexts(rows.at(1)), (QStringList{"=1+1", "Pets", "1"}));

    // The written form follows the latest save.
    saveItems(QStringLiteral(" Pets "), {QStringLiteral("DOG FOOD")});
    EXPECT_EQ(rig->rowTexts(assistantTabs::kItemCategoryTab, 2),
              (QStringList{"DOG FOOD", "Pets", "2"}));
}

TEST_P(AssistantStores, ConsistencyCountsRepeatedReceipts)
{
    const QString fuel = QStringLiteral("Fuel");
    saveMerchant(QStringLiteral("Ampol Depot"), fuel, {"Diesel", "Oil"});
    EXPECT_EQ(record("ampol depot").consistencyCount, 1);
    // The same receipt again, with the case changed and the items in another order. Merchant and
    // items are compared without regard to either, so the count rises to 2.
    saveMerchant(QStringLiteral(" AMPOL DEPOT "), fuel, {"oil", "DIESEL"});
    MerchantDefaults second = record("Ampol Depot");
    EXPECT_EQ(second.consistencyCount, 2);
    // The record carries the name that was asked for, although the row now says "AMPOL DEPOT".
    EXPECT_EQ(second.merchant, QStringLiteral("Ampol Depot"));
    EXPECT_EQ(second.defaultItems, (QStringList{"oil", "DIESEL"}));
    // The row keeps the name as last saved.
    EXPECT_EQ(rig->rowTexts(assistantTabs::kMerchantTab, 2).mid(0, 4),
              (QStringList{"AMPOL DEPOT", "Fuel", "oil, DIESEL", "2"}));
    // One more item makes it a different receipt, so the count falls back from 2 to 1 and the new
    // items become the defaults. A changed category below has the same effect even though the
    // items agree.
    saveMerchant(QStringLiteral("Ampol Depot"), fuel, {"Diesel", "Oil", "Coffee"});
    EXPECT_EQ(record("Ampol Depot").consistencyCount, 1);
    saveMerchant(QStringLiteral("Ampol Depot"), QStringLiteral("Food"), {"Diesel", "Oil", "Coffee"});
    EXPECT_EQ(record("Ampol Depot").consistencyCount, 1);
    EXPECT_EQ(rig->rows(assistantTabs::kMerchantTab).size(), 2);
    // A blank merchant name is ignored, so the tab still holds the header and one row.
    saveMerchant(QStringLiteral("   "), fuel, {"Diesel"});
    EXPECT_EQ(rig->rows(assistantTabs::kMerchantTab).size(), 2);
}

TEST_P(AssistantStores, PhrasesOfTheReceiptTextPointToItsItems)
{
    const QString petstop = QStringLiteral("Petstop North");
    const QString text = QStringLiteral("PETSTOP NORTH\nPedigree Adult 15kg 54.00\nTOTAL 54.00");
    // Only the middle line teaches anything: the first has no amount, and "TOTAL 54.00" leaves no
    // word to start a phrase. Its six phrases are each linked to "Dog food", which the text itself
    // does not mention.
    saveMerchant(petstop, kPets, {"Dog food"}, text);
    QList<FieldPhraseRule> rules = rulesOf(petstop);
    QStringList phrases;
    for (const FieldPhraseRule &rule : rules) {
        phrases.append(rule.phrase);
        EXPECT_EQ(rule.field, QStringLiteral("item"));
        EXPECT_EQ(rule.value, QStringLiteral("Dog food"));
        EXPECT_EQ(rule.count, 1);
    }
    EXPECT_EQ(phrases, (QStringList{"pedigree", "pedigree adult", "adult", "adult 15kg", "15kg",
                                    "15kg 54"}));

    // Confirmed again; a receipt without text leaves the rules and learns the rest.
    saveMerchant(petstop, kPets, {"dog food"}, text);
    // The rule is found again although the item now came as "dog food"; its count goes up and the
    // value keeps its first spelling.
    EXPECT_EQ(rulesOf(petstop).first(), (FieldPhraseRule{"item", "pedigree", "Dog food", 2}));
    saveMerchant(petstop, QStringLiteral("Groceries"), {"Bread"}, QStringLiteral("   "));
    const MerchantDefaults after = record(petstop);
    EXPECT_EQ(after.fieldPhraseRules.size(), 6);
    EXPECT_EQ(after.fieldPhraseRules.first().count, 2);
    EXPECT_EQ(after.defaultCategory, QStringLiteral("Groceries"));
    EXPECT_EQ(after.defaultItems, QStringList{"Bread"});

    // The phrase now stands next to another item: the old link goes.
    saveMerchant(petstop, kPets, {"Cat food"}, QStringLiteral("Pedigree Kitten 9.00"));
    QStringList pedigree;
    for (const FieldPhraseRule &rule : rulesOf(petstop))
        if (rule.phrase == QStringLiteral("pedigree"))
            pedigree.append(rule.value);
    EXPECT_EQ(pedigree, QStringList{"Cat food"});
}

TEST_P(AssistantStores, AnItemNamedInTheTextNeedsNoRule)
{
    // Rules exist to bridge a receipt's wording and an item's name. Where the name can be read in
    // the text itself, the phrases of that line are not stored.
    const QString shop = QStringLiteral("Farm Supplies");
    saveMerchant(shop, kPets, {"Dog Food"}, QStringLiteral("dog food 20kg 40.00"));
    EXPECT_TRUE(rulesOf(shop).isEmpty());
    // One misread letter in a long single word still counts as found.
    saveMerchant(shop, kPets, {"Molasses"}, QStringLiteral("MOLASES 20L 31.00"));
    EXPECT_TRUE(rulesOf(shop).isEmpty());
}

TEST_P(AssistantStores, EveryItemOfAMultiItemReceiptIsLearned)
{
    const QString shop = QStringLiteral("Petstop");
    const QString text = QStringLiteral("Dentastix 12.50\nPedigree 54.00");
    // The text does not tell which line belongs to which item, so each phrase is linked to both.
    // Repeating the receipt raises all of these links together, which is why the wrong pairs below
    // also reach 2.
    saveMerchant(shop, kPets, {"Treats", "Dog food"}, text);
    saveMerchant(shop, kPets, {"Treats", "Dog food"}, text);
    const QList<FieldPhraseRule> rules = rulesOf(shop);
    // Keyed by phrase and value together, since one phrase points to two items here. A missing
    // link reads as 0 and fails the comparison with 2.
    QMap<QString, int> counts;
    for (const FieldPhraseRule &rule : rules)
        counts[rule.phrase + QStringLiteral(" -> ") + rule.value] = rule.count;
    EXPECT_EQ(counts.value(QStringLiteral("dentastix -> Treats")), 2);
    EXPECT_EQ(counts.value(QStringLiteral("dentastix -> Dog food")), 2);
    EXPECT_EQ(counts.value(QStringLiteral("pedigree -> Dog food")), 2);
    EXPECT_EQ(counts.value(QStringLiteral("pedigree -> Treats")), 2);
    // A later single-item receipt separates them.
    saveMerchant(shop, kPets, {"Treats"}, QStringLiteral("Dentastix 12.50"));
    bool dentastixToDogFood = false;
    for (const FieldPhraseRule &rule : rulesOf(shop))
        dentastixToDogFood |= rule.phrase == QStringLiteral("dentastix")
                              && rule.value == QStringLiteral("Dog food");
    EXPECT_FALSE(dentastixToDogFood);
}

TEST_P(AssistantStores, FortyRulesOfAFieldAtMost)
{
    // The row is seeded directly with 40 item rules, word0 to word39, so one save is enough to
    // reach the limit. The text then repeats "word3" and brings three new phrases, "word3
    // newword", "newword" and "newword 4", yet the list must still hold 40.
    const QString shop = QStringLiteral("Big Hardware");
    QList<FieldPhraseRule> full;
    for (int i = 0; i < 40; ++i)
        full.append({"item", QStringLiteral("word%1").arg(i), "Screws", 1});
    full.append({"category", "bolts", "Tools", 3}); // never kept by a save
    MerchantDefaults seeded{shop, "Tools", {"Screws"}, 1, full, {}};
    // The header has to be in place before the append, so that the seeded record lands below it.
    runTask(merchants.ensureHeader(rig->refs));
    runTask(rig->sheets->appendRow(merchantRow(seeded), rig->refs, assistantTabs::kMerchantTab));

    saveMerchant(shop, QStringLiteral("Tools"), {"Screws"},
                 QStringLiteral("word3 newword 4.00"));
    const QList<FieldPhraseRule> rules = rulesOf(shop);
    EXPECT_EQ(rules.size(), 40);
    // Still at index 3 with its count raised from 1 to 2: a confirmed rule is updated where it
    // stands, without reordering the list.
    EXPECT_EQ(rules.at(3), (FieldPhraseRule{"item", "word3", "Screws", 2}));
    for (const FieldPhraseRule &rule : rules)
        EXPECT_NE(rule.field, QStringLiteral("category"));
}

TEST_P(AssistantStores, PassedOverSuggestionsCountUntilSaved)
{
    const QString shop = QStringLiteral("Paint Place");
    const QStringList suggested{"Paint", "Brushes", " "};
    // "Paint" was offered but not saved, so it is counted as passed over. "Brushes" was accepted
    // and the blank suggestion is skipped.
    saveMerchant(shop, "Repairs", {"Brushes"}, std::nullopt, suggested);
    EXPECT_EQ(record(shop).rejections, (QList<SuggestionRejection>{{"Paint", 1}}));
    // Suggestions are matched without regard to case, so "PAINT" raises the existing entry to 2
    // and its first spelling stays.
    saveMerchant(shop, "Repairs", {"Rollers"}, std::nullopt, QStringList{"PAINT"});
    EXPECT_EQ(record(shop).rejections, (QList<SuggestionRejection>{{"Paint", 2}}));
    // No suggestion offered: kept as it is.
    saveMerchant(shop, "Repairs", {"Rollers"});
    saveMerchant(shop, "Repairs", {"Rollers"}, std::nullopt, QStringList{});
    EXPECT_EQ(record(shop).rejections, (QList<SuggestionRejection>{{"Paint", 2}}));
    // Saving the item at last removes its entry entirely instead of lowering the count.
    saveMerchant(shop, "Repairs", {"paint"}, std::nullopt, QStringList{"Paint"});
    EXPECT_TRUE(record(shop).rejections.isEmpty());
    // Written as a valid empty array: the row keeps nothing of an older, longer one.
    EXPECT_EQ(rig->rowTexts(assistantTabs::kMerchantTab, 2).value(5), QStringLiteral("[]"));
}

TEST_P(AssistantStores, BrokenCellsReadEmptyAndAreWrittenValid)
{
    const QString shop = QStringLiteral("Petstop");
    runTask(merchants.ensureHeader(rig->refs));
    // This neighbour must survive the save to row 3 below, still as literal text and not as a
    // formula.
    rig->writeRow(assistantTabs::kMerchantTab, 2,
                  {"=1+1", "", "", "", "", ""});
    // Each learned column is broken in its own way: a count in words, JSON that is cut off, an
    // object where an array belongs, and a seventh cell past the known columns.
    rig->writeRow(assistantTabs::kMerchantTab, 3,
                  {"Petstop", "Pets", "Dog food", "two", "[{\"field\": broken", "{}", "tail"});
    const MerchantDefaults read = record(shop);
    EXPECT_TRUE(read.fieldPhraseRules.isEmpty());
    EXPECT_TRUE(read.rejections.isEmpty());
    EXPECT_EQ(read.consistencyCount, 0);
    saveMerchant(shop, kPets, {"Dog food"}, QStringLiteral("Dentastix 12.50"));
    const QStringList row = rig->rowTexts(assistantTabs::kMerchantTab, 3);
    // "Dentastix 12.50" gives the two phrases "dentastix" and "dentastix 12". Learning starts
    // afresh from the unreadable cell, and the record stays in row 3.
    EXPECT_EQ(parseFieldPhraseRules(row.value(4)).size(), 2);
    EXPECT_EQ(row.value(5), QStringLiteral("[]"));
    EXPECT_EQ(rig->rowTexts(assistantTabs::kMerchantTab, 2).value(0), QStringLiteral("=1+1"));
}

TEST_P(AssistantStores, RulesAreListedRemovedAndResetLeavesItemCategories)
{
    const QString shop = QStringLiteral("Petstop");
    // Gives the other tab a row, so that the end of the test can show that the reset leaves it
    // alone.
    saveItems(kPets, {"Dog food"});
    runTask(merchants.ensureHeader(rig->refs));
    // The first two rules differ only in count, the third only in the case of its value. Removal
    // compares field, phrase and value exactly and ignores the count, so a request with count 9
    // takes out the first two and leaves "treats".
    QList<FieldPhraseRule> rules{{"item", "dentastix", "Treats", 2},
                                 {"item", "dentastix", "Treats", 5},
                                 {"item", "dentastix", "treats", 2},
                                 {"item", "pedigree", "Dog food", 3}};
    runTask(rig->sheets->appendRow(
        merchantRow({shop, "Pets", {"Treats"}, 3, rules, {{"Paint", 2}}}), rig->refs,
        assistantTabs::kMerchantTab));
    runTask(rig->sheets->appendRow(merchantRow({"No Rules", "Pets", {}, 1, {}, {}}), rig->refs,
                                   assistantTabs::kMerchantTab));
    // A merchant without any phrase rules, such as "No Rules", is left out of this listing.
    const QList<MerchantDefaults> listed = runTask(merchants.listWithRules(rig->refs));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().merchant, shop);

    runTask(merchants.removeFieldPhraseRule(rig->refs, QStringLiteral(" PETSTOP "),
                                            {"item", "dentastix", "Treats", 9}));
    const MerchantDefaults after = record(shop);
    EXPECT_EQ(after.fieldPhraseRules,
              (QList<FieldPhraseRule>{{"item", "dentastix", "treats", 2},
                                      {"item", "pedigree", "Dog food", 3}}));
    EXPECT_EQ(after.rejections, (QList<SuggestionRejection>{{"Paint", 2}}));
    EXPECT_EQ(after.consistencyCount, 3);
    EXPECT_EQ(rig->rowTexts(assistantTabs::kMerchantTab, 2).mid(0, 4),
              (QStringList{"Petstop", "Pets", "Treats", "3"}));

    // A rule no longer stored: the row is not written (a rewrite would compact the cell).
    const QString edited = QStringLiteral(
        "[ {\"field\": \"item\", \"phrase\": \"pedigree\", \"value\": \"Dog food\", \"count\": 3} ]");
    // Column and row count from 1 here, so column 5 is the cell that rowTexts returns at index 4.
    runTask(rig->sheets->writeCell(5, 2, rig->refs, assistantTabs::kMerchantTab,
                                   CellValue::text(edited)));
    runTask(merchants.removeFieldPhraseRule(rig->refs, shop, {"item", "dentastix", "Treats", 2}));
    EXPECT_EQ(rig->rowTexts(assistantTabs::kMerchantTab, 2).value(4), edited);
    // An unknown merchant is not an error: the call finishes without a row to change.
    runTask(merchants.removeFieldPhraseRule(rig->refs, QStringLiteral("Nobody"),
                                            {"item", "pedigree", "Dog food", 3}));

    runTask(merchants.clearAll(rig->refs));
    // Only the header is left, so the tab itself outlives the reset.
    EXPECT_EQ(rig->rows(assistantTabs::kMerchantTab).size(), 1);
    EXPECT_EQ(rig->rowTexts(assistantTabs::kMerchantTab, 1).value(0), QStringLiteral("Merchant"));
    EXPECT_FALSE(runTask(merchants.findForMerchant(rig->refs, shop)));
    EXPECT_EQ(rig->rowTexts(assistantTabs::kItemCategoryTab, 2),
              (QStringList{"Dog food", "Pets", "1"}));
}

// Both factories return a pointer to the base class so that they fit the same RigFactory type. The
// names are chosen by index and therefore have to follow the order of the values.
INSTANTIATE_TEST_SUITE_P(Gateways, AssistantStores,
                         ::testing::Values(RigFactory([] { return std::unique_ptr<Rig>(new DemoRig); }),
                                           RigFactory([] { return std::unique_ptr<Rig>(new LiveRig); })),
                         [](const ::testing::TestParamInfo<RigFactory> &info) {
                             return info.index == 0 ? std::string("Demo") : std::string("Live");
                         });

} // namespace
