/*
 * Checks the reading of dates and amounts from receipt text. A table feeds each text, with a
 * preferred day, month and year order and a strictness flag, to the parser and compares the result
 * with one date or with none. Two plain tests then cover the formatting of a found date in the
 * chosen order and the reduction of amount texts to digits and points.
 */
#include "intake/extraction/ReceiptDateParser.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

using namespace intake;
using shell::DateFormatPreference;

namespace {

struct DateCase
{
    const char *text;
    DateFormatPreference order;
    bool strict;
    QDate expected; // null: none
};

class ReceiptDateParserTable : public ::testing::TestWithParam<DateCase>
{
};

constexpr auto dmy = DateFormatPreference::dayMonthYear;
constexpr auto mdy = DateFormatPreference::monthDayYear;
constexpr auto ymd = DateFormatPreference::yearMonthDay;

} // namespace

// A null date in the table means the parser must find nothing. The failure message may dereference
// the result, because it is built only when a date was found after all.
TEST_P(ReceiptDateParserTable, readsTheDateOrNone)
{
    const DateCase &c = GetParam();
    const auto date = parseReceiptDateText(QString::fromUtf8(c.text), c.order, c.strict);
    if (c.expected.isNull())
        EXPECT_FALSE(date.has_value()) << c.text << " gave " << date->toString().toStdString();
    else
        EXPECT_EQ(date, c.expected) << c.text;
}

// The preferred order decides ambiguous numbers: "12/03/2024" is 12 March for dmy and 3 December
// for mdy, while a leading four-digit year overrides it. Years from 1900 to 2100 pass, and "24"
// means 2024. Strict mode refuses "Date: 12/03/2024" because of the extra word, but still finds a
// date with a written month inside other text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptDateParserTable,
    ::testing::Values(
        DateCase{"12/03/2024", dmy, false, QDate(2024, 3, 12)},
        DateCase{"12/03/2024", ymd, false, QDate(2024, 3, 12)},
        DateCase{"12/03/2024", mdy, false, QDate(2024, 12, 3)},
        DateCase{"13/13/2024", dmy, false, QDate()}, DateCase{"13/13/2024", mdy, false, QDate()},
        DateCase{"13/13/2024", ymd, false, QDate()}, DateCase{"31/02/2024", dmy, false, QDate()},
        DateCase{"29/02/2024", dmy, false, QDate(2024, 2, 29)},
        DateCase{"01/01/1899", dmy, false, QDate()}, DateCase{"01/01/2101", dmy, false, QDate()},
        DateCase{"01/01/1900", dmy, true, QDate(1900, 1, 1)},
        DateCase{"5.6.24", dmy, true, QDate(2024, 6, 5)},
        DateCase{"3rd March 24", dmy, false, QDate(2024, 3, 3)},
        DateCase{"March 3rd, 2024", dmy, false, QDate(2024, 3, 3)},
        DateCase{"Sept 5 2024", mdy, false, QDate(2024, 9, 5)},
        DateCase{"5 Marc 2024", dmy, false, QDate()}, DateCase{"30 Feb 2024", dmy, false, QDate()},
        DateCase{"2024-03-15", dmy, false, QDate(2024, 3, 15)},
        DateCase{"2024-03-15", mdy, true, QDate(2024, 3, 15)},
        DateCase{"12024-03-15", dmy, false, QDate()},
        DateCase{"Ref 1/2/2024/7", dmy, false, QDate()},
        DateCase{"Date: 12/03/2024", dmy, true, QDate()},
        DateCase{"Date: 12/03/2024", dmy, false, QDate(2024, 3, 12)},
        DateCase{"Paid 12 March 2024", dmy, true, QDate(2024, 3, 12)},
        DateCase{"Paid 12 March 2024", dmy, false, QDate(2024, 3, 12)},
        DateCase{"  ,  ", dmy, false, QDate()}, DateCase{"TOTAL", dmy, false, QDate()}),
    [](const ::testing::TestParamInfo<DateCase> &info) {
        // Built from the index, since test names may not contain the slashes and spaces of the
        // texts.
        return "case" + std::to_string(info.index);
    });

TEST(ReceiptDateParser, formatsExtractedDatesInTheRegionsOrder)
{
    EXPECT_EQ(formatExtractedDate(QStringLiteral("3 March 2024"), dmy), "03/03/2024");
    EXPECT_EQ(formatExtractedDate(QStringLiteral("12/03/2024"), mdy), "12/03/2024");
    EXPECT_EQ(formatExtractedDate(QStringLiteral("2024-03-15"), ymd), "2024/03/15");
    EXPECT_EQ(formatExtractedDate(QStringLiteral("2024-03-15"), mdy), "03/15/2024");
    // Text without a date is handed back unchanged, so the caller does not lose what was read.
    EXPECT_EQ(formatExtractedDate(QStringLiteral("no date"), dmy), "no date");
}

TEST(ReceiptDateParser, stripNonNumericKeepsDigitsAndPoints)
{
    EXPECT_EQ(stripNonNumeric(QStringLiteral("$1,234.56")), "1234.56");
    // The minus sign is dropped too, so the result is the size of the amount without its
    // direction.
    EXPECT_EQ(stripNonNumeric(QStringLiteral("-12.00")), "12.00");
    EXPECT_EQ(amountOfText(QStringLiteral("abc")), 0.0);
    // Two points survive the stripping but do not form a number, so the amount falls back to 0, as
    // it does for text without digits.
    EXPECT_EQ(amountOfText(QStringLiteral("1.2.3")), 0.0);
}
