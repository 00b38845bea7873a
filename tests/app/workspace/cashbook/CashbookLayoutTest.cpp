#include <workspace/cashbook/A1Range.h>
#include <workspace/cashbook/CashbookLayout.h>
#include <workspace/cashbook/YearTabs.h>

#include <gtest/gtest.h>

using namespace workspace;
using shell::MerchantColumnKind;

namespace {

shell::RegionConfig startingIn(int month)
{
    shell::RegionConfig config;
    config.financialYearStartMonth = month;
    return config;
}

TEST(YearTabsTest, NamesFollowTheStartMonth)
{
    EXPECT_EQ(yearTabName(QDate(2024, 3, 17), startingIn(1)), QStringLiteral("2024"));
    EXPECT_EQ(yearTabName(QDate(2024, 6, 30), startingIn(7)), QStringLiteral("FY2023-24"));
    EXPECT_EQ(yearTabName(QDate(2024, 7, 1), startingIn(7)), QStringLiteral("FY2024-25"));
    EXPECT_EQ(yearTabName(QDate(2099, 4, 1), startingIn(4)), QStringLiteral("FY2099-00"));
    EXPECT_EQ(financialYearStart(QDate(2024, 3, 31), 4), 2023);
}

TEST(YearTabsTest, PatternKeysAndYears)
{
    for (const char *name : {"2024", "FY2024-25"})
        EXPECT_TRUE(isYearTabName(QString::fromLatin1(name))) << name;
    for (const char *name : {"fy2024-25", "FY2024-2025", "2024 ", "Invoices", "FY2024-5", "2024\n",
                             "FY2024-25\n"})
        EXPECT_FALSE(isYearTabName(QString::fromLatin1(name))) << name;
    EXPECT_EQ(yearTabKey(QStringLiteral("FY2023-24")), 2023);
    EXPECT_EQ(yearTabKey(QStringLiteral("2022")), 2022);
    EXPECT_EQ(yearOfTabTitle(QStringLiteral("Copy of 2021 (old)")), 2021);
    EXPECT_EQ(yearOfTabTitle(QStringLiteral("Invoices")), 0);
}

QStringList fullHeader(const QString &tax)
{
    QStringList header = {"Date", "Merchant", "Items", "Food", "Income", "Quantity", "Notes", tax,
                          QStringLiteral("For App Use — do not edit")};
    header.append(CashbookLayout::appColumnNames());
    return header;
}

TEST(CashbookLayoutTest, ParsesTheHeaderUnderTheTaxName)
{
    const auto layout = CashbookLayout::parseHeaderRow(fullHeader("VAT"), 1, QStringLiteral("VAT"));
    ASSERT_TRUE(layout);
    const QList<CashbookColumnEntry> expected = {
        CashbookColumnEntry::merchantColumn(MerchantColumnKind::merchant),
        CashbookColumnEntry::merchantColumn(MerchantColumnKind::items),
        CashbookColumnEntry::categoryColumn(QStringLiteral("Food")),
        CashbookColumnEntry::incomeColumn(),
        CashbookColumnEntry::quantityColumn(),
        CashbookColumnEntry::notesColumn()};
    EXPECT_EQ(layout->columns, expected);
    EXPECT_EQ(layout->taxColumnName, QStringLiteral("VAT"));
    EXPECT_TRUE(layout->hasSeparator);
    EXPECT_EQ(layout->buildHeaderRow(), fullHeader("VAT"));

    const auto other = CashbookLayout::parseHeaderRow(fullHeader("VAT"), 1, QStringLiteral("Tax"));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->taxColumnName);
    EXPECT_EQ(other->columns.last(), CashbookColumnEntry::categoryColumn(QStringLiteral("VAT")));
}

TEST(CashbookLayoutTest, UnrecognisedHeaders)
{
    QStringList noIncome = fullHeader("VAT");
    noIncome.removeAt(4);
    QStringList lowerDate = fullHeader("VAT");
    lowerDate[0] = QStringLiteral("date");
    QStringList noRowId = fullHeader("VAT");
    noRowId.removeAll(QStringLiteral("RowId"));
    for (const auto &header : {noIncome, lowerDate, noRowId, QStringList()})
        EXPECT_FALSE(CashbookLayout::parseHeaderRow(header, 1, std::nullopt)) << header.join('|').toStdString();
}

TEST(CashbookLayoutTest, DerivedNumbers)
{
    CashbookLayout layout;
    for (int i = 0; i < 9; ++i)
        layout.columns.append(CashbookColumnEntry::categoryColumn(QString::number(i)));
    layout.columns.append(CashbookColumnEntry::incomeColumn());
    layout.taxColumnName = QStringLiteral("GST");
    EXPECT_EQ(layout.columnCount(), 25);
    EXPECT_EQ(layout.separatorColumnNumber(), 13);
    EXPECT_EQ(layout.rowIdColumnNumber(), 14);
    EXPECT_EQ(layout.dataRange(), QStringLiteral("A2:Y"));
    layout.headerRow = 3;
    layout.hasSeparator = false;
    layout.taxColumnName.reset();
    EXPECT_EQ(layout.rowIdColumnNumber(), 12);
    EXPECT_EQ(layout.dataRange(), QStringLiteral("A4:W"));
}

TEST(CashbookLayoutTest, ReservedNamesAndColumnEntries)
{
    EXPECT_TRUE(CashbookLayout::isReservedColumnName(QStringLiteral("  income ")));
    EXPECT_TRUE(CashbookLayout::isReservedColumnName(QStringLiteral("ROWID")));
    EXPECT_FALSE(CashbookLayout::isReservedColumnName(QStringLiteral("Income tax")));
    EXPECT_EQ(CashbookColumnEntry::forName(QStringLiteral("items")),
              CashbookColumnEntry::categoryColumn(QStringLiteral("items")));
    EXPECT_EQ(CashbookColumnEntry::merchantColumn(MerchantColumnKind::items).toString(),
              QStringLiteral("MerchantColumnEntry(MerchantColumnKind.items)"));
    EXPECT_EQ(CashbookColumnEntry::categoryColumn(QStringLiteral("Fuel")).toString(),
              QStringLiteral("CategoryColumnEntry(Fuel)"));
    EXPECT_EQ(CashbookColumnEntry::notesColumn(), CashbookColumnEntry::notesColumn());
    EXPECT_NE(CashbookColumnEntry::notesColumn(), CashbookColumnEntry::quantityColumn());
}

TEST(A1RangeTest, Pieces)
{
    EXPECT_EQ(parseA1Range(QStringLiteral("B3:D")), (A1Range{2, 4, 3, std::nullopt}));
    EXPECT_EQ(parseA1Range(QStringLiteral("A2")), (A1Range{1, 1, 2, 2}));
    EXPECT_EQ(parseA1Range(QStringLiteral("b3")), A1Range{});
    EXPECT_EQ(columnNumber(QStringLiteral("AA")), 27);
    EXPECT_EQ(columnNumber(QStringLiteral("ZZ")), 702);
}

} // namespace
