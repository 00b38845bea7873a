// The rules of the demo's practice form: the typed date, amount and items, the live tax, the
// checks with their messages, and what a practice save hands on.
#include <onboarding/DemoPracticeForm.h>

#include <gtest/gtest.h>

using namespace onboarding;

namespace {

// An expense that passes all the checks; the tests copy it and spoil or change single fields. The
// spaces around the merchant are there for the save test, which expects them trimmed. The tax is
// the amount divided by eleven: 142.60 / 11 = 12.96.
DemoFormValues validExpense()
{
    DemoFormValues v;
    v.merchant = QStringLiteral("  Statewide Energy ");
    v.date = QStringLiteral("5/3/2026");
    v.items = QStringLiteral("Electricity");
    v.amount = QStringLiteral("142.60");
    v.tax = QStringLiteral("12.96");
    v.category = QStringLiteral("Electricity");
    return v;
}

} // namespace

// Day and month overflow is carried on rather than refused: month 13 becomes January of the next
// year, 31 February 2026 runs three days past the 28th to 3 March, and day 0 is the day before the
// 1st. What is refused is the shape: a two-digit year, other separators, trailing text or nothing
// at all.
TEST(DemoPracticeDate, ParsesDayFirstAndRollsOver)
{
    const struct
    {
        const char *text;
        std::optional<QDate> date;
    } cases[] = {
        {"5/3/2026", QDate(2026, 3, 5)},
        {"  5/3/2026 ", QDate(2026, 3, 5)},
        {"1/13/2026", QDate(2027, 1, 1)},
        {"31/2/2026", QDate(2026, 3, 3)},
        {"0/1/2026", QDate(2025, 12, 31)},
        {"01/02/26", std::nullopt},
        {"5-3-2026", std::nullopt},
        {"5/3/2026 x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseDemoDate(QString::fromUtf8(c.text)), c.date) << c.text;
}

// Leading zeros go and a month written as a word becomes its number. Text that holds no date comes
// back trimmed but otherwise unchanged, so the result may still fail parseDemoDate.
TEST(DemoPracticeDate, NormalisesDatesReadFromAPhoto)
{
    EXPECT_EQ(normaliseDemoDate(" 05/03/2026 "), "5/3/2026");
    EXPECT_EQ(normaliseDemoDate("5 March 2026"), "5/3/2026");
    EXPECT_EQ(normaliseDemoDate("  no date "), "no date");
}

TEST(DemoPracticeForm, ItemsKeepDuplicatesAndDropEmptyPieces)
{
    EXPECT_EQ(demoItemsList("Hay, , Hay, Dog Food"), QStringList({"Hay", "Hay", "Dog Food"}));
    EXPECT_TRUE(demoItemsList(" , ,").isEmpty());
}

// The amount already includes the tax, so the share is one eleventh, not one tenth: 78.10 / 11 =
// 7.10, and 12.5 / 11 = 1.136 rounds to 1.14. Zero, negative and unreadable amounts give an empty
// text.
TEST(DemoPracticeForm, LiveTaxIsTheTenPercentHeldInTheAmount)
{
    EXPECT_EQ(demoLiveTaxText("78.10"), "7.10");
    EXPECT_EQ(demoLiveTaxText("12.5"), "1.14");
    EXPECT_EQ(demoLiveTaxText("0"), "");
    EXPECT_EQ(demoLiveTaxText("abc"), "");
    EXPECT_EQ(demoLiveTaxText("-5"), "");
}

TEST(DemoPracticeForm, ChecksAndMissingFields)
{
    EXPECT_FALSE(checkDemoForm(validExpense()).any());
    EXPECT_TRUE(missingDemoFields(validExpense()).isEmpty());

    // Default values count as an expense, which is why a category is asked for here.
    DemoFormValues empty;
    const DemoFormErrors e = checkDemoForm(empty);
    EXPECT_EQ(e.merchant, QStringLiteral("Enter a merchant name"));
    EXPECT_EQ(e.date, QStringLiteral("Enter a date"));
    EXPECT_EQ(e.items, QStringLiteral("Add at least one item."));
    EXPECT_EQ(e.category, QStringLiteral("Please select a category."));
    EXPECT_EQ(e.amount, QStringLiteral("Enter an amount"));
    EXPECT_FALSE(e.tax); // an empty tax is accepted
    // The comparison also fixes the order in which the names are listed.
    EXPECT_EQ(missingDemoFields(empty),
              QStringList({"Merchant", "Date", "Items", "Category", "Total price"}));

    // For an income the category drops out and the amount goes by another name. A date in the
    // wrong form has its own message, yet it is listed as missing just like an empty one.
    DemoFormValues income = empty;
    income.type = DemoReceiptType::income;
    income.date = QStringLiteral("01/02/26");
    EXPECT_EQ(checkDemoForm(income).date, QStringLiteral("Use D/M/YYYY"));
    EXPECT_EQ(missingDemoFields(income), QStringList({"Merchant", "Date", "Items", "Income amount"}));

    // A bad tax is an error but not a missing field, so an empty missing list doesn't mean that
    // the form may be saved; checkDemoForm has to be asked as well.
    DemoFormValues badTax = validExpense();
    badTax.tax = QStringLiteral("ten");
    EXPECT_EQ(checkDemoForm(badTax).tax, QStringLiteral("Invalid amount"));
    EXPECT_TRUE(missingDemoFields(badTax).isEmpty()); // the dialog lists nothing then

    // An amount of zero is treated like no amount.
    DemoFormValues zero = validExpense();
    zero.amount = QStringLiteral("0");
    EXPECT_EQ(missingDemoFields(zero), QStringList({"Total price"}));
}

TEST(DemoPracticeSave, ResultKeepsNotesAndTheEntryShownDoesNot)
{
    DemoFormValues v = validExpense();
    v.notes = QStringLiteral("  workshop meter ");
    // The empty piece is dropped and the rest joined again, so the result holds one text and the
    // saved entry a list.
    v.items = QStringLiteral("Hay, , Dog Food");
    const auto result = demoReceiptResult(v);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->merchant, "Statewide Energy");
    EXPECT_EQ(result->date, QDate(2026, 3, 5));
    EXPECT_DOUBLE_EQ(result->amount, 142.6);
    EXPECT_EQ(result->category, QStringLiteral("Electricity"));
    EXPECT_EQ(result->itemsText, "Hay, Dog Food");
    EXPECT_EQ(result->notes, "workshop meter");
    EXPECT_DOUBLE_EQ(result->taxAmount, 12.96);

    const auto entry = demoSavedEntry(*result, QDateTime::currentDateTime());
    EXPECT_EQ(entry.rowId, "demo");
    EXPECT_EQ(entry.notes, QString());
    EXPECT_EQ(entry.items, QStringList({"Hay", "Dog Food"}));
    EXPECT_EQ(entry.type, shell::ReceiptType::expense);

    // An income keeps no category, even one chosen before switching; its tax is kept.
    v.type = DemoReceiptType::income;
    // Unlike checkDemoForm, which reports an unreadable tax, demoReceiptResult takes it as 0 and
    // still gives a result.
    v.tax = QStringLiteral("nope");
    const auto income = demoReceiptResult(v);
    ASSERT_TRUE(income);
    EXPECT_FALSE(income->category);
    EXPECT_DOUBLE_EQ(income->taxAmount, 0);
    // The entry has no optional category; none becomes an empty string.
    EXPECT_EQ(demoSavedEntry(*income, {}).category, "");
    EXPECT_EQ(demoSavedEntry(*income, {}).type, shell::ReceiptType::income);

    // A date that can't be parsed gives no result at all.
    v.date = QStringLiteral("bad");
    EXPECT_FALSE(demoReceiptResult(v));
}
