/*
 * Pins down how the text cells of a cashbook row turn into a ReceiptEntry and how its values are
 * written back as cells, text and JSON. Tests of whole rows start from one valid hand-edited row
 * and spoil a single cell, so a failure points at that cell. The cell indexes they use follow from
 * the small layout, so the layout, the sample row and those indexes have to change together. The
 * remaining tests call the cell encoders and decoders directly, or build entries in code to check
 * category handling, equality and output.
 */
#include <workspace/cashbook/ReceiptEntry.h>

#include <testsupport/CraftedJson.h>

#include <gtest/gtest.h>

using namespace workspace;
using namespace workspace::cashbookCells;
using shell::ReceiptType;

namespace {

// The default configuration already writes the day first, which DateCells confirms with
// 05/03/2024.
shell::RegionConfig dayFirst()
{
    return {};
}

// Date, Merchant, Food, Income, Quantity, Notes, GST, separator, then the app columns.
CashbookLayout smallLayout()
{
    // The date and the separator are not listed here, yet they take up cells 0 and 7. With five
    // columns and the tax column between them, the app columns begin at index 8, the row id;
    // another column here would shift each later index by one.
    CashbookLayout layout;
    layout.columns = {CashbookColumnEntry::merchantColumn(shell::MerchantColumnKind::merchant),
                      CashbookColumnEntry::categoryColumn(QStringLiteral("Food")),
                      CashbookColumnEntry::incomeColumn(), CashbookColumnEntry::quantityColumn(),
                      CashbookColumnEntry::notesColumn()};
    layout.taxColumnName = QStringLiteral("GST");
    return layout;
}

// A row as a person might leave it after editing the sheet by hand.
QStringList handEditedRow()
{
    return {"5 March 2024", "Shop", "12.00", "", "2", "lunch", "1.20", "",
            "id-1", "Shop", "12", "Food", "Income", "[1,\"pen\",true,null,[2,3.5]]",
            "[{\"label\":\"Deposit\",\"amount\":2}]", "", "file-9", "", "", "not json"};
}

TEST(ReceiptEntryTest, ReadsAHandEditedRow)
{
    const auto entry = ReceiptEntry::fromRowTexts(handEditedRow(), dayFirst(), smallLayout());
    // Stops the test when no entry came back, since the lines below dereference it.
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->rowId, QStringLiteral("id-1"));
    EXPECT_EQ(entry->date, QDate(2024, 3, 5));
    // The created-at cell is empty in this row, so the time falls back to midnight on the row's
    // date.
    EXPECT_EQ(entry->createdAt, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(entry->amount, 12.0);
    EXPECT_EQ(entry->type, ReceiptType::expense); // "Income" is not the stored "income"
    // Elements that are not strings are kept as text rather than spoiling the list, and a nested
    // array is written with a space after its comma.
    EXPECT_EQ(entry->items, (QStringList{"1", "pen", "true", "null", "[2, 3.5]"}));
    ASSERT_EQ(entry->deductions.size(), 1);
    EXPECT_EQ(entry->deductions.at(0), (DeductionLine{"Deposit", 2.0}));
    // An empty file id cell reads as no value at all, not as an empty id.
    EXPECT_FALSE(entry->sourceFileId);
    EXPECT_EQ(entry->processedFileId, QStringLiteral("file-9"));
    EXPECT_TRUE(entry->categorySplits.isEmpty());
    EXPECT_EQ(entry->taxAmount, 1.2);
    EXPECT_EQ(entry->quantity, QStringLiteral("2"));
    EXPECT_EQ(entry->notes, QStringLiteral("lunch"));
}

TEST(ReceiptEntryTest, RowsThatAreNoEntry)
{
    QStringList noId = handEditedRow();
    // An id made of spaces counts as missing, and a row without an id is no entry however good its
    // other cells are.
    noId[8] = QStringLiteral("  ");
    QStringList badDate = handEditedRow();
    // A totals line typed below the entries has a word where the date belongs and must not be
    // taken for a receipt.
    badDate[0] = QStringLiteral("Total");
    QStringList impossibleDate = handEditedRow();
    // April has 30 days, so this has the right shape but names no real day; it must be refused,
    // not rolled over to 1 May.
    impossibleDate[0] = QStringLiteral("31/04/2024");
    // Ends long before the id cell at index 8, so reading must cope with missing cells.
    const QStringList shortRow = {"05/03/2024", "Shop", "12.00"};
    for (const auto &row : {noId, badDate, impossibleDate, shortRow})
        EXPECT_FALSE(ReceiptEntry::fromRowTexts(row, dayFirst(), smallLayout())) << row.join('|').toStdString();
}

TEST(ReceiptEntryTest, CreatedAtForms)
{
    const QDate day(2024, 3, 5);
    const QDateTime midnight(day, QTime(0, 0));
    // This is 09:33:54.567 UTC on 5 March 2024; the odd milliseconds would expose an encoding that
    // rounds to seconds.
    const QDateTime instant = QDateTime::fromMSecsSinceEpoch(1709631234567);
    EXPECT_EQ(decodeCreatedAt(encodeCreatedAt(instant)), instant);
    // Text without a zone is read as local time, which is what the QDateTime built here uses.
    EXPECT_EQ(decodeCreatedAt(QStringLiteral("2024-03-05T14:07:09.042")),
              QDateTime(day, QTime(14, 7, 9, 42)));
    // Whole numbers beyond what a date-time holds, and other junk, fall back to the row's date.
    for (const char *text : {"8640000000000001", "-8640000000000001", "99999999999999999999",
                             "yesterday", ""}) {
        QStringList row = handEditedRow();
        // Index 17 is the created-at cell. A bad value costs only the time, never the row.
        row[17] = QString::fromLatin1(text);
        const auto entry = ReceiptEntry::fromRowTexts(row, dayFirst(), smallLayout());
        ASSERT_TRUE(entry) << text;
        EXPECT_EQ(entry->createdAt, midnight) << text;
    }
    // The bound itself is accepted: 100,000,000 days of 86,400,000 ms on either side of the epoch.
    // One millisecond more is refused above, and the twenty-digit number there does not even fit
    // in 64 bits.
    EXPECT_TRUE(decodeCreatedAt(QStringLiteral("8640000000000000")));
}

TEST(ReceiptEntryTest, ListCells)
{
    // A whole amount is written with a decimal, 10 as 10.0, and the expected text fixes the key
    // order and the lack of spaces.
    const QList<CategorySplit> splits = {{"Food", 10}, {"Fuel", 20.5}};
    EXPECT_EQ(encodeCategorySplitsCell(splits),
              QStringLiteral(R"([{"category":"Food","amount":10.0},{"category":"Fuel","amount":20.5}])"));
    EXPECT_EQ(decodeCategorySplitsCell(encodeCategorySplitsCell(splits)), splits);
    // Quotes are escaped, but letters beyond ASCII are written as they are.
    EXPECT_EQ(encodeItemsCell({"a \"b\"", "ü"}), QStringLiteral(R"(["a \"b\"","ü"])"));
    // No deductions gives an empty JSON list, not a blank cell.
    EXPECT_EQ(encodeDeductionsCell({}), QStringLiteral("[]"));
    // One bad element empties the list.
    for (const char *text : {R"([{"category":"Food","amount":1},{"category":"Fuel"}])",
                             R"([{"category":3,"amount":1}])", R"([{"category":"Food","amount":"1"}])",
                             R"({"category":"Food","amount":1})", "[1]", "[", ""})
        EXPECT_TRUE(decodeCategorySplitsCell(QString::fromUtf8(text)).isEmpty()) << text;
    EXPECT_TRUE(decodeItemsCell(QStringLiteral("{\"a\":1}")).isEmpty());
    // Items accept a number and turn it into text, whereas a split with a numeric category or a
    // quoted amount is refused above.
    EXPECT_EQ(decodeItemsCell(QStringLiteral("[5,\"x\"]")), (QStringList{"5", "x"}));

    // Cells a person edited read as JSON reads them, whether or not they keep the app's own
    // compact form.
    const struct
    {
        // The tab case is an ordinary literal, so its cell holds a real tab character, which JSON
        // forbids inside a string. The raw literals keep their backslashes for the decoder to
        // resolve. Spaces around the list are allowed, but a trailing comma empties it.
        const char *cell;
        QStringList items;
    } itemCells[] = {
        {R"(["a", "b"])", {"a", "b"}},   {R"(["a\"b","c"])", {"a\"b", "c"}},
        {R"(["\u00fc"])", {"ü"}},        {R"([])", {}},
        {R"(["a"]x)", {}},               {"[\"tab\there\"]", {}},
        {R"(["a",])", {}},               {R"( ["a"] )", {"a"}},
    };
    for (const auto &c : itemCells)
        EXPECT_EQ(decodeItemsCell(QString::fromUtf8(c.cell)), c.items) << c.cell;
    const struct
    {
        // Key order does not matter and unknown keys are ignored. An amount must follow JSON's
        // number grammar: -0.5e1 is -5, while 01 and .5 are refused. 1e999 is well formed but
        // beyond a double's range, and it must empty the list rather than give infinity.
        const char *cell;
        QList<CategorySplit> splits;
    } splitCells[] = {
        {R"([{"category":"Food","amount":1}])", {{"Food", 1}}},
        {R"([{"amount":2,"category":"Food"}])", {{"Food", 2}}},
        {R"([{"category":"Food","amount":-0.5e1}])", {{"Food", -5}}},
        {R"([{"category":"Food","amount":2,"note":"x"}])", {{"Food", 2}}},
        {R"([{"category":"Food","amount":01}])", {}},
        {R"([{"category":"Food","amount":.5}])", {}},
        {R"([{"category":"Food","amount":1e999}])", {}},
        {R"([{"category":"Fo\"od","amount":3}])", {{"Fo\"od", 3}}},
    };
    for (const auto &c : splitCells)
        EXPECT_EQ(decodeCategorySplitsCell(QString::fromUtf8(c.cell)), c.splits) << c.cell;
}

// Anyone who can edit the sheet writes these cells: nesting past the readers' bound reads as an
// unreadable list (the row still loads), and the largest cell of plain elements reads whole.
TEST(ReceiptEntryTest, CraftedListCells)
{
    using testsupport::nestedArrays;
    using testsupport::wideArray;
    // Uses 25,000 opening and 25,000 closing brackets, the deepest nesting that fits in a cell.
    const QString deepest = nestedArrays(25'000);
    ASSERT_EQ(deepest.size(), testsupport::kLargestCell);
    for (const int column : {13, 14, 15}) {
        QStringList row = handEditedRow();
        row[column] = deepest;
        const auto entry = ReceiptEntry::fromRowTexts(row, dayFirst(), smallLayout());
        ASSERT_TRUE(entry) << column;
        // The id shows that the rest of the row was read in spite of the crafted cell.
        EXPECT_EQ(entry->rowId, QStringLiteral("id-1"));
        const bool empty = column == 13   ? entry->items.isEmpty()
                           : column == 14 ? entry->deductions.isEmpty()
                                          : entry->categorySplits.isEmpty();
        EXPECT_TRUE(empty) << column;
    }
    // 64 levels still read; one more does not.
    EXPECT_EQ(decodeItemsCell(nestedArrays(64)), QStringList{nestedArrays(63)});
    // The outer list counts as a level: 64 is the list plus 63 levels inside its one item, which
    // comes back as text.
    EXPECT_TRUE(decodeItemsCell(nestedArrays(65)).isEmpty());
    // Brackets inside texts are no nesting.
    EXPECT_EQ(decodeItemsCell(QStringLiteral("[\"") + QString(30'000, QLatin1Char('[')) +
                              QStringLiteral("\"]")),
              QStringList{QString(30'000, QLatin1Char('['))});

    const QStringList items = decodeItemsCell(wideArray(QStringLiteral("\"pen\"")));
    // Each item takes 5 characters, so 8,333 items with 8,332 commas and 2 brackets make 49,999;
    // one more would need 50,005, past the 50,000 a cell holds.
    EXPECT_EQ(items.size(), 8333);
    const QString deductions = wideArray(QStringLiteral(R"({"label":"Deposit","amount":2})"));
    // Each element has exactly one opening brace, so counting braces in the input gives the number
    // of elements to expect.
    EXPECT_EQ(decodeDeductionsCell(deductions).size(), deductions.count(QLatin1Char('{')));
    const QString splits = wideArray(QStringLiteral(R"({"category":"Food","amount":10.5})"));
    EXPECT_EQ(decodeCategorySplitsCell(splits).size(), splits.count(QLatin1Char('{')));
}

TEST(ReceiptEntryTest, DateCells)
{
    shell::RegionConfig monthFirst;
    monthFirst.dateFormatPreference = shell::DateFormatPreference::monthDayYear;
    shell::RegionConfig yearFirst;
    yearFirst.dateFormatPreference = shell::DateFormatPreference::yearMonthDay;
    // Both 5 and 3 can be a month, so swapping day and month would yield 3 May, a valid but wrong
    // date, instead of a failure that is easy to notice.
    const QDate day(2024, 3, 5);
    EXPECT_EQ(formatDateCell(day, dayFirst()), QStringLiteral("05/03/2024"));
    EXPECT_EQ(formatDateCell(day, monthFirst), QStringLiteral("03/05/2024"));
    EXPECT_EQ(formatDateCell(day, yearFirst), QStringLiteral("2024/03/05"));
    for (const auto &config : {dayFirst(), monthFirst, yearFirst})
        EXPECT_EQ(parseDateCell(formatDateCell(day, config), config), day);
    // Dots, single digits and a two-digit year are accepted, with 24 read as 2024.
    EXPECT_EQ(parseDateCell(QStringLiteral("5.3.24"), dayFirst()), day);
    EXPECT_EQ(parseDateCell(QStringLiteral("Mar 5th, 2024"), dayFirst()), day);
    // The shape is fine but the year is too early to be accepted.
    EXPECT_FALSE(parseDateCell(QStringLiteral("05/03/1899"), dayFirst()));
    // The whole cell has to be a date; a valid beginning is not enough.
    EXPECT_FALSE(parseDateCell(QStringLiteral("05/03/2024 extra"), dayFirst()));
}

TEST(ReceiptEntryTest, CategoryOperations)
{
    ReceiptEntry split;
    split.amount = 30;
    split.categorySplits = {{"Food", 10}, {"Travel", 5}, {"Food", -10}};
    // The two Food splits cancel out, 10 - 10 = 0, and a zero sum gives a blank cell rather than
    // 0.00.
    EXPECT_EQ(split.amountForCategory(QStringLiteral("Food")), QString());
    EXPECT_EQ(split.amountForCategory(QStringLiteral("Travel")), QStringLiteral("5.00"));
    const QStringList known = {"Food", "Fuel"};
    // One unlisted split, here Travel, is enough to flag the entry.
    EXPECT_TRUE(split.isExpenseWithUnlistedCategory(known));
    const auto mended = split.withKnownCategories(known);
    // Only the category name is replaced; the amount and the position in the list stay, so the
    // splits still add up as before.
    EXPECT_EQ(mended.categorySplits.at(1), (CategorySplit{"Uncategorised", 5}));
    EXPECT_EQ(mended.categorySplits.at(0), (CategorySplit{"Food", 10}));

    ReceiptEntry plain;
    plain.category = QStringLiteral("Travel");
    // Without splits the entry's own amount is used, and for the entry's own category a zero is
    // shown, unlike the cancelled splits above.
    EXPECT_EQ(plain.amountForCategory(QStringLiteral("Travel")), QStringLiteral("0.00"));
    EXPECT_EQ(plain.withKnownCategories(known).category, QStringLiteral("Uncategorised"));
    plain.category = QStringLiteral("Food");
    // An entry whose category is listed comes back equal to the original.
    EXPECT_EQ(plain.withKnownCategories(known), plain);
    plain.type = ReceiptType::income;
    plain.category = QStringLiteral("Other");
    // The list covers expense categories, so an income entry is not flagged whatever its category
    // says.
    EXPECT_FALSE(plain.isExpenseWithUnlistedCategory(known));

    // Quantity and name are trimmed, and an item with a blank quantity is left out. The quantity
    // stays as typed, so 2.0 is not shortened to 2.
    EXPECT_EQ(itemsSummary({{"2.0", "Widget"}, {" ", "Gap"}, {"1.0 ", " Service"}}),
              QStringLiteral("2.0 Widget, 1.0 Service"));
}

TEST(ReceiptEntryTest, EqualityTextFormAndJson)
{
    ReceiptEntry a;
    a.rowId = QStringLiteral("r1");
    a.date = QDate(2024, 3, 5);
    a.createdAt = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
    a.items = {"x", "y"};
    ReceiptEntry b = a;
    EXPECT_EQ(a, b);
    // Equal entries must hash alike. Hashes are not compared after the change below, since unequal
    // entries may collide.
    EXPECT_EQ(a.hash(), b.hash());
    // The same items in another order make a different entry.
    b.items = {"y", "x"};
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.toString().startsWith(QStringLiteral("ReceiptEntry(rowId: r1, date: 2024-03-05 "
                                                       "00:00:00.000, merchant: , amount: 0.0")));
    EXPECT_TRUE(a.toString().contains(QStringLiteral("notes: null")));
    EXPECT_EQ(CategorySplit({"Fuel", 12.5}).toString(),
              QStringLiteral("CategorySplit(category: Fuel, amount: 12.5)"));
    CategorySplit nan{"Fuel", std::nan("")};
    // A NaN is unequal to itself under ordinary comparison, so split equality has to treat two NaN
    // amounts as equal, or such an entry would never match its own copy.
    EXPECT_EQ(nan, nan);

    const auto json = a.toJson();
    // Keys keep the order they were written in; sorted keys would put date ahead of rowId.
    EXPECT_EQ(json.begin().key(), "rowId");
    EXPECT_EQ(json["date"], "2024-03-05T00:00:00.000");
    EXPECT_EQ(json["type"], "expense");
    // Missing notes are written as null, so the key is present either way.
    EXPECT_TRUE(json["notes"].is_null());
    // Fixes the number of keys, so a field added to the JSON must be counted here too.
    EXPECT_EQ(json.size(), 16u);
}

} // namespace
