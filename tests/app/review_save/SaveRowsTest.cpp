/*
 * Fills a real receipt form the way a user would and checks what buildSaveRows and unitsToCount
 * derive from it. Form wires the controllers to the model and supplies fixed ids, date and time,
 * so results do not depend on the clock or on random values. The first test runs a table of cases,
 * giving every case a new Form, then its fill step, then its check on the rows. The second keeps
 * one Form and changes its switches step by step, so the order of its statements matters.
 */
#include <review/form/ReceiptFormModel.h>
#include <review/form/ReceiptFormRules.h>
#include <review/save/SaveFlow.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace review;
using shell::ReceiptType;
using workspace::ReceiptEntry;

namespace {

shell::RegionConfig gst()
{
    shell::RegionConfig config;
    config.taxName = QStringLiteral("GST");
    config.taxInclusive = true;
    config.defaultTaxRatePercent = 10;
    return config;
}

// The model is given the address of controllers, so controllers is declared first and outlives it.
// The destructor body runs before either member is destroyed, so dispose() is called while the
// model still exists.
struct Form
{
    ReceiptFormControllers controllers;
    std::unique_ptr<ReceiptFormModel> model;

    Form()
    {
        ReceiptFormInputs inputs;
        inputs.controllers = &controllers;
        inputs.region = gst();
        model = std::make_unique<ReceiptFormModel>(std::move(inputs));
        model->start();
        // Runs any events queued by start() now, before the fields below are filled.
        QCoreApplication::processEvents();
        controllers.setProcessedFileId(QStringLiteral("file-1"));
        // The outer spaces are deliberate: the saved merchant is expected as "Ace Hardware".
        controllers.merchant()->setText(QStringLiteral("  Ace Hardware "));
        controllers.date()->setText(QStringLiteral("10/07/2024"));
        // The repeated "bolts" is expected only once in the saved items, in first-seen order.
        controllers.items()->setText(QStringLiteral("bolts, nuts, bolts"));
    }
    ~Form() { controllers.dispose(); }

    // Reuses the row's first price field and adds one only if the row has none, so repeated calls
    // do not pile up fields. The custom option is chosen before its text is filled in.
    void price(CategoryPriceRow *row, const QString &category, const QString &amount)
    {
        model->setRowCategory(row, category);
        ReceiptPriceField *field =
            row->priceFields.isEmpty() ? model->addPriceField(row) : row->priceFields.first();
        model->choosePriceOption(row, field, kCustomPriceOption);
        field->customPriceText->setText(amount);
    }
    void quantity(ReceiptFormLineControllers *line, const QString &q, const QString &unit)
    {
        line->quantity()->setText(q);
        line->unit()->setText(unit);
    }

    QList<ReceiptEntry> rows()
    {
        int n = 0;
        // The counter starts again on each call to rows(), so the first id drawn is always "id-1".
        // The lambda refers to a local variable and must not be called after rows() returns.
        const std::function<QString()> uuid = [&n] { return QStringLiteral("id-%1").arg(++n); };
        return buildSaveRows(*model, gst(), QDate(2024, 7, 10), uuid,
                             QDateTime(QDate(2024, 7, 10), QTime(9, 30)));
    }
};

} // namespace

TEST(SaveRows, EachKindOfReceipt)
{
    // One table entry. An ASSERT that fails inside check leaves only that lambda, so the loop
    // still runs the later cases.
    struct Case
    {
        const char *name;
        std::function<void(Form &)> fill;
        std::function<void(const QList<ReceiptEntry> &)> check;
    };
    const std::vector<Case> cases = {
        {"single-category expense: net amount, deductions, tracked quantity",
         [](Form &f) {
             f.controllers.total()->setText("55.00");
             // The deduction comes off the total: 55.00 - 5 is saved as 50.00.
             f.model->addDeduction(5);
             f.controllers.setCategory(QStringLiteral("Hardware"));
             f.controllers.tax()->setText("4.55");
             f.controllers.notes()->setText("for the shed");
             f.controllers.setTrackQuantity(true);
             f.quantity(f.controllers.quantityLines().first(), "2", "box");
         },
         [](const QList<ReceiptEntry> &rows) {
             ASSERT_EQ(rows.size(), 1);
             const ReceiptEntry &e = rows.first();
             EXPECT_EQ(e.rowId, "id-1");
             EXPECT_EQ(e.merchant, "Ace Hardware");
             EXPECT_DOUBLE_EQ(e.amount, 50.0);
             EXPECT_EQ(e.category, "Hardware");
             EXPECT_EQ(e.type, ReceiptType::expense);
             EXPECT_EQ(e.items, QStringList({"bolts", "nuts"}));
             ASSERT_EQ(e.deductions.size(), 1);
             EXPECT_DOUBLE_EQ(e.deductions.first().amount, 5.0);
             EXPECT_EQ(e.notes, "for the shed");
             EXPECT_DOUBLE_EQ(e.taxAmount, 4.55);
             EXPECT_EQ(e.quantity, "2 box");
             EXPECT_EQ(e.sourceFileId, "file-1");
             EXPECT_EQ(e.processedFileId, "file-1");
             // A group id ties an income row to its expense row, so a receipt that yields one row
             // has none.
             EXPECT_FALSE(e.linkedReceiptGroupId);
             EXPECT_TRUE(e.categorySplits.isEmpty());
         }},
        {"expense with quantity off stores no quantity",
         [](Form &f) {
             f.controllers.total()->setText("abc");
             f.controllers.setCategory(QStringLiteral("Hardware"));
             f.quantity(f.controllers.quantityLines().first(), "2", "box");
         },
         [](const QList<ReceiptEntry> &rows) {
             EXPECT_DOUBLE_EQ(rows.first().amount, 0.0); // unreadable total
             EXPECT_EQ(rows.first().quantity, "");
             // Blank notes are saved as unset, whereas a quantity that is off is saved as an empty
             // string.
             EXPECT_FALSE(rows.first().notes);
         }},
        {"split expense: the sum, no category, the rate's tax",
         [](Form &f) {
             // Split mode goes on first, since the two rows used next are not added by the test.
             f.model->setSplitMode(true);
             f.price(f.model->splitRows().at(0), "Food", "11.00");
             f.price(f.model->splitRows().at(1), "Fuel", "22.00");
         },
         [](const QList<ReceiptEntry> &rows) {
             ASSERT_EQ(rows.size(), 1);
             EXPECT_DOUBLE_EQ(rows.first().amount, 33.0);
             EXPECT_EQ(rows.first().category, "");
             // No tax was typed, so it comes from the sum: 33.00 * 10 / 110 = 3.00.
             EXPECT_DOUBLE_EQ(rows.first().taxAmount, 3.0);
             ASSERT_EQ(rows.first().categorySplits.size(), 2);
             EXPECT_EQ(rows.first().categorySplits.at(1).category, "Fuel");
             EXPECT_DOUBLE_EQ(rows.first().categorySplits.at(1).amount, 22.0);
         }},
        {"split expense keeps a tax the user typed",
         [](Form &f) {
             f.model->setSplitMode(true);
             f.price(f.model->splitRows().at(0), "Food", "11.00");
             f.price(f.model->splitRows().at(1), "Fuel", "22.00");
             f.controllers.tax()->setText("2.50");
             // With this flag the typed 2.50 is kept in place of the 3.00 that the rate gives for
             // the same prices.
             f.controllers.setTaxEdited(true);
         },
         [](const QList<ReceiptEntry> &rows) {
             EXPECT_DOUBLE_EQ(rows.first().taxAmount, 2.5);
         }},
        {"income without expenses: the total, its quantity lines",
         [](Form &f) {
             f.controllers.setType(ReceiptType::income);
             f.controllers.total()->setText("120");
             f.controllers.tax()->setText("10.91");
             // Tracking is not switched on here, yet the quantity is expected in the row: that
             // switch matters for expenses.
             f.quantity(f.controllers.quantityLines().first(), "3", "hours");
         },
         [](const QList<ReceiptEntry> &rows) {
             ASSERT_EQ(rows.size(), 1);
             EXPECT_EQ(rows.first().type, ReceiptType::income);
             EXPECT_DOUBLE_EQ(rows.first().amount, 120.0);
             EXPECT_EQ(rows.first().category, "");
             EXPECT_EQ(rows.first().quantity, "3 hours");
             EXPECT_DOUBLE_EQ(rows.first().taxAmount, 10.91);
         }},
        {"income with expenses: two rows, one group",
         [](Form &f) {
             f.controllers.setType(ReceiptType::income);
             f.controllers.total()->setText("200");
             f.model->setIncomeHasExpenses(true);
             f.model->setExpensesSplit(true);
             f.price(f.model->expenseRows().at(0), "Fuel", "30");
             f.price(f.model->expenseRows().at(1), "Food", "12.50");
             f.model->expenseItemsText()->setText("petrol, lunch");
             f.model->expenseTaxText()->setText("3.86");
             f.model->setExpenseQuantityOn(true);
             f.quantity(f.model->expenseQuantityLines().first(), "40", "litre");
         },
         [](const QList<ReceiptEntry> &rows) {
             ASSERT_EQ(rows.size(), 2);
             EXPECT_EQ(rows.at(0).type, ReceiptType::income);
             EXPECT_DOUBLE_EQ(rows.at(0).amount, 200.0);
             // Two unset ids would compare equal, so the id must be shown to exist before the rows
             // are compared.
             ASSERT_TRUE(rows.at(0).linkedReceiptGroupId);
             EXPECT_EQ(rows.at(0).linkedReceiptGroupId, rows.at(1).linkedReceiptGroupId);
             EXPECT_NE(rows.at(0).rowId, rows.at(1).rowId);
             const ReceiptEntry &x = rows.at(1);
             EXPECT_EQ(x.type, ReceiptType::expense);
             // The expense row carries its own sum, 30 + 12.50, and the income row keeps the full
             // 200.
             EXPECT_DOUBLE_EQ(x.amount, 42.5);
             EXPECT_EQ(x.category, "");
             EXPECT_EQ(x.items, QStringList({"petrol", "lunch"}));
             EXPECT_DOUBLE_EQ(x.taxAmount, 3.86);
             EXPECT_EQ(x.quantity, "40 litre");
             EXPECT_FALSE(x.notes);
             ASSERT_EQ(x.categorySplits.size(), 2);
             EXPECT_EQ(x.processedFileId, "file-1");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        c.fill(f);
        c.check(f.rows());
    }
}

// Units are trimmed and listed once, so " box " and "box" give a single "box".
TEST(SaveRows, UnitsCountedOncePerSaveFromTheLinesThatCount)
{
    Form f;
    // A new form already has one quantity line, so two more make the three used below.
    f.controllers.addQuantityLine();
    f.controllers.addQuantityLine();
    const auto &lines = f.controllers.quantityLines();
    f.quantity(lines.at(0), "2", " box ");
    f.quantity(lines.at(1), "", "crate"); // no quantity: not counted
    f.quantity(lines.at(2), "1", "box");
    EXPECT_TRUE(unitsToCount(*f.model).isEmpty()); // an expense with quantity off
    f.controllers.setTrackQuantity(true);
    EXPECT_EQ(unitsToCount(*f.model), QStringList({"box"}));

    // Tracking stays on from above, so "box" still counts after the switch to income.
    f.controllers.setType(ReceiptType::income);
    f.model->setIncomeHasExpenses(true);
    f.quantity(f.model->expenseQuantityLines().first(), "40", "litre");
    EXPECT_EQ(unitsToCount(*f.model), QStringList({"box"})); // expense quantities off
    f.model->setExpenseQuantityOn(true);
    // The receipt's own units come first, then those of its expenses.
    EXPECT_EQ(unitsToCount(*f.model), QStringList({"box", "litre"}));
}
