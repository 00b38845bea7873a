// The stored forms of the settings records and Drive's limits, without a server.
#include <workspace/settings/CashbookExportOptions.h>
#include <workspace/settings/EmailFilterPreferences.h>
#include <workspace/settings/PropertyKeys.h>
#include <workspace/settings/PropertyLimits.h>

#include <gtest/gtest.h>

using shell::MerchantItemsShape;
using shell::TaxSummaryColumn;
using workspace::AppProperties;
using workspace::CashbookExportOptions;
using workspace::EmailFilterPreferences;
namespace pk = workspace::propertykeys;

namespace {

// Takes plain strings, so each entry sets a value. Removals, which are entries holding
// std::nullopt, are inserted by hand in the limit tests below.
AppProperties props(std::initializer_list<std::pair<QString, QString>> entries)
{
    AppProperties p;
    for (const auto &[k, v] : entries)
        p.insert(k, v);
    return p;
}

TEST(CashbookExportOptions, ReadsTheStoredForm)
{
    // One row per stored form. An expected std::nullopt means that the properties do not count as
    // stored options at all, which differs from options with defaults.
    struct Case
    {
        const char *name;
        AppProperties stored;
        std::optional<CashbookExportOptions> expected;
    };
    // The flags are left untouched, so the first row also shows that a stored "true" and a missing
    // flag both give the value a new record starts with.
    CashbookExportOptions netPaid;
    netPaid.shape = MerchantItemsShape::separate;
    netPaid.taxSummaryColumns = {TaxSummaryColumn::net, TaxSummaryColumn::paid};
    CashbookExportOptions noColumns;
    noColumns.hyperlink = true; // "False" is not "false"
    noColumns.includeTax = false;
    // Set explicitly, because empty column text means no columns and must not fall back to a
    // default selection.
    noColumns.taxSummaryColumns = {};
    // In the first row "net,net,bogus,,paid" loses the second net as a repeat, and bogus and the
    // empty piece as unknown names, which leaves net and paid in that order.
    const Case cases[] = {
        {"repeats and unknown names skipped, first occurrence orders",
         props({{pk::kCashbookShape, "separate"},
                {pk::kCashbookTaxSummaryColumns, "net,net,bogus,,paid"},
                {pk::kCashbookHyperlink, "true"}}),
         netPaid},
        {"empty column text is the empty set; only exact false turns a flag off",
         props({{pk::kCashbookShape, "combined"},
                {pk::kCashbookTaxSummaryColumns, ""},
                {pk::kCashbookHyperlink, "False"},
                {pk::kCashbookIncludeTax, "false"}}),
         noColumns},
        {"no trimming of pieces", props({{pk::kCashbookShape, "combined"},
                                         {pk::kCashbookTaxSummaryColumns, " net"}}),
         [] {
             CashbookExportOptions o;
             // " net" with its leading space is not a known name, so it is skipped like any other
             // and no column remains. The shape is valid, so the record itself is still read.
             o.taxSummaryColumns = {};
             return o;
         }()},
        {"shape in another case", props({{pk::kCashbookShape, "Combined"}}), std::nullopt},
        {"no shape", props({{pk::kCashbookHyperlink, "true"}}), std::nullopt},
    };
    // EXPECT_EQ lets the loop go on after a failure, and the printed name tells which row failed.
    for (const Case &c : cases)
        EXPECT_EQ(CashbookExportOptions::fromProperties(c.stored), c.expected) << c.name;
    EXPECT_EQ(CashbookExportOptions::fromProperties(std::nullopt), std::nullopt);
}

TEST(CashbookExportOptions, WritesWhatItReads)
{
    CashbookExportOptions options;
    options.shape = MerchantItemsShape::separate;
    options.hyperlink = false;
    options.taxSummaryColumns = {TaxSummaryColumn::paid, TaxSummaryColumn::totalSales};
    const AppProperties stored = options.toProperties();
    // The columns keep the order in which they were chosen.
    EXPECT_EQ(stored.value(pk::kCashbookTaxSummaryColumns), QStringLiteral("paid,totalSales"));
    EXPECT_EQ(stored.value(pk::kCashbookHyperlink), QStringLiteral("false"));
    // includeTax was never set here and is stored all the same: all four keys are written, whether
    // or not a value was changed.
    EXPECT_EQ(stored.size(), 4);
    EXPECT_EQ(CashbookExportOptions::fromProperties(stored), options);
    EXPECT_EQ(CashbookExportOptions::defaults().taxSummaryColumns.size(), 4);
}

TEST(EmailFilterPreferences, ReadsTheStoredForm)
{
    // The file types key is present with empty text, which reads as an empty list and not as
    // missing preferences.
    const auto typesOff = EmailFilterPreferences::fromProperties(
        props({{pk::kEmailFileTypes, ""}, {pk::kEmailKeywords, "Tax"}}));
    ASSERT_TRUE(typesOff);
    EXPECT_TRUE(typesOff->fileTypes.isEmpty());
    EXPECT_EQ(typesOff->keywords, QStringLiteral("Tax"));

    // File types alone are enough for a record. The absent keywords read as empty text, and the
    // second pdf is dropped.
    const auto typesOnly =
        EmailFilterPreferences::fromProperties(props({{pk::kEmailFileTypes, "pdf,png,pdf"}}));
    ASSERT_TRUE(typesOnly);
    EXPECT_EQ(typesOnly->fileTypes, QStringList({"pdf", "png"}));
    EXPECT_EQ(typesOnly->keywords, QString());

    // Properties that hold neither email key give no value, so an unrelated marker is not taken
    // for empty preferences.
    EXPECT_EQ(EmailFilterPreferences::fromProperties(props({{pk::kRoot, "true"}})), std::nullopt);
    EXPECT_EQ(EmailFilterPreferences::fromProperties(std::nullopt), std::nullopt);
}

TEST(PropertyLimits, ATooLongValueIsNamedInWords)
{
    // 11 bytes of key leave 113 for the value; "é" takes two bytes.
    AppProperties fits;
    // Exactly at the limit: 11 bytes of key and 113 of value make 124, which still fits.
    fits.insert(pk::kBusinessName, QString(113, QLatin1Char('a')));
    EXPECT_NO_THROW(workspace::checkPropertySizes(fits));

    AppProperties tooLong;
    // Also 113 characters, but 112 + 2 = 114 bytes, one over. A check that counted characters
    // would let it through.
    tooLong.insert(pk::kBusinessName, QString(112, QLatin1Char('a')) + QStringLiteral("é"));
    try {
        workspace::checkPropertySizes(tooLong);
        FAIL() << "no limit error";
    } catch (const workspace::PropertyLimitError &e) {
        // The error carries the raw key for code, while its message names the setting in words for
        // the user.
        EXPECT_EQ(e.key(), pk::kBusinessName);
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Business name is too long to save")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Shorten it by 1")));
    }

    // A removal always fits, however long its key.
    AppProperties removal;
    // The key alone is longer than 124 bytes, so this passes only because entries without a value
    // are not measured.
    removal.insert(QString(200, QLatin1Char('k')), std::nullopt);
    EXPECT_NO_THROW(workspace::checkPropertySizes(removal));
}

TEST(PropertyLimits, CountsWhatTheFileWouldHoldAfterTheUpdate)
{
    AppProperties existing;
    // 29 properties leave room for exactly one more below the limit of 30.
    for (int i = 0; i < 29; ++i)
        existing.insert(QStringLiteral("k%1").arg(i), QStringLiteral("v"));
    AppProperties one;
    one.insert(QStringLiteral("new"), QStringLiteral("v"));
    EXPECT_NO_THROW(workspace::checkPropertyCount(existing, one));

    AppProperties two = one;
    two.insert(QStringLiteral("other"), QStringLiteral("v"));
    // 29 + 2 = 31, one too many.
    EXPECT_THROW(workspace::checkPropertyCount(existing, two), workspace::PropertyLimitError);

    // Rewriting keys the file has, or removing one to make room, fits.
    AppProperties swap;
    // Removing k0 gives 28, rewriting k1 adds nothing, and the two new keys bring it to 30. Adding
    // the four entries to the 29 without looking at what they do would give 33 and refuse an
    // update that fits.
    swap.insert(QStringLiteral("k0"), std::nullopt);
    swap.insert(QStringLiteral("k1"), QStringLiteral("changed"));
    swap.insert(QStringLiteral("new"), QStringLiteral("v"));
    swap.insert(QStringLiteral("other"), QStringLiteral("v"));
    EXPECT_NO_THROW(workspace::checkPropertyCount(existing, swap));
}

} // namespace
