/*
 * Checks the rules that turn receipt texts into amounts, items, quantities and dates, mostly as
 * tables of input and expected output. It then covers prefillFromEntry, which fills a
 * ReceiptFormControllers object from a saved entry, and the life of that object: clearing it after
 * a save, its slot for the active price field, and the OCR handle that may outlive it. An empty
 * optional is the usual answer for a text that gives no value, which callers must keep apart from
 * zero or an empty text.
 */
#include <review/form/ReceiptFormControllers.h>
#include <review/form/ReceiptFormRules.h>

#include <intake/assistant/MerchantDefaults.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace review;

namespace {

// The tax name is a parameter so that a case can pass an empty one and switch the tax off while
// the rate stays set.
shell::RegionConfig region(bool inclusive, double rate, QString taxName = QStringLiteral("GST"))
{
    shell::RegionConfig config;
    config.taxName = std::move(taxName);
    config.taxInclusive = inclusive;
    config.defaultTaxRatePercent = rate;
    return config;
}

} // namespace

// Spaces around the number, a sign and a missing leading zero are accepted. Refused are a decimal
// comma, the words for non-finite numbers, and 1e400, which is too large for a double; a caller
// that gets a value can therefore calculate with it.
TEST(ReceiptFormRules, MoneyTextsAreFiniteDecimals)
{
    struct Case
    {
        QString text;
        std::optional<double> value;
    } cases[] = {
        {"12.50", 12.5},
        {" 3 ", 3.0},
        {"-.5", -0.5},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"NaN", std::nullopt},
        {"Infinity", std::nullopt},
        {"-Infinity", std::nullopt},
        {"1e400", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseMoneyText(c.text), c.value) << c.text.toStdString();
}

// Exclusive tax is amount * rate / 100 and inclusive tax is amount * rate / (100 + rate), rounded
// to cents: 100 * 15 / 115 = 13.043 becomes 13.04. Without a tax name the result is 0, whatever
// the rate.
TEST(ReceiptFormRules, TaxOfAmount)
{
    struct Case
    {
        shell::RegionConfig config;
        double amount;
        double tax;
    } cases[] = {
        {region(false, 10), 100, 10.0},          {region(true, 10), 110, 10.0},
        {region(true, 15), 100, 13.04},          {region(false, 12.5), 10, 1.25},
        {region(true, 10, QString()), 110, 0.0}, {region(false, 0), 50, 0.0},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(taxOfAmount(c.config, c.amount), c.tax) << c.amount;
    // A whole rate is written without decimals, others with two.
    EXPECT_EQ(taxRateText(15), "15");
    EXPECT_EQ(taxRateText(12.5), "12.50");
}

// Splits at commas, trims, and drops blanks and repeats, keeping the first place of a repeated
// item. Case matters, so "Milk" and "milk" both stay. The trailing comma of a prefilled items text
// adds no empty item.
TEST(ReceiptFormRules, ItemsList)
{
    struct Case
    {
        QString text;
        QStringList items;
    } cases[] = {
        {"2, 2, milk, , bread", {"2", "milk", "bread"}},
        {"", {}},
        {" , ,", {}},
        {"Milk, milk", {"Milk", "milk"}},
        {"Hay, Feed, ", {"Hay", "Feed"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(itemsList(c.text), c.items) << c.text.toStdString();
}

TEST(ReceiptFormRules, QuantityTextsAndItemComparisons)
{
    using Pairs = QList<QPair<QString, QString>>;
    // Blank text gives no pairs at all, not one empty pair.
    EXPECT_EQ(parseQuantityText("  "), Pairs{});
    // Commas part the entries and blank entries are skipped; a lone number gets an empty unit.
    EXPECT_EQ(parseQuantityText("2 Boxes,, 3"), (Pairs{{"2", "Boxes"}, {"3", ""}}));
    // The cut is at the first space, so a second one stays at the front of the unit.
    EXPECT_EQ(parseQuantityText("1.5  Kilograms"), (Pairs{{"1.5", " Kilograms"}}));
    EXPECT_EQ(joinNonBlank({"2 Boxes", "  ", "3 Bags"}), "2 Boxes, 3 Bags");
    EXPECT_EQ(joinNonBlank({}), "");
}


namespace {
intake::MerchantDefaults merchantDefaults(const QString &merchant, const QString &category,
                                          const QStringList &items, int count)
{
    intake::MerchantDefaults d;
    d.merchant = merchant;
    d.defaultCategory = category;
    d.defaultItems = items;
    d.consistencyCount = count;
    return d;
}
} // namespace

// Defaults count as confident from a consistency count of 2, and then just if there is a category
// or at least one item to offer. A count of 1 fails even with a category, and a count of 2 fails
// with nothing to offer.
TEST(ReceiptFormRules, MerchantDefaultsConfidence)
{
    struct Case
    {
        int count;
        QString category;
        QStringList items;
        bool confident;
    } cases[] = {
        {1, "Feed", {}, false},        {2, "", {}, false},
        {2, "Feed", {}, true},         {2, "", {"Hay"}, true},
        {5, "Fuel", {"Diesel"}, true},
    };
    for (const Case &c : cases) {
        const intake::MerchantDefaults defaults = merchantDefaults("Farm Co", c.category, c.items, c.count);
        EXPECT_EQ(defaults.isConfident(), c.confident) << c.count;
    }
    const intake::MerchantDefaults nails = merchantDefaults("Hardware", "Tools", {"Nails"}, 3);
    // Case is ignored here, unlike in itemsList, so "nails" matches "Nails".
    EXPECT_TRUE(intake::noItemMatchesDefaults({"nails"}, nails));
    // One matching item is enough; "Glue" does not change the answer.
    EXPECT_FALSE(intake::noItemMatchesDefaults({"Nails", "Glue"}, nails));
    // Without default items there is nothing to disagree with, so the answer is false.
    EXPECT_FALSE(intake::noItemMatchesDefaults({"anything"}, merchantDefaults("X", "Tools", {}, 3)));
}

// The value is read by the region's kind of tax. Inclusive, 110 already holds the tax and 110 - 10
// = 100 is the price before it; exclusive, the tax is added on top, 100 + 10 = 110. The deductions
// line appears when an amount is passed for it, and the tax lines still use the full value: 20 + 2
// = 22, not 15 + 2.
TEST(ReceiptFormRules, PriceSummary)
{
    struct Case
    {
        bool inclusive;
        double value, tax;
        std::optional<double> afterDeductions;
        QStringList lines;
    } cases[] = {
        {true,
         110,
         10,
         std::nullopt,
         {"Price (before tax): $100.00", "Price (after tax): $110.00", "GST Price: $10.00"}},
        {false,
         100,
         10,
         std::nullopt,
         {"Price (before tax): $100.00", "Price (after tax): $110.00", "GST Price: $10.00"}},
        {false,
         20,
         2,
         15.0,
         {"Price (before tax): $20.00", "Price (after tax): $22.00", "Price - deductions: $15.00",
          "GST Price: $2.00"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(priceSummaryLines(region(c.inclusive, 10), c.value, c.tax, c.afterDeductions),
                  c.lines);
}

// Returns a text just when the field has to be rewritten. A date already in the right form, text
// that is no date and absent settings all give an empty optional, so the caller leaves the field
// alone.
TEST(ReceiptFormRules, DateNormalising)
{
    shell::RegionConfig dmy;
    EXPECT_EQ(normalisedDateText("5/3/2024", dmy), QString("05/03/2024"));
    EXPECT_EQ(normalisedDateText("05/03/2024", dmy), std::nullopt);
    EXPECT_EQ(normalisedDateText("next tuesday", dmy), std::nullopt);
    EXPECT_EQ(normalisedDateText("5/3/2024", std::nullopt), std::nullopt);
}

// The saved amount is net of deductions, so the total on the form adds them back: 100 + 10 + 5.5 =
// 115.50. The stored tax is marked as edited, which keeps the automatic tax from replacing it.
TEST(ReceiptFormRules, PrefillFromSavedEntry)
{
    ReceiptFormControllers controllers;
    workspace::ReceiptEntry entry;
    entry.merchant = "Farm Supplies";
    entry.date = QDate(2024, 3, 5);
    entry.amount = 100;
    entry.deductions = {{"", 10}, {"", 5.5}};
    entry.items = {"Hay", "Feed"};
    entry.notes = "paid cash";
    // Having a quantity text turns tracking on and makes one line per entry, numbered from 0.
    entry.quantity = "2 Bales, 3 kg";
    // An empty category becomes no category at all, so the form treats it as not chosen.
    entry.category = "";
    entry.processedFileId = "file-1";
    entry.taxAmount = 9.1;
    prefillFromEntry(controllers, entry, shell::RegionConfig{});

    EXPECT_EQ(controllers.merchant()->text(), "Farm Supplies");
    EXPECT_EQ(controllers.date()->text(), "05/03/2024");
    EXPECT_EQ(controllers.total()->text(), "115.50");
    EXPECT_EQ(controllers.items()->text(), "Hay, Feed, ");
    EXPECT_EQ(controllers.notes()->text(), "paid cash");
    EXPECT_TRUE(controllers.trackQuantity());
    ASSERT_EQ(controllers.quantityLines().size(), 2);
    EXPECT_EQ(controllers.quantityLines()[0]->id(), 0);
    EXPECT_EQ(controllers.quantityLines()[1]->id(), 1);
    EXPECT_EQ(controllers.quantityLines()[1]->quantity()->text(), "3");
    EXPECT_EQ(controllers.quantityLines()[1]->unit()->text(), "kg");
    EXPECT_EQ(controllers.category(), std::nullopt);
    EXPECT_EQ(controllers.processedFileId(), QString("file-1"));
    EXPECT_EQ(controllers.tax()->text(), "9.10");
    EXPECT_TRUE(controllers.taxEdited());

    // Without settings the date is left as it was; no quantity text leaves the lines alone.
    ReceiptFormControllers other;
    other.date()->setText("typed");
    // No quantity, as opposed to an empty one: tracking stays off and the single starting line
    // remains.
    entry.quantity.reset();
    entry.items.clear();
    prefillFromEntry(other, entry, std::nullopt);
    EXPECT_EQ(other.date()->text(), "typed");
    // An empty list gives an empty text, without the trailing separator that a filled list gets.
    EXPECT_EQ(other.items()->text(), "");
    EXPECT_FALSE(other.trackQuantity());
    EXPECT_EQ(other.quantityLines().size(), 1);
}

TEST(ReceiptFormControllers, ClearAfterSaveNeverReusesLineIds)
{
    ReceiptFormControllers controllers;
    controllers.merchant()->setText("Shop");
    controllers.setType(shell::ReceiptType::income);
    controllers.setCategory(QString("Fuel"));
    controllers.setTrackQuantity(true);
    controllers.setProcessedFileId(QString("p1"));
    controllers.setTaxEdited(true);
    controllers.setActivePriceField(controllers.total());
    // A QPointer turns null when its object is destroyed. As no event loop runs before the check,
    // the line must be deleted during the clearing and not later.
    QPointer<ReceiptFormLineControllers> first = controllers.quantityLines().first();
    controllers.addQuantityLine();

    // Connected after the setup above, so the list holds what the clearing itself sends. Texts
    // come first, then the type, then the lines.
    QStringList order;
    QObject::connect(controllers.merchant(), &FormText::changed, [&] { order << "merchant"; });
    QObject::connect(&controllers, &ReceiptFormControllers::typeChanged, [&] { order << "type"; });
    QObject::connect(&controllers, &ReceiptFormControllers::quantityLinesChanged,
                     [&] { order << "lines"; });
    controllers.clearAfterSave();
    EXPECT_EQ(order, (QStringList{"merchant", "type", "lines"}));
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(controllers.quantityLines().size(), 1);
    EXPECT_EQ(controllers.quantityLines().first()->id(), 2);
    EXPECT_EQ(controllers.type(), shell::ReceiptType::expense);
    EXPECT_EQ(controllers.category(), std::nullopt);
    EXPECT_FALSE(controllers.trackQuantity());
    EXPECT_EQ(controllers.processedFileId(), std::nullopt);
    EXPECT_FALSE(controllers.taxEdited());
    EXPECT_EQ(controllers.activePriceField(), nullptr);
    // Clearing an object that is already clear still replaces its line.
    controllers.clearAfterSave();
    EXPECT_EQ(controllers.quantityLines().first()->id(), 3);
}

// Focus can reach the new field before the old one reports losing it. A field may therefore empty
// the slot just while it holds it; otherwise the late report from the total would push out the
// deduction.
TEST(ReceiptFormControllers, ActivePriceFieldIsClearedOnlyByItsHolder)
{
    ReceiptFormControllers controllers;
    FormText other;
    controllers.setActivePriceField(controllers.total());
    controllers.setActivePriceField(&other); // focus moved to a deduction
    controllers.clearActivePriceField(controllers.total());
    EXPECT_EQ(controllers.activePriceField(), &other);
    controllers.clearActivePriceField(&other);
    EXPECT_EQ(controllers.activePriceField(), nullptr);
}

// The handle is shared and may be used after the form's data is gone, for instance by a page read
// that ends late. While the owner lives, read and write go to its texts; afterwards read gives
// empty fields and write does nothing.
TEST(ReceiptFormControllers, OcrFieldsFillAsPagesArriveAndStopWithTheOwner)
{
    // Allocated by hand so that the test can destroy it while the handle is still in use.
    auto *controllers = new ReceiptFormControllers;
    std::shared_ptr<intake::OcrFormFields> fields = controllers->ocrFields();
    controllers->merchant()->setText("Typed");
    int merchantChanges = 0;
    QObject::connect(controllers->merchant(), &FormText::changed, [&] { ++merchantChanges; });
    // Starts from the current texts and changes just the total, so the typed merchant is written
    // back unchanged and sends no signal.
    intake::ExtractionFormFields read = fields->read();
    EXPECT_EQ(read.merchant, "Typed");
    read.total = "12.00";
    fields->write(read);
    EXPECT_EQ(controllers->total()->text(), "12.00");
    EXPECT_EQ(merchantChanges, 0); // untouched fields notify nobody
    delete controllers;
    EXPECT_EQ(fields->read().merchant, "");
    fields->write({"a", "b", "c"}); // nothing to write into, and no crash
}
