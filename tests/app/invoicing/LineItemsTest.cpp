// Line rows, totals, automatic tax and document numbers.

#include <invoicing/editor/LineItems.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace invoicing;

namespace {

// A region with a tax name stands for tax on; the tests use a default RegionConfig for tax off.
shell::RegionConfig withTax(const QString &name = QStringLiteral("GST"))
{
    shell::RegionConfig c;
    c.taxName = name;
    return c;
}

// The fields are text as a user would type it, so the cases also cover blanks and unreadable
// numbers.
struct Line
{
    const char *description;
    const char *quantity;
    const char *price;
    const char *tax;
};

// The expected values are in the order discount, subtotal, tax, total.
struct TotalsCase
{
    const char *name;
    std::vector<Line> lines;
    const char *discount;
    bool inclusive;
    bool taxOn;
    InvoiceTotals expected;
};

TEST(LineItems, TotalsOfTheEditor)
{
    // Both lines come to 2 x 50 + 1 x 20 = 120 with 12 tax. Exclusive with discount 12, the tax
    // shrinks to 12 x 108 / 120 = 10.8 and the total is 108 + 10.8 = 118.8. Inclusive, the 12 is
    // already inside the 120, so the subtotal is 108 and the total stays 120. A discount of 500 is
    // cut to the subtotal and takes the tax with it; a negative one counts as 0.
    const std::vector<Line> two{{"Hay", "2", "50.00", "10.00"}, {"Delivery", "1", "20.00", "2.00"}};
    const std::vector<TotalsCase> cases{
        {"exclusive with discount", two, "12", false, true, {12, 120, 10.8, 118.8}},
        {"inclusive", two, "0", true, true, {0, 108, 12, 120}},
        {"discount over subtotal", two, "500", false, true, {120, 120, 0, 0}},
        {"negative discount", two, "-5", false, true, {0, 120, 12, 132}},
        {"subtotal zero", {{"Free", "1", "0", "3"}}, "0", false, true, {0, 0, 0, 0}},
        {"tax off ignores line taxes", two, "10", false, false, {10, 120, 0, 110}},
        {"blank description ignored",
         {{"  ", "3", "99", "9"}, {"A", "2.5", "10", ""}},
         "",
         false,
         true,
         {0, 25, 0, 25}},
        {"unreadable numbers count 0", {{"A", "x", "1,000", ""}}, "abc", false, true, {0, 0, 0, 0}},
        {"negative subtotal takes no discount",
         {{"Refund", "1", "-50", ""}},
         "10",
         false,
         true,
         {0, -50, 0, -50}},
    };
    for (const TotalsCase &c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceEditor editor;
        // The default region is still a region: the amounts are summed and just the tax is left
        // out.
        editor.region = c.taxOn ? withTax() : shell::RegionConfig{};
        for (const Line &l : c.lines) {
            LineItemRow &row = editor.addLineItem();
            editor.editDescription(row, QString::fromUtf8(l.description));
            editor.editQuantity(row, QString::fromUtf8(l.quantity));
            editor.editUnitPrice(row, QString::fromUtf8(l.price));
            // Tax goes in after the price, so it replaces what the price edit filled in and counts
            // as typed by the user; the later switch of the inclusive setting then leaves it
            // alone.
            editor.editTax(row, QString::fromUtf8(l.tax));
        }
        editor.discount = QString::fromUtf8(c.discount);
        editor.setPricesIncludeTax(c.inclusive);
        const InvoiceTotals t = editor.computeTotals();
        // Values such as 10.8 have no exact binary form, hence the tolerance.
        EXPECT_NEAR(t.discount, c.expected.discount, 1e-9);
        EXPECT_NEAR(t.subtotal, c.expected.subtotal, 1e-9);
        EXPECT_NEAR(t.tax, c.expected.tax, 1e-9);
        EXPECT_NEAR(t.total, c.expected.total, 1e-9);
    }
}

TEST(LineItems, NoRegionGivesZeroTotals)
{
    // No region is set at all, which differs from a region without tax: even the line of price 10
    // adds nothing to the totals, and the tax field stays empty.
    InvoiceEditor editor;
    LineItemRow &row = editor.addLineItem();
    editor.editDescription(row, QStringLiteral("Hay"));
    editor.editUnitPrice(row, QStringLiteral("10"));
    EXPECT_EQ(editor.computeTotals(), InvoiceTotals{});
    EXPECT_EQ(row.tax, QString());
}

TEST(LineItems, AutoTaxFollowsThePriceUntilTheUserTypesOne)
{
    InvoiceEditor editor;
    EXPECT_TRUE(editor.pricesIncludeTax); // until a fill says otherwise
    editor.region = withTax();
    editor.taxRate = QStringLiteral("10");
    editor.pricesIncludeTax = false;
    QStringList shown;
    LineItemRow &row = editor.addLineItem();
    EXPECT_EQ(row.tax, QStringLiteral("0.00")); // a new row with tax on
    // Hooked up after the row was added, so the first 0.00 is not among the recorded texts.
    row.showTax = [&](const QString &text) { shown << text; };

    // Exclusive, the tax is 10% on top: 110 x 0.10 = 11.00. Inclusive, it is the share inside the
    // price: 110 x 10 / 110 = 10.00. Neither recalculation marks the tax as typed.
    editor.editUnitPrice(row, QStringLiteral("110"));
    EXPECT_EQ(row.tax, QStringLiteral("11.00"));
    editor.setPricesIncludeTax(true);
    EXPECT_EQ(row.tax, QStringLiteral("10.00"));
    EXPECT_FALSE(row.taxOverridden);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("11.00"), QStringLiteral("10.00")}));

    editor.editTax(row, QStringLiteral("7.50"));
    EXPECT_TRUE(row.taxOverridden);
    // Recalculated, 3 x 110 at 20% inclusive would give 55.00; the typed 7.50 must survive both
    // the new rate and the new quantity.
    editor.setTaxRate(QStringLiteral("20"));
    editor.editQuantity(row, QStringLiteral("3"));
    EXPECT_EQ(row.tax, QStringLiteral("7.50"));

    // A saved line keeps its stored tax when its price changes.
    LineItemRow &saved = editor.loadLineItem({QStringLiteral("Old"), 1, QString(), 5, 0.25});
    editor.editUnitPrice(saved, QStringLiteral("500"));
    EXPECT_EQ(saved.tax, QStringLiteral("0.25"));

    // Tax off: nothing is filled in.
    InvoiceEditor off;
    off.region = shell::RegionConfig{};
    EXPECT_EQ(off.addLineItem().tax, QString());
}

TEST(LineItems, RowsAreRemovedOnlyWhileTwoExist)
{
    InvoiceEditor editor;
    int redraws = 0;
    editor.redraw = [&] { ++redraws; };
    // Pointers are kept because the test compares identity: the second row must be the same object
    // after the first one is removed.
    LineItemRow *first = &editor.addLineItem();
    EXPECT_FALSE(editor.canRemoveRows());
    // With a single row the call refuses and answers false, so the editor keeps a line to type in.
    EXPECT_FALSE(editor.removeLineItem(first));
    LineItemRow *second = &editor.addLineItem();
    EXPECT_TRUE(editor.removeLineItem(first));
    ASSERT_EQ(editor.rows.size(), 1U);
    EXPECT_EQ(editor.rows[0].get(), second);
    EXPECT_GT(redraws, 0);
}

TEST(LineItems, CollectedLines)
{
    InvoiceEditor editor;
    LineItemRow &row = editor.addLineItem();
    editor.editDescription(row, QStringLiteral("  Hay bales "));
    editor.editQuantity(row, QStringLiteral(" 2.5 "));
    editor.editUnit(row, QStringLiteral(" bales "));
    editor.editUnitPrice(row, QStringLiteral("10"));
    // Text is trimmed and numbers are read on collection. The tax is 0 because no region is set
    // and none was typed.
    const auto items = editor.collectLineItems();
    ASSERT_EQ(items.size(), 1U);
    EXPECT_EQ(items[0],
              (InvoiceLineItem{QStringLiteral("Hay bales"), 2.5, QStringLiteral("bales"), 10, 0}));
    // The amount is quantity times price, 2.5 x 10 = 25.
    EXPECT_EQ(InvoiceEditor::lineAmount(row), 25.0);
}

TEST(LineItems, DocumentNumbers)
{
    InvoiceSettings s;
    s.nextInvoiceNumber = 42;
    s.nextQuoteNumber = 3;
    // The number is padded to at least four digits, so 42 gives 0042, while 10000 keeps its five
    // digits. Without stored settings both kinds start at 1.
    EXPECT_EQ(nextDocumentNumber(InvoiceKind::invoice, s), QStringLiteral("INV-0042"));
    EXPECT_EQ(nextDocumentNumber(InvoiceKind::quote, s), QStringLiteral("Q-0003"));
    EXPECT_EQ(nextDocumentNumber(InvoiceKind::invoice, std::nullopt), QStringLiteral("INV-0001"));
    EXPECT_EQ(nextDocumentNumber(InvoiceKind::quote, std::nullopt), QStringLiteral("Q-0001"));
    EXPECT_EQ(documentNumber(InvoiceKind::invoice, 10000), QStringLiteral("INV-10000"));
    EXPECT_EQ(documentNumber(InvoiceKind::quote, 7), QStringLiteral("Q-0007"));
}

// Outer spaces are accepted, but text that is not a plain finite number reads as 0. A thousands
// separator therefore gives 0 and not 1000, and Infinity cannot reach the totals.
TEST(LineItems, NumberReadingRule)
{
    EXPECT_EQ(readNumber(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_EQ(readNumber(QStringLiteral("0.05")), 0.05);
    EXPECT_EQ(readNumber(QStringLiteral("1,000")), 0.0);
    EXPECT_EQ(readNumber(QString()), 0.0);
    EXPECT_EQ(readNumber(QStringLiteral("Infinity")), 0.0);
}

} // namespace
