/*
 * Drives the real ReceiptForm with keys, clicks and focus changes, and checks both what reaches
 * the controllers and model and what the widgets then show. Widgets are found by object name;
 * quantity rows carry the id of their line in the name, so the tests can tell an old row from a
 * new one. After a change the tests run the event loop before they look at visibility or rows,
 * because the form refreshes itself from the model. The controllers belong to the test and must
 * outlive the form.
 */
#include <review/form/ReceiptForm.h>

#include <shell/theme/Motion.h>
#include <shell/widgets/Dialogs.h>
#include <shell/widgets/SelectableChip.h>

#include <testsupport/RunTask.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace review;
using shell::ReceiptType;

namespace {

struct WidgetFixture
{
    // Declared before the form so that it is destroyed last; the form and the lookup hook use
    // these members until then.
    ReceiptFormControllers controllers;
    QStringList lookups;
    std::unique_ptr<ReceiptForm> form;

    void open(ReceiptFormInputs inputs = {})
    {
        shell::setReducedMotion(true);
        inputs.controllers = &controllers;
        // Longer than in the model tests, so that a burst of key presses fits inside one pause.
        inputs.timings.lookupDebounceMs = 40;
        inputs.hooks.merchantDefaultsLookup = [this](const QString &m) { lookups << m; };
        // A default list for the suggestion tests; a list given by the test is kept.
        if (inputs.merchants.isEmpty())
            inputs.merchants = {"Bunnings Warehouse", "Mitre 10"};
        form = std::make_unique<ReceiptForm>(std::move(inputs));
        form->resize(480, 900);
        // Child widgets count as visible only once their window is shown, and the visibility
        // checks depend on that.
        form->show();
        QCoreApplication::processEvents();
    }

    // Returns the first match, hidden or not, and null when there is none. Names shared by several
    // rows need findChildren and a filter on visibility.
    template <typename W> W *child(const QString &name) const { return form->findChild<W *>(name); }
};

} // namespace

TEST(ReceiptFormWidget, MerchantLookupAfterTheLastKeyOnly)
{
    WidgetFixture f;
    f.open();
    QLineEdit *merchant = f.form->merchantField();
    merchant->setFocus();
    QTest::keyClicks(merchant, "Farm");
    EXPECT_TRUE(f.lookups.isEmpty()); // not before the pause
    ASSERT_TRUE(testsupport::waitUntil([&] { return !f.lookups.isEmpty(); }));
    // Waits two more pauses to catch an additional lookup for a shorter text.
    QTest::qWait(80);
    EXPECT_EQ(f.lookups, QStringList{"Farm"});

    QTest::keyClick(merchant, Qt::Key_Space); // "Farm " trims to the same text
    QTest::qWait(100);
    EXPECT_EQ(f.lookups.size(), 1);

    // The field holds "Farm Co" now, and Enter comes before the pause is over, so the text is
    // recorded as looked up without calling the hook.
    QTest::keyClicks(merchant, "Co");
    QTest::keyClick(merchant, Qt::Key_Return); // Enter settles it: no lookup follows
    QTest::qWait(100);
    EXPECT_EQ(f.lookups.size(), 1);
    EXPECT_EQ(f.form->model()->lastLookedUpMerchant(), "Farm Co");

    merchant->clear();
    f.controllers.merchant()->clear();
    QTest::keyClicks(merchant, "mit");
    // Chosen while the lookup for "mit" is still pending, which has to be dropped.
    f.form->model()->chooseMerchantSuggestion("Mitre 10");
    QTest::qWait(100);
    EXPECT_EQ(f.lookups.size(), 1);
    EXPECT_EQ(merchant->text(), "Mitre 10");
    // Suggestions match without regard to case.
    EXPECT_EQ(f.form->model()->merchantSuggestions("MIT"), QStringList{"Mitre 10"});
}

// Writing a text back into a line edit would move the cursor to the end. Typing in the middle
// shows that a refresh spares the field: "1234" with the cursor at 2 becomes "12534" with the
// cursor at 3, in the same widget and still with focus.
TEST(ReceiptFormWidget, ARefreshKeepsTheFieldBeingTypedInto)
{
    WidgetFixture f;
    ReceiptFormInputs inputs;
    shell::RegionConfig region;
    region.taxName = "GST";
    region.defaultTaxRatePercent = 10;
    inputs.region = region;
    f.open(inputs);
    QLineEdit *total = f.form->totalField();
    total->setFocus();
    QTest::keyClicks(total, "1234");
    total->setCursorPosition(2);
    // Proves below that a refresh really took place, without which the other checks would say
    // nothing.
    const int before = f.form->refreshCount();
    QTest::keyClick(total, Qt::Key_5);
    EXPECT_GT(f.form->refreshCount(), before);
    EXPECT_EQ(f.form->totalField(), total);
    EXPECT_TRUE(total->hasFocus());
    EXPECT_EQ(total->text(), "12534");
    EXPECT_EQ(total->cursorPosition(), 3);
    EXPECT_EQ(f.controllers.activePriceField(), f.controllers.total());
    // The region leaves the kind of tax at its default, which is inclusive: 12534 * 10 / 110 =
    // 1139.45.
    EXPECT_EQ(f.form->taxField()->text(), "1139.45");

    // A price tapped on the page while a deduction has focus fills the deduction.
    QTest::mouseClick(f.child<QToolButton>("addDeduction"), Qt::LeftButton);
    auto *deduction = f.child<QLineEdit>("deduction-0");
    ASSERT_NE(deduction, nullptr);
    deduction->setFocus();
    QCoreApplication::processEvents();
    ASSERT_NE(f.controllers.activePriceField(), nullptr);
    // Writes through the slot and not to a named field, so the text lands in whichever price field
    // had focus last.
    f.controllers.activePriceField()->setText("5.00");
    EXPECT_EQ(deduction->text(), "5.00");
    EXPECT_EQ(total->text(), "12534");
}

TEST(ReceiptFormWidget, SplitAndPriceRows)
{
    WidgetFixture f;
    ReceiptFormInputs inputs;
    inputs.candidateAmounts = {4.5, 12};
    inputs.categories = {"Fuel", "Feed"};
    f.open(inputs);
    EXPECT_TRUE(f.form->totalField()->isVisible());
    f.form->model()->setSplitMode(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.form->totalField()->isVisible());
    QList<QComboBox *> prices;
    // The form also keeps hidden price boxes, so the search has to be narrowed to the visible
    // ones, one per split row.
    for (QComboBox *combo : f.form->findChildren<QComboBox *>("price"))
        if (combo->isVisible())
            prices.append(combo);
    ASSERT_EQ(prices.size(), 2);
    EXPECT_EQ(prices[0]->count(), 3); // two amounts and "Custom..."
    EXPECT_EQ(prices[0]->itemText(0), "$4.50");
    EXPECT_EQ(prices[0]->itemText(2), "Custom...");
    prices[0]->setCurrentIndex(1);
    // Setting the index from code does not send activated, which Qt reserves for a choice by the
    // user, so the test sends it.
    emit prices[0]->activated(1);
    prices[1]->setCurrentIndex(2);
    emit prices[1]->activated(2);
    QCoreApplication::processEvents();
    QLineEdit *custom = nullptr;
    for (QLineEdit *edit : f.form->findChildren<QLineEdit *>("customPrice"))
        if (edit->isVisible())
            custom = edit;
    ASSERT_NE(custom, nullptr);
    custom->setFocus();
    QTest::keyClicks(custom, "3");
    // 12 from the list in the first row and 3 typed in the second.
    EXPECT_DOUBLE_EQ(f.form->model()->splitTotal(), 15.0);
    EXPECT_TRUE(custom->hasFocus());

    // "Remove this price" only with two prices; the last split row can go.
    auto visibleCount = [&](const QString &name) {
        int n = 0;
        for (QToolButton *b : f.form->findChildren<QToolButton *>(name))
            n += b->isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(visibleCount("removePrice"), 0);
    f.form->model()->addPriceField(f.form->model()->splitRows()[0]);
    QCoreApplication::processEvents();
    // Both prices of the first row can go now; the second row still has one price and shows no
    // button.
    EXPECT_EQ(visibleCount("removePrice"), 2);
    f.form->model()->removeSplitRow(f.form->model()->splitRows()[0]);
    // The first removal moves the other row to index 0.
    f.form->model()->removeSplitRow(f.form->model()->splitRows()[0]);
    QCoreApplication::processEvents();
    EXPECT_EQ(visibleCount("removeCategory"), 0);
}

TEST(ReceiptFormWidget, UnitRows)
{
    WidgetFixture f;
    ReceiptFormInputs inputs;
    inputs.units = {"Bales", "kg"};
    f.open(inputs);
    f.controllers.setTrackQuantity(true);
    QCoreApplication::processEvents();
    auto *unit = f.child<QComboBox>("unit");
    ASSERT_NE(unit, nullptr);
    // The two given units and "Custom...".
    EXPECT_EQ(unit->count(), 3);
    EXPECT_FALSE(f.child<QLineEdit>("customUnit")->isVisible());
    // A single line cannot be removed, so its button is hidden; with two lines both buttons show.
    EXPECT_FALSE(f.child<QToolButton>("removeLine")->isVisible());

    // Set from outside the widget to a unit that is not listed, which must switch the box to
    // "Custom..." and reveal the text field.
    f.controllers.quantityLines().first()->unit()->setText("Buckets");
    QCoreApplication::processEvents();
    EXPECT_EQ(unit->currentText(), "Custom...");
    EXPECT_TRUE(f.child<QLineEdit>("customUnit")->isVisible());
    EXPECT_EQ(f.child<QLineEdit>("customUnit")->text(), "Buckets");

    QTest::mouseClick(f.form->findChildren<QToolButton *>("addQuantityLine").first(),
                      Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.controllers.quantityLines().size(), 2);
    auto *second = f.child<QLineEdit>("quantity-1");
    ASSERT_NE(second, nullptr);
    int removable = 0;
    for (QToolButton *b : f.form->findChildren<QToolButton *>("removeLine"))
        removable += b->isVisible() ? 1 : 0;
    EXPECT_EQ(removable, 2);

    // A released line takes its row with it.
    f.controllers.clearAfterSave();
    // The row widgets go through deleteLater, and a plain pass of the event loop need not carry
    // that out here, so the deletions are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.child<QLineEdit>("quantity-1"), nullptr);
    EXPECT_NE(f.child<QLineEdit>("quantity-2"), nullptr);
}

// A click with fields missing opens a dialog that lists them and does not run the save flow, not
// even after the dialog is accepted. Once the fields are filled, the same click runs it once.
TEST(ReceiptFormWidget, SaveShowsTheMissingFieldsThenRunsTheSaveFlow)
{
    WidgetFixture f;
    ReceiptFormInputs inputs;
    inputs.region = shell::RegionConfig{};
    inputs.categories = {"Food"};
    f.open(inputs);
    int saves = 0;
    // Replaces what a permitted save does, so the test just counts the calls.
    f.form->setSaveFlow([&](ReceiptForm &) { ++saves; });
    f.controllers.merchant()->setText("Shop");
    QTest::mouseClick(f.form->saveButton(), Qt::LeftButton);
    ASSERT_NE(f.form->openDialog(), nullptr);
    auto *missing = f.form->openDialog()->findChild<QLabel *>("missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->text(), "Missing: Date, Items, Total price, Category.");
    f.form->openDialog()->accept();
    QCoreApplication::processEvents();
    EXPECT_EQ(saves, 0);

    // Single digits are accepted as a date for saving; the field is rewritten when focus leaves
    // it, as checked at the end.
    f.controllers.date()->setText("5/3/2024");
    f.controllers.items()->setText("Milk");
    f.controllers.total()->setText("5");
    QCoreApplication::processEvents();
    // Chips carry no name of their own here, so the right one is found by its label among those of
    // the whole form.
    auto chips = f.form->findChildren<shell::SelectableChip *>();
    for (shell::SelectableChip *chip : chips)
        if (chip->label() == "Food")
            chip->tap();
    EXPECT_EQ(f.controllers.category(), QString("Food"));
    QTest::mouseClick(f.form->saveButton(), Qt::LeftButton);
    EXPECT_EQ(saves, 1);

    // Leaving the date field writes it as the cashbook does.
    QApplication::setActiveWindow(f.form.get());
    // Focus must enter the date field first, because the rewriting happens when it leaves.
    f.form->dateField()->setFocus();
    f.form->notesField()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.form->dateField()->text(), "05/03/2024");
}

// The summary card shows the rows of the save dialogs: deductions (a deduction typed on the form
// has no label), the net as "Total price", no "Items" row without items.
TEST(ReceiptFormWidget, TheSummaryCardShowsTheSaveDialogsRows)
{
    WidgetFixture f;
    ReceiptFormInputs inputs;
    shell::RegionConfig region;
    region.currencySymbol = "$";
    inputs.region = region;
    inputs.categories = {"Tools", "Fuel"};
    // The expected card has a dash where this label would be; just the amount is shown. The net is
    // 28.50 - 3.50 = 25.00.
    inputs.initialDeductions = {{"Deposit", 3.5}};
    f.open(inputs);
    f.controllers.merchant()->setText("Ace Hardware");
    f.controllers.date()->setText("05/07/2024");
    f.controllers.total()->setText("28.50");
    f.form->model()->pickCategory("Tools");
    QCoreApplication::processEvents();
    auto *summary = f.child<QLabel>("summaryRows");
    ASSERT_NE(summary, nullptr);
    // The label holds HTML. The document reduces it to plain text, in which line breaks come out
    // as Unicode line separators and are turned into newlines for the comparison.
    QTextDocument shown;
    shown.setHtml(summary->text());
    EXPECT_EQ(shown.toPlainText().replace(QChar::LineSeparator, u'\n').toStdString(),
              QStringLiteral("Merchant: Ace Hardware\nDate: 05/07/2024\n"
                             "Price: $28.50\nDeduction — : -$3.50\n"
                             "Total price: $25.00\nCategory: Tools")
                  .toStdString());
}

// The same check as in the model tests, now with widgets and a deduction that has focus.
// Destroying the form must empty the price slot, since it points at a text owned by that form, and
// must end its reaction to the controllers that live on.
TEST(ReceiptFormWidget, FormsInTurnOverOneControllersObject)
{
    shell::setReducedMotion(true);
    ReceiptFormControllers controllers;
    shell::RegionConfig region;
    region.taxName = "GST";
    region.defaultTaxRatePercent = 10;
    int taxChanges = 0;
    QObject::connect(controllers.tax(), &FormText::changed, [&] { ++taxChanges; });
    for (int round = 0; round < 3; ++round) {
        ReceiptFormInputs inputs;
        inputs.controllers = &controllers;
        inputs.region = region;
        inputs.initialDeductions = {{"", 1}};
        auto form = std::make_unique<ReceiptForm>(inputs);
        form->show();
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
        auto *deduction = form->findChild<QLineEdit *>("deduction-0");
        ASSERT_NE(deduction, nullptr);
        deduction->setFocus(); // the deduction holds the price slot when the form goes
        QCoreApplication::processEvents();
        const int before = taxChanges;
        // Less the deduction of 1 the amounts are 110, 111 and 112, with taxes of 10.00, 10.09 and
        // 10.18, so each round changes the text once.
        controllers.total()->setText(QString::number(111 + round));
        EXPECT_EQ(taxChanges - before, 1) << round;
        form.reset();
        EXPECT_EQ(controllers.activePriceField(), nullptr) << round;
        controllers.clearAfterSave();
    }
    const int before = taxChanges;
    // With the last form gone nothing listens to the total, and the tax stays as the clearing left
    // it.
    controllers.total()->setText("999");
    EXPECT_EQ(taxChanges, before);
}
