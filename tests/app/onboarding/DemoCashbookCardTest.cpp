// The demo results page's cashbook: the Summary and month tabs worked out from the practice
// receipts, which year they show, and the tab kept when the receipts change.
#include <onboarding/DemoCashbookCard.h>
#include <onboarding/ExampleSpreadsheet.h>

#include <home/dashboard/CashbookViews.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTableWidget>

using namespace onboarding;

namespace {

// The day passed as today wherever a test needs one, so the expected years don't shift with the
// machine's clock. It is the last day of 2026, which puts the 2026 receipts used below on or
// before it.
const QDate kToday(2026, 12, 31);

// Fields without a parameter keep the defaults of DemoReceiptResult. An empty brace for the
// category gives no category, which is how the incomes below are made.
DemoReceiptResult receipt(DemoReceiptType type, QDate date, double amount,
                          std::optional<QString> category = std::nullopt,
                          const QString &merchant = QStringLiteral("Servo"),
                          const QString &items = {})
{
    DemoReceiptResult r;
    r.type = type;
    r.date = date;
    r.amount = amount;
    r.category = std::move(category);
    r.merchant = merchant;
    r.itemsText = items;
    return r;
}

DemoReceiptResult fuel(QDate date, double amount, const QString &items = {})
{
    return receipt(DemoReceiptType::expense, date, amount, QStringLiteral("Fuel"),
                   QStringLiteral("Servo"), items);
}

// Reads one row as the texts on screen, found by the table's object name, so that a failed
// comparison prints the whole row. A missing table gives a marker list instead of a crash. The row
// must exist and have an item in each column, because the items are read without a null check. Row
// 0 is the heading, so data starts at row 1.
QStringList rowOf(QWidget *in, const char *table, int row)
{
    auto *t = in->findChild<home::CashbookTable *>(QString::fromLatin1(table));
    if (!t)
        return {QStringLiteral("<no table>")};
    QStringList out;
    for (int c = 0; c < t->table()->columnCount(); ++c)
        out.append(t->table()->item(row, c)->text());
    return out;
}

// The count includes the heading and totals rows. A missing table gives -1, which can't be
// mistaken for a table without rows.
int rowsOf(QWidget *in, const char *table)
{
    auto *t = in->findChild<home::CashbookTable *>(QString::fromLatin1(table));
    return t ? t->table()->rowCount() : -1;
}

// Adds the row's sign flag to its amount text, so one string comparison checks both.
QString netProfit(QWidget *in)
{
    auto *row = in->findChild<home::NetProfitRow *>();
    return row ? row->amountText() + (row->nonNegative() ? "" : " (negative)") : "<none>";
}

TEST(DemoCashbookCardTest, TheSummaryOfNothingOfTwoFuelsAndOfAYearOldReceipt)
{
    // Column 0 holds the month's name, so a category's column is its index in the list plus one.
    const int fuelColumn = int(exampleCategories.indexOf("Fuel")) + 1;
    {
        // The builder's widget gets no parent here, so the unique_ptr is what deletes it.
        std::unique_ptr<QWidget> w(buildDemoCashbookSummary(demoMonthGroups({}, 2026),
                                                            exampleCategories));
        // A month without receipts shows a dash, while the totals row shows 0.00. January is row
        // 1, so the totals after the twelve months are row 13.
        EXPECT_EQ(rowOf(w.get(), "summaryIncome", 1), (QStringList{"January", "–"}));
        EXPECT_EQ(rowOf(w.get(), "summaryIncome", 13), (QStringList{"Total", "0.00"}));
        QStringList zeros(exampleCategories.size(), "0.00");
        zeros.prepend("Total");
        EXPECT_EQ(rowOf(w.get(), "summaryExpenses", 13), zeros);
        EXPECT_EQ(netProfit(w.get()), "0.00");
    }
    // In March 2026 the two fuels make 40.50 + 9.50 = 50.00. The 1000 and the 77 are large enough
    // to show up in the sums below if either were counted by mistake.
    const QList<DemoReceiptResult> entries = {
        fuel(QDate(2026, 3, 4), 40.5), fuel(QDate(2026, 3, 20), 9.5),
        fuel(QDate(2025, 3, 4), 1000), // last year: in no tab
        receipt(DemoReceiptType::income, QDate(2026, 5, 2), 300, {}, "Client"),
        receipt(DemoReceiptType::expense, QDate(2026, 3, 9), 77, QStringLiteral("Snacks"))};
    ASSERT_EQ(demoCashbookYear(entries, kToday), 2026);
    std::unique_ptr<QWidget> w(buildDemoCashbookSummary(demoMonthGroups(entries, 2026),
                                                        exampleCategories));
    EXPECT_EQ(rowOf(w.get(), "summaryExpenses", 3).value(fuelColumn), "50.00");
    EXPECT_EQ(rowOf(w.get(), "summaryExpenses", 13).value(fuelColumn), "50.00");
    EXPECT_EQ(rowOf(w.get(), "summaryIncome", 5), (QStringList{"May", "300.00"}));
    // 300 of income less 50 of fuel; with the 77 counted it would be 173.
    EXPECT_EQ(netProfit(w.get()), "250.00"); // the unlisted category counts nowhere
}

// Today's year is shown when there are no receipts or when one falls in it; otherwise the newest
// receipt's year is shown, so 2024 beside 2025 gives 2025.
TEST(DemoCashbookCardTest, TheYearShownFollowsTheReceipts)
{
    struct Case
    {
        const char *name;
        QList<DemoReceiptResult> entries;
        int year;
    };
    const QList<Case> cases = {
        {"none", {}, 2026},
        {"this year beside last year", {fuel({2025, 8, 1}, 1), fuel({2026, 2, 1}, 1)}, 2026},
        {"only older receipts", {fuel({2024, 8, 1}, 1), fuel({2025, 2, 1}, 1)}, 2025},
    };
    for (const Case &c : cases)
        EXPECT_EQ(demoCashbookYear(c.entries, kToday), c.year) << c.name;
}

TEST(DemoCashbookCardTest, AMonthListsItsReceiptsByDateAndAnIncomeOnlyMonthHasZeroTotals)
{
    // The month table has two columns before the categories, the date and the description, hence
    // plus two where the summary needs plus one.
    const int fuelColumn = int(exampleCategories.indexOf("Fuel")) + 2;
    // The receipts go in as the 15th, the 3rd and the 4th, so the rows match below only if the
    // builder sorts them by date.
    std::unique_ptr<QWidget> w(buildDemoCashbookMonth(
        {fuel({2026, 7, 15}, 9.5), fuel({2026, 7, 3}, 40.5, "Diesel"),
         receipt(DemoReceiptType::expense, {2026, 7, 4}, 0, QStringLiteral("Fuel"))},
        exampleCategories));
    // The items text follows the merchant after a dash when there is one.
    EXPECT_EQ(rowOf(w.get(), "monthExpenses", 1).mid(0, 2), (QStringList{"3/7", "Servo - Diesel"}));
    EXPECT_EQ(rowOf(w.get(), "monthExpenses", 1).value(fuelColumn), "40.50");
    EXPECT_EQ(rowOf(w.get(), "monthExpenses", 2).value(fuelColumn), "–"); // a zero amount
    EXPECT_EQ(rowOf(w.get(), "monthExpenses", 3).mid(0, 1), QStringList{"15/7"});
    // Row 4 follows the heading and three receipts: 40.50 + 0 + 9.50 = 50.00.
    EXPECT_EQ(rowOf(w.get(), "monthExpenses", 4).value(fuelColumn), "50.00");
    ASSERT_TRUE(w->findChild<QLabel *>());
    bool noIncome = false;
    for (QLabel *l : w->findChildren<QLabel *>())
        noIncome = noIncome || l->text() == kNoIncomeThisMonth;
    EXPECT_TRUE(noIncome);
    EXPECT_EQ(netProfit(w.get()), "-50.00 (negative)");

    // A zero income is written as 0.00, unlike the zero expense above, which shows a dash.
    std::unique_ptr<QWidget> incomes(buildDemoCashbookMonth(
        {receipt(DemoReceiptType::income, {2026, 7, 9}, 0, {}, "Client")}, exampleCategories));
    EXPECT_EQ(rowOf(incomes.get(), "monthIncome", 1), (QStringList{"9/7", "Client", "0.00"}));
    EXPECT_EQ(rowsOf(incomes.get(), "monthExpenses"), 2); // heading and totals only
    EXPECT_EQ(rowOf(incomes.get(), "monthExpenses", 1).value(2), "0.00");

    std::unique_ptr<QWidget> empty(buildDemoCashbookMonth({}, exampleCategories));
    EXPECT_EQ(empty->findChild<QLabel *>()->text(), kNoReceiptsThisMonth);
    EXPECT_EQ(empty->findChild<home::CashbookTable *>(), nullptr);
}

TEST(DemoCashbookCardTest, TheTabIsChosenFromTheStripAndKeptWhenTheReceiptsChange)
{
    DemoCashbookCard card({fuel({2026, 3, 4}, 40.5)}, kToday);
    EXPECT_EQ(card.selected(), "Summary");
    EXPECT_TRUE(card.findChild<QWidget *>("demoCashbookSummary"));
    auto *strip = card.findChild<home::SheetTabStrip *>();
    ASSERT_TRUE(strip);
    // Twelve months and the Summary, which comes last.
    EXPECT_EQ(strip->labels().size(), 13);
    EXPECT_EQ(strip->labels().last(), "Summary");
    strip->tap("March");
    // Deferred deletes wait for an event loop, which this test doesn't run, so they are sent by
    // hand. Without this, a page discarded with deleteLater could still be found by the lookups
    // that follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(card.selected(), "March");
    ASSERT_TRUE(card.findChild<QWidget *>("demoCashbookMonth"));
    card.setEntries({fuel({2026, 3, 4}, 40.5), fuel({2026, 3, 5}, 2)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(card.selected(), "March");
    // Heading, two receipts and totals, so the kept tab was also rebuilt from the new entries.
    EXPECT_EQ(rowsOf(&card, "monthExpenses"), 4);
    // One strip throughout: the chips move their colours rather than being made anew.
    ASSERT_EQ(card.findChildren<home::SheetTabStrip *>().size(), 1);
    EXPECT_EQ(card.findChild<home::SheetTabStrip *>(), strip);
    strip->tap("Summary");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.findChild<QWidget *>("demoCashbookSummary"));
    EXPECT_TRUE(strip->chip("Summary")->isChecked());
    EXPECT_FALSE(strip->chip("March")->isChecked());
}

} // namespace
