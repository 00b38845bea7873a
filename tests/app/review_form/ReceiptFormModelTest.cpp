/*
 * Runs ReceiptFormModel without a widget: tests write texts into a ReceiptFormControllers object
 * or call the model, then read back taxes, totals, rows and missing labels. FormFixture owns the
 * controllers and records what the form's hooks are called with. The controllers outlive the form,
 * so what is written before the form opens counts as already there, while a tax text written later
 * counts as typed by the user and stops the automatic tax. Opening a form also runs the event loop
 * once, because part of its starting work waits for that.
 */
#include <review/form/ReceiptFormModel.h>
#include <review/form/ReceiptFormRules.h>

#include <testsupport/RunTask.h>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace review;
using shell::ReceiptType;

namespace {

// At the default 10 percent, an exclusive amount of 100 and an inclusive amount of 110 both carry
// a tax of 10.00, which keeps the expected values below easy to check by hand.
shell::RegionConfig taxRegion(bool inclusive, double rate = 10)
{
    shell::RegionConfig config;
    config.taxName = QStringLiteral("GST");
    config.taxInclusive = inclusive;
    config.defaultTaxRatePercent = rate;
    return config;
}

// A controllers object and one form over it, started, with its after-first-frame work done.
struct FormFixture
{
    // Declared before the model, so destroyed after it: the form holds a plain pointer to this
    // object.
    ReceiptFormControllers controllers;
    std::unique_ptr<ReceiptFormModel> model;
    QStringList merchantLookups;
    int categoryLookups = 0;
    // One entry per call, so the size counts the calls and the last entry is the newest list.
    QList<QStringList> itemsSeen;

    // Replaces the controllers, the lookup pause and the three hooks in the inputs it is given,
    // and leaves the rest to the test. The hooks capture this fixture, so a returned form must be
    // destroyed before the fixture is.
    std::unique_ptr<ReceiptFormModel> makeForm(ReceiptFormInputs inputs)
    {
        inputs.controllers = &controllers;
        // Short enough that a 60 ms wait in a test covers three pauses.
        inputs.timings.lookupDebounceMs = 20;
        inputs.hooks.merchantDefaultsLookup = [this](const QString &m) { merchantLookups << m; };
        inputs.hooks.categoryLookup = [this] { ++categoryLookups; };
        inputs.hooks.itemsChanged = [this](const QStringList &items) { itemsSeen << items; };
        auto form = std::make_unique<ReceiptFormModel>(std::move(inputs));
        form->start();
        QCoreApplication::processEvents();
        return form;
    }
    // Meant for one call per fixture: a second would build the new form before the assignment
    // destroys the old one, and both would share the controllers for a moment. Tests that need
    // several forms use makeForm and reset each one first.
    void open(ReceiptFormInputs inputs = {}) { model = makeForm(std::move(inputs)); }
};

// An empty optional means no settings at all, which differs from a default RegionConfig: that one
// has settings but no tax name.
ReceiptFormInputs withRegion(std::optional<shell::RegionConfig> region)
{
    ReceiptFormInputs inputs;
    inputs.region = std::move(region);
    return inputs;
}

} // namespace

// Deductions come off before the tax is taken. Exclusive: (110 - 10) * 10 / 100 = 10. Inclusive:
// 110 * 10 / 110 = 10, and with a deduction (121 - 11) * 10 / 110 = 10. A total that is no number
// empties the tax, whereas missing settings or a missing tax name leave the earlier 7.00 in place.
TEST(ReceiptFormModel, AutomaticTax)
{
    struct Case
    {
        const char *name;
        std::optional<shell::RegionConfig> region;
        QString total;
        QList<double> deductions;
        QString tax;
    } cases[] = {
        {"exclusive with a deduction", taxRegion(false), "110", {10}, "10.00"},
        {"inclusive", taxRegion(true), "110", {}, "10.00"},
        {"inclusive with a deduction", taxRegion(true), "121", {11}, "10.00"},
        {"unparsable total empties", taxRegion(true), "12abc", {}, ""},
        {"NaN is no total", taxRegion(true), "NaN", {}, ""},
        {"no settings: untouched", std::nullopt, "110", {}, "7.00"},
        {"no tax name: untouched", shell::RegionConfig{}, "110", {}, "7.00"},
    };
    for (const Case &c : cases) {
        FormFixture f;
        f.controllers.tax()->setText("7.00"); // before the form: not the user's typing
        f.open(withRegion(c.region));
        // Added while the total is still empty, so the total written next is what yields the
        // expected tax.
        for (double d : c.deductions)
            f.model->addDeduction(d);
        f.controllers.total()->setText(c.total);
        EXPECT_EQ(f.controllers.tax()->text(), c.tax) << c.name;
        // The form's own write must not set the edited flag, or the next change of the total would
        // no longer update the tax.
        EXPECT_FALSE(f.controllers.taxEdited()) << c.name;
    }
}

TEST(ReceiptFormModel, TypedTaxIsHeldUntilTheTypeOrSplitChanges)
{
    FormFixture f;
    f.open(withRegion(taxRegion(true)));
    f.controllers.total()->setText("110");
    f.controllers.tax()->setText("3.00"); // the user
    EXPECT_TRUE(f.controllers.taxEdited());
    // Automatic tax would give 20.00 here; the typed 3.00 holds.
    f.controllers.total()->setText("220");
    EXPECT_EQ(f.controllers.tax()->text(), "3.00");

    // Switching the split drops the edited flag, so the tax follows the rows again.
    f.model->setSplitMode(true);
    EXPECT_FALSE(f.controllers.taxEdited());
    EXPECT_EQ(f.controllers.tax()->text(), "0.00"); // two empty split rows
    f.model->setSplitMode(false);

    // Typed a second time to set the flag once more, so that the type change has something to
    // clear.
    f.controllers.tax()->setText("4.00");
    f.controllers.setType(ReceiptType::income);
    EXPECT_FALSE(f.controllers.taxEdited());
    // The total of 220 was kept through the split: 220 * 10 / 110 = 20.
    EXPECT_EQ(f.controllers.tax()->text(), "20.00");
}

// Prefilling marks the stored tax as edited. Automatic tax would turn 9.50 into 9.09 for a total
// of 100 and into 10.91 for 120, so either value would show that the stored one was lost.
TEST(ReceiptFormModel, StoredTaxOfAReprocessedReceiptSurvivesTheFirstAutomaticTax)
{
    FormFixture f;
    workspace::ReceiptEntry entry;
    entry.amount = 100;
    entry.taxAmount = 9.5;
    prefillFromEntry(f.controllers, entry, taxRegion(true));
    f.open(withRegion(taxRegion(true)));
    EXPECT_EQ(f.controllers.tax()->text(), "9.50");
    f.controllers.total()->setText("120");
    EXPECT_EQ(f.controllers.tax()->text(), "9.50");
}

// The list comparison is strict about order as well as content. Income asks for a quantity even
// when tracking is off, and has no category; a split replaces both the total and the category with
// a single label, however many rows are incomplete.
TEST(ReceiptFormModel, MissingFieldsInTheirFixedOrder)
{
    struct Case
    {
        const char *name;
        std::function<void(FormFixture &)> setUp;
        QStringList labels;
    } cases[] = {
        {"empty expense",
         [](FormFixture &) {},
         {"Merchant", "Date", "Items", "Total price", "Category"}},
        {"empty income",
         [](FormFixture &f) { f.controllers.setType(ReceiptType::income); },
         {"Merchant", "Date", "Items", "Income amount", "Quantity"}},
        {"expense tracking quantity, bad deduction",
         [](FormFixture &f) {
             f.controllers.setTrackQuantity(true);
             // A count without a unit still leaves the quantity missing.
             f.controllers.quantityLines().first()->quantity()->setText("6");
             f.model->addDeduction()->amount->setText("x");
         },
         {"Merchant", "Date", "Items", "Total price", "Deduction amount", "Quantity", "Category"}},
        {"split with an incomplete row",
         [](FormFixture &f) {
             f.model->setSplitMode(true);
             // This row now has a category but no price, and the other row is empty; together they
             // give one label.
             f.model->setRowCategory(f.model->splitRows()[0], QString("Fuel"));
         },
         {"Merchant", "Date", "Items", "Multi Category splits"}},
        {"income with expenses",
         [](FormFixture &f) {
             f.controllers.setType(ReceiptType::income);
             f.model->setIncomeHasExpenses(true);
             f.model->setExpenseQuantityOn(true);
         },
         {"Merchant", "Date", "Items", "Income amount", "Quantity", "Items for expenses",
          "Add Expense categories", "Quantity for expenses"}},
        {"unparsable date under settings",
         [](FormFixture &f) {
             f.controllers.merchant()->setText("Shop");
             // Text is present but is no date, so with settings it counts as missing. The other
             // fields are filled to leave this label alone in the list.
             f.controllers.date()->setText("soon");
             f.controllers.items()->setText("Milk");
             f.controllers.total()->setText("5");
             f.controllers.setCategory(QString("Food"));
         },
         {"Date"}},
    };
    for (const Case &c : cases) {
        FormFixture f;
        f.open(withRegion(shell::RegionConfig{}));
        c.setUp(f);
        EXPECT_EQ(f.model->missingFieldLabels(), c.labels) << c.name;
    }
}

// Walks one form through the three outcomes: ready, invalid when fields are incomplete, and
// blocked when a split has no rows at all, which has its own message instead of missing labels.
TEST(ReceiptFormModel, SaveChecks)
{
    FormFixture f;
    f.open(withRegion(shell::RegionConfig{}));
    f.controllers.merchant()->setText("Shop");
    f.controllers.date()->setText("05/03/2024");
    f.controllers.items()->setText("Milk");
    f.controllers.total()->setText("5");
    f.controllers.setCategory(QString("Food"));
    EXPECT_EQ(f.model->checkSave(), ReceiptFormModel::SaveCheck::ready);

    f.model->setSplitMode(true);
    // The single category and total are still filled, but the two empty split rows are what counts
    // now.
    EXPECT_EQ(f.model->checkSave(), ReceiptFormModel::SaveCheck::invalid);
    // Index 0 twice, because the list shrinks after the first removal.
    f.model->removeSplitRow(f.model->splitRows()[0]);
    f.model->removeSplitRow(f.model->splitRows()[0]);
    EXPECT_EQ(f.model->checkSave(), ReceiptFormModel::SaveCheck::blocked);
    EXPECT_EQ(f.model->errorText(), QString("Add at least one category to split this receipt "
                                            "into, or switch back to Single Category."));
    // Starting a save takes the message away.
    f.model->setSaving(true);
    EXPECT_EQ(f.model->errorText(), std::nullopt);
}

TEST(ReceiptFormModel, SplitRowsPricesAndTotals)
{
    ReceiptFormInputs inputs = withRegion(taxRegion(false));
    // Offered as a price option under the text "12.50", which is how the row picks it below.
    inputs.candidateAmounts = {12.5};
    FormFixture f;
    f.open(inputs);
    f.model->setSplitMode(true);
    ASSERT_EQ(f.model->splitRows().size(), 2);
    // The model owns the rows; these pointers hold only while their rows stay in it.
    CategoryPriceRow *a = f.model->splitRows()[0];
    CategoryPriceRow *b = f.model->splitRows()[1];
    f.model->choosePriceOption(a, a->priceFields[0], "12.50");
    f.model->choosePriceOption(b, b->priceFields[0], kCustomPriceOption);
    EXPECT_DOUBLE_EQ(f.model->splitTotal(), 12.5); // empty custom adds nothing
    // Zero parses as a number, so it is refused by a separate check that names the price field as
    // its subject.
    b->priceFields[0]->customPriceText->setText("0");
    bool zeroRefused = false;
    for (const FieldError &e : f.model->fieldErrors())
        zeroRefused |= e.subject == b->priceFields[0] && e.message == "Must be more than zero";
    EXPECT_TRUE(zeroRefused);
    b->priceFields[0]->customPriceText->setText("7.5");
    // Reports the edit for row b. The sum is 12.5 + 7.5 = 20, and the exclusive 10 percent on it
    // is 2.00.
    f.model->customPriceEdited(b);
    EXPECT_DOUBLE_EQ(f.model->splitTotal(), 20.0);
    EXPECT_EQ(f.controllers.tax()->text(), "2.00");

    ReceiptPriceField *second = f.model->addPriceField(a);
    f.model->removePriceField(a, second);
    f.model->removePriceField(a, a->priceFields[0]); // the last price stays
    EXPECT_EQ(a->priceFields.size(), 1);

    f.model->setSplitMode(false);
    f.model->setSplitMode(true);
    EXPECT_EQ(f.model->splitRows().size(), 2); // kept
    PendingSave pending = f.model->pendingSave();
    // The amount to save is the sum of the split rows, since no total was typed in this test.
    EXPECT_DOUBLE_EQ(pending.total, 20.0);
    EXPECT_FALSE(pending.singleCategory);
}

// The tax follows the net amount: 20 - 5 = 15 gives 1.50, and removing the deduction brings back
// 20 and 2.00.
TEST(ReceiptFormModel, DeductionsAndNetAmount)
{
    FormFixture f;
    f.open(withRegion(taxRegion(false)));
    f.controllers.total()->setText("20.00");
    DeductionRow *row = f.model->addDeduction(5);
    EXPECT_EQ(row->amount->text(), "5.00");
    EXPECT_DOUBLE_EQ(f.model->netAmount(), 15.0);
    EXPECT_EQ(f.controllers.tax()->text(), "1.50");
    // The row's text holds the active price slot when the row goes. The slot must be emptied with
    // it, or a later price would be written through a pointer to a removed row.
    f.controllers.setActivePriceField(row->amount);
    f.model->removeDeduction(row);
    EXPECT_EQ(f.controllers.activePriceField(), nullptr);
    EXPECT_EQ(f.controllers.tax()->text(), "2.00");
}

// The model reacts to the type change of the controllers. Going to income drops category,
// deductions and split; going back to expense drops the expense part, where the quantity lines
// return to one empty line and not to none.
TEST(ReceiptFormModel, TypeSwitchClearsWhatTheOtherTypeDoesNotHave)
{
    FormFixture f;
    f.open(withRegion(taxRegion(true)));
    f.model->pickCategory("Fuel");
    f.model->addDeduction(1);
    f.model->setSplitMode(true);
    f.controllers.setType(ReceiptType::income);
    EXPECT_EQ(f.controllers.category(), std::nullopt);
    EXPECT_FALSE(f.model->categoryPickedByUser());
    EXPECT_TRUE(f.model->deductionRows().isEmpty());
    EXPECT_TRUE(f.model->splitRows().isEmpty());
    EXPECT_FALSE(f.model->splitMode());

    f.model->setIncomeHasExpenses(true);
    EXPECT_EQ(f.model->expenseRows().size(), 1);
    f.model->setExpensesSplit(true);
    EXPECT_EQ(f.model->expenseRows().size(), 2);
    f.model->expenseItemsText()->setText("Feed");
    f.model->addExpenseQuantityLine();
    f.controllers.setType(ReceiptType::expense);
    EXPECT_FALSE(f.model->incomeHasExpenses());
    EXPECT_TRUE(f.model->expenseRows().isEmpty());
    EXPECT_EQ(f.model->expenseItemsText()->text(), "");
    EXPECT_EQ(f.model->expenseQuantityLines().size(), 1);
}

// Two linked expenses merge into one expense part. The rows are Feed 30, Fuel 40 and Repairs 10;
// "Oats" appears once although both have it; the quantities become lines with ids 0 and 1; the
// taxes add up to 2 + 3.5 = 5.50 and count as edited.
TEST(ReceiptFormModel, FilledFromTheHostsValues)
{
    workspace::ReceiptEntry first;
    first.category = "Feed";
    first.amount = 30;
    first.items = {"Hay", "Oats"};
    first.quantity = "6 bales";
    first.taxAmount = 2;
    workspace::ReceiptEntry second;
    second.items = {"Oats", "Diesel"};
    second.quantity = "20 litres";
    second.categorySplits = {{"Fuel", 40}, {"Repairs", 10}};
    second.taxAmount = 3.5;
    ReceiptFormInputs inputs = withRegion(taxRegion(true));
    inputs.linkedExpenses = {first, second};
    // An amount that is no number still gets its row, showing "NaN", so the user can see and
    // correct it.
    inputs.initialDeductions = {{"", 2}, {"", std::nan("")}};
    // One given split is enough to open the form in split mode.
    inputs.initialSplits = {{"Tools", 12}};
    FormFixture f;
    f.open(inputs);

    ASSERT_EQ(f.model->deductionRows().size(), 2);
    EXPECT_EQ(f.model->deductionRows()[0]->amount->text(), "2.00");
    EXPECT_EQ(f.model->deductionRows()[1]->amount->text(), "NaN");
    EXPECT_TRUE(f.model->incomeHasExpenses());
    EXPECT_EQ(f.model->expenseItemsText()->text(), "Hay, Oats, Diesel, ");
    EXPECT_TRUE(f.model->expenseQuantityOn());
    ASSERT_EQ(f.model->expenseQuantityLines().size(), 2);
    EXPECT_EQ(f.model->expenseQuantityLines()[1]->unit()->text(), "litres");
    EXPECT_EQ(f.model->expenseQuantityLines()[1]->id(), 1);
    ASSERT_EQ(f.model->expenseRows().size(), 3);
    EXPECT_TRUE(f.model->expensesSplit());
    EXPECT_EQ(f.model->expenseRows()[2]->priceFields[0]->customPriceText->text(), "10.00");
    EXPECT_EQ(f.model->expenseTaxText()->text(), "5.50"); // kept after the first frame
    EXPECT_TRUE(f.model->expenseTaxEdited());
    EXPECT_TRUE(f.model->splitMode());
    EXPECT_DOUBLE_EQ(f.model->splitTotal(), 12.0);
}

// Separates what asks for a lookup from what settles the merchant without one. Choosing a
// suggestion or submitting the text cancels the lookup that is pending, yet still records the
// merchant as looked up.
TEST(ReceiptFormModel, LookupsAfterTheLastChange)
{
    FormFixture f;
    f.controllers.merchant()->setText("Farm Co");
    f.open();
    // A merchant already there is looked up at once; the items callback runs once at start.
    EXPECT_EQ(f.merchantLookups, QStringList{"Farm Co"});
    EXPECT_EQ(f.categoryLookups, 1);
    EXPECT_EQ(f.itemsSeen.size(), 1);

    // Emptied so that the wait below ends on a new lookup and not on the one from the start.
    f.merchantLookups.clear();
    f.controllers.merchant()->setText("B");
    f.controllers.merchant()->setText("Bu");
    f.controllers.merchant()->setText("Bun");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !f.merchantLookups.isEmpty(); }));
    // Stays past the first lookup, so that stray ones for "B" or "Bu" would show up.
    QTest::qWait(60);
    EXPECT_EQ(f.merchantLookups, QStringList{"Bun"});
    f.controllers.merchant()->setText("Bun "); // the same after trimming
    QTest::qWait(60);
    EXPECT_EQ(f.merchantLookups.size(), 1);
    f.controllers.merchant()->setText("Bunnings");
    f.model->chooseMerchantSuggestion("Bunnings Warehouse");
    f.controllers.merchant()->setText("Mitre");
    f.model->submitMerchant();
    QTest::qWait(60);
    EXPECT_EQ(f.merchantLookups.size(), 1);
    EXPECT_EQ(f.model->lastLookedUpMerchant(), "Mitre");

    f.controllers.items()->setText("Milk, Bread");
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.itemsSeen.size() == 2; }));
    EXPECT_EQ(f.itemsSeen.last(), (QStringList{"Milk", "Bread"}));
    // One from the start and one from the changed items; the merchant edits in between added none.
    EXPECT_EQ(f.categoryLookups, 2);
}

// A form that left a connection behind would write the tax again in the next round, so one write
// per round shows that the earlier forms let go. The totals 110, 121 and 132 give different taxes,
// and each write therefore changes the text.
TEST(ReceiptFormModel, FormsInTurnOverOneControllersObject)
{
    FormFixture f;
    int taxChanges = 0;
    QObject::connect(f.controllers.tax(), &FormText::changed, [&] { ++taxChanges; });
    for (int round = 0; round < 3; ++round) {
        std::unique_ptr<ReceiptFormModel> form = f.makeForm(withRegion(taxRegion(true)));
        const int writesBefore = taxChanges;
        f.controllers.total()->setText(QString::number(110 + round * 11));
        EXPECT_EQ(taxChanges - writesBefore, 1) << round;
        EXPECT_EQ(form->automaticTaxWrites(), 1) << round;
        // Destroyed before the clearing, so no form reacts to the emptied fields.
        form.reset();
        f.controllers.clearAfterSave();
    }
    // After the last form a change touches nothing.
    const int before = taxChanges;
    f.controllers.total()->setText("999");
    EXPECT_EQ(taxChanges, before);
    EXPECT_EQ(f.controllers.tax()->text(), "");
}

// The assistant may set a category just for an unsplit expense. The second part shows that a count
// without a unit stays in the pairs but is left out of the summary.
TEST(ReceiptFormModel, AssistantCategoryAndQuantityPairs)
{
    FormFixture f;
    f.open();
    EXPECT_TRUE(f.model->assistantCategoryApplies());
    f.model->setSplitMode(true);
    EXPECT_FALSE(f.model->assistantCategoryApplies());
    f.model->setSplitMode(false);
    f.controllers.setType(ReceiptType::income);
    EXPECT_FALSE(f.model->assistantCategoryApplies());

    f.controllers.quantityLines().first()->quantity()->setText("6");
    f.controllers.quantityLines().first()->unit()->setText("bales");
    f.controllers.addQuantityLine()->quantity()->setText("2");
    const QList<QPair<QString, QString>> pairs =
        ReceiptFormModel::quantityPairs(f.controllers.quantityLines());
    EXPECT_EQ(pairs, (QList<QPair<QString, QString>>{{"6", "bales"}, {"2", ""}}));
    EXPECT_EQ(workspace::itemsSummary(pairs), "6 bales");
}

// The shown choice is derived from the unit text: empty shows nothing, a listed unit shows itself,
// and other text shows "Custom...".
TEST(ReceiptFormModel, UnitChoices)
{
    ReceiptFormInputs inputs;
    inputs.units = {"Bales", "kg"};
    FormFixture f;
    f.open(inputs);
    ReceiptFormLineControllers *line = f.controllers.quantityLines().first();
    EXPECT_EQ(f.model->shownUnitChoice(line), "");
    line->unit()->setText("kg");
    EXPECT_EQ(f.model->shownUnitChoice(line), "kg");
    line->unit()->setText("Buckets");
    EXPECT_EQ(f.model->shownUnitChoice(line), "Custom...");
    f.model->setLineUnitChoice(line, "Custom...");
    // Choosing "Custom..." empties the text, which by itself would read as no choice, so the line
    // keeps a flag for it.
    EXPECT_TRUE(line->customUnit());
    EXPECT_EQ(line->unit()->text(), "");
    f.model->setLineUnitChoice(line, "Bales");
    EXPECT_FALSE(line->customUnit());
    EXPECT_EQ(line->unit()->text(), "Bales");
    f.model->removeQuantityLine(line); // the last line stays
    EXPECT_EQ(f.controllers.quantityLines().size(), 1);
}
