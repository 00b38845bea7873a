// The onboarding demo's example workspace: set up over fresh in-memory stores, the practice
// receipts appended in order and read back from the demo stores.
#include <onboarding/ExampleSpreadsheet.h>
#include <onboarding/ExampleWorkspace.h>

#include <testsupport/RunTask.h>
#include <workspace/cashbook/CashbookService.h>
#include <workspace/cashbook/YearTabs.h>

#include <gtest/gtest.h>

#include <QSet>

using namespace onboarding;
using testsupport::runTask;

namespace {

// The trailing parameters default to no category, items or notes, so a test spells out just what
// it checks. The tax is one eleventh of the amount, rounded to cents.
DemoReceiptResult receipt(DemoReceiptType type, const QString &merchant, QDate date,
                          double amount, std::optional<QString> category = std::nullopt,
                          const QString &items = {}, const QString &notes = {})
{
    DemoReceiptResult r;
    r.type = type;
    r.merchant = merchant;
    r.date = date;
    r.amount = amount;
    r.category = std::move(category);
    r.itemsText = items;
    r.notes = notes;
    r.taxAmount = std::round(amount / 11 * 100) / 100;
    return r;
}

// Reads through a new service over the example's gateways, so the entries come from the stores and
// not from anything kept while building. The task is run to its end here, while the local service
// is still alive.
QList<workspace::ReceiptEntry> readBack(const ExampleWorkspace &example, const QString &tab)
{
    workspace::CashbookService cashbook(
        *example.gateways.spreadsheets,
        workspace::CashbookService::regionConfigReaderOver(example.gateways.properties,
                                                           example.gateways.drive));
    return runTask(cashbook.readEntries(tab, example.workspace.referenceListsSpreadsheetId,
                                        example.regionConfig, example.workspace.spreadsheetId));
}

} // namespace

// Tests both sides of the year's edge: 30 June 2025 still belongs to the year that began on 1 July
// 2024, while 1 July 2025 starts its own.
TEST(ExampleWorkspace, EarliestDateIsTheFirstOfJulyOfTodaysFinancialYear)
{
    EXPECT_EQ(exampleEarliestDate(QDate(2025, 3, 10)), QDate(2024, 7, 1));
    EXPECT_EQ(exampleEarliestDate(QDate(2025, 7, 1)), QDate(2025, 7, 1));
    EXPECT_EQ(exampleEarliestDate(QDate(2025, 6, 30)), QDate(2024, 7, 1));
}

TEST(ExampleWorkspace, EntriesFollowTheReceipts)
{
    const QDate earliest(2024, 7, 1);
    const QDateTime now = QDateTime::currentDateTime();
    // A date before the earliest is moved up to it, so 15 May 2024 becomes 1 July 2024. A missing
    // category becomes "Other", and the items text is split at commas, trimmed and stripped of
    // blank parts, leaving two items.
    const auto expense = exampleEntry(
        receipt(DemoReceiptType::expense, "Statewide Energy", QDate(2024, 5, 15), 142.6,
                std::nullopt, " Shovel ,  Rake  , ,"),
        earliest, now);
    EXPECT_EQ(expense.date, earliest);
    EXPECT_EQ(expense.category, "Other");
    EXPECT_EQ(expense.type, shell::ReceiptType::expense);
    EXPECT_EQ(expense.items, QStringList({"Shovel", "Rake"}));
    EXPECT_EQ(expense.createdAt, now);
    EXPECT_TRUE(expense.deductions.isEmpty());
    EXPECT_FALSE(expense.sourceFileId || expense.processedFileId || expense.linkedReceiptGroupId);

    // A date inside the year is kept as it is. The category given here is dropped on purpose of
    // the check: an income entry must come out with an empty one.
    const auto income = exampleEntry(receipt(DemoReceiptType::income, "K. Darrow",
                                             QDate(2025, 2, 10), 150, QStringLiteral("Tools")),
                                     earliest, now);
    EXPECT_EQ(income.date, QDate(2025, 2, 10));
    EXPECT_EQ(income.category, "");
    EXPECT_EQ(income.type, shell::ReceiptType::income);
    EXPECT_TRUE(income.items.isEmpty());
    EXPECT_NE(income.rowId, expense.rowId);
    // Row ids must parse as random (version 4) UUIDs; the check above shows that two entries get
    // different ones.
    EXPECT_EQ(QUuid::fromString(income.rowId).version(), QUuid::Random);
}

// The last two receipts are identical, so the count of four at the end also shows that equal
// receipts are appended separately and not merged.
TEST(ExampleWorkspace, BuildSetsUpTheStoresAndAppendsInOrder)
{
    const QList<DemoReceiptResult> receipts = {
        receipt(DemoReceiptType::expense, "Riverside Fuel & Diesel", QDate(2024, 5, 15), 78.10,
                QStringLiteral("Fuel"), "Petrol, Soft Drink 600mL", "for the ute"),
        receipt(DemoReceiptType::income, "K. Darrow", QDate(2025, 2, 10), 150),
        receipt(DemoReceiptType::expense, "Statewide Energy", QDate(2025, 1, 3), 142.6),
        receipt(DemoReceiptType::expense, "Statewide Energy", QDate(2025, 1, 3), 142.6),
    };
    // The day is passed in, which fixes the financial year as the one starting on 1 July 2024,
    // whenever the test is run.
    const ExampleWorkspace example =
        runTask(buildExampleWorkspace(receipts, QDate(2025, 3, 20)));

    EXPECT_EQ(example.workspace.rootFolderId, "onboarding-demo-folder");
    EXPECT_EQ(example.regionConfig, exampleRegionConfig());
    EXPECT_EQ(example.regionConfig.financialYearStartMonth, 7);
    EXPECT_TRUE(example.regionConfig.taxInclusive);
    EXPECT_DOUBLE_EQ(example.regionConfig.defaultTaxRatePercent, 10.0);
    ASSERT_TRUE(example.driveStore && example.spreadsheetStore);
    EXPECT_TRUE(example.driveStore->item(example.workspace.spreadsheetId));

    // The reference lists hold the eight example categories, in order (among the cashbook's
    // other columns, which the first append adds).
    const auto *categories = example.spreadsheetStore->sheet(
        example.workspace.referenceListsSpreadsheetId, QStringLiteral("Categories"));
    ASSERT_TRUE(categories);
    QStringList names;
    // Starts at 1 to skip the heading row. Names outside the example categories are passed over,
    // but a repeated or misplaced example category would still make the lists differ.
    for (qsizetype i = 1; i < categories->rows.size(); ++i) {
        const QString name = categories->rows.at(i).value(0).toText();
        if (exampleCategories.contains(name))
            names.append(name);
    }
    EXPECT_EQ(names, exampleCategories);

    // The first receipt's May 2024 date is moved to 1 July 2024, so all four entries share this
    // one year tab.
    const QString tab = workspace::yearTabName(QDate(2024, 7, 1), example.regionConfig);
    const QList<workspace::ReceiptEntry> entries = readBack(example, tab);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries.at(0).merchant, "Riverside Fuel & Diesel");
    EXPECT_EQ(entries.at(0).date, QDate(2024, 7, 1));
    EXPECT_EQ(entries.at(0).category, "Fuel");
    EXPECT_EQ(entries.at(0).items, QStringList({"Petrol", "Soft Drink 600mL"}));
    EXPECT_EQ(entries.at(0).notes, QStringLiteral("for the ute"));
    EXPECT_EQ(entries.at(1).type, shell::ReceiptType::income);
    EXPECT_EQ(entries.at(1).date, QDate(2025, 2, 10));
    EXPECT_EQ(entries.at(1).category, "");
    EXPECT_EQ(entries.at(2).category, "Other");
    // 142.6 / 11 is 12.9636, stored as 12.96.
    EXPECT_NEAR(entries.at(2).taxAmount, 12.96, 0.001);
    // A set drops duplicates, so four ids remain only if the four rows have different ones.
    QSet<QString> ids;
    for (const auto &e : entries)
        ids.insert(e.rowId);
    EXPECT_EQ(ids.size(), 4);
}

// Builds twice from the same receipt and day. If the stores were shared, each read would find two
// entries instead of one. The row ids differ as well, since they are made anew for each build.
TEST(ExampleWorkspace, EachBuildHasItsOwnStores)
{
    const QList<DemoReceiptResult> one = {
        receipt(DemoReceiptType::income, "R. Moxley", QDate(2025, 2, 1), 120)};
    const ExampleWorkspace a = runTask(buildExampleWorkspace(one, QDate(2025, 3, 1)));
    const ExampleWorkspace b = runTask(buildExampleWorkspace(one, QDate(2025, 3, 1)));
    EXPECT_NE(a.spreadsheetStore, b.spreadsheetStore);
    const QString tab = workspace::yearTabName(QDate(2025, 2, 1), a.regionConfig);
    ASSERT_EQ(readBack(a, tab).size(), 1);
    ASSERT_EQ(readBack(b, tab).size(), 1);
    EXPECT_NE(readBack(a, tab).at(0).rowId, readBack(b, tab).at(0).rowId);
}
