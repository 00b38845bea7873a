/*
 * Pins the locale-free conversions between numbers, times and text, mostly as tables of inputs and
 * exact outputs. Two tests go further and compare the code with a reference: fixedText with a full
 * decimal expansion, and ZoneOffsets with QTimeZone itself. Their random generators have fixed
 * seeds, so a failure comes back on the next run with the same inputs.
 */
#include <shell/TextForms.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <iomanip>
#include <random>
#include <string>

#include <QLocale>
#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace shell::textforms;

TEST(RealText, ShortestRoundTripWithFractionOrExponent)
{
    // The switch to an exponent lies at 1e21 and below 1e-6: 1e20 is written out with .0, 1e21 is
    // not, and 0.000001 stays plain where 1e-7 doesn't. 0.1 + 0.2 needs 17 digits to read back as
    // the same double.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {12.0, "12.0"},
        {12.5, "12.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-3.0, "-3.0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {1e20, "100000000000000000000.0"},
        {123456789012345680000.0, "123456789012345680000.0"},
        {1e-6, "0.000001"},
        {1e-7, "1e-7"},
        {1.25e-7, "1.25e-7"},
        {-2.5e-10, "-2.5e-10"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
        {std::nan(""), "NaN"},
        {HUGE_VAL, "Infinity"},
        {-HUGE_VAL, "-Infinity"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(realText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(MoneyText, RoundsHalfAwayFromZeroOnTheExactBinaryValue)
{
    // Rounding goes by the value the double really holds. 0.125 is exact, so it is a true tie and
    // becomes 0.13, while 1.005 is stored slightly below and gives 1.00. The sign survives
    // rounding to zero, as -0.001 shows, but negative zero itself prints without one.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0.125, "0.13"}, // exact tie: away from zero (printf would give 0.12)
        {-0.125, "-0.13"},     {0.375, "0.38"},
        {1.005, "1.00"}, // binary value lies below the tie
        {2.675, "2.67"},       {1.115, "1.11"},
        {0.0, "0.00"},         {-0.0, "0.00"},
        {-0.001, "-0.00"},     {12.0, "12.00"},
        {9.995, "9.99"},       {9.9951, "10.00"},
        {99.999, "100.00"},    {1234567.891, "1234567.89"},
        {99.995, "100.00"}, // binary value lies just above the tie
        {123456.785, "123456.79"}, {0.045, "0.04"},
        {std::nan(""), "NaN"}, {HUGE_VAL, "Infinity"},
        {1e21, "1e+21"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(moneyText(c.value), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(fixedText(2.5, 0), "3");
    EXPECT_EQ(fixedText(0.5, 0), "1");
    EXPECT_EQ(fixedText(1.0 / 3.0, 5), "0.33333");
    EXPECT_EQ(fixedText(2251799813685248.5, 0), "2251799813685249"); // a tie among large values
    EXPECT_EQ(fixedText(-2251799813685247.5, 0), "-2251799813685248");
    EXPECT_EQ(fixedText(1e-7, 20), "0.00000010000000000000");
    // The literal rounds to 1e21 as a double and a tenth of it is 1e20, still small enough for
    // plain digits.
    EXPECT_EQ(fixedText(999999999999999999999.0 / 10, 1), "100000000000000000000.0");
}

// The quick paths against the exact rule: the binary value's full decimal expansion, rounded
// half away from zero, over many amounts near and on ties.
TEST(MoneyText, QuickPathsAgreeWithTheExactExpansion)
{
    const auto exact = [](double value, int decimals) {
        std::string digits(1200, '\0');
        // 1080 places hold the whole expansion, as a double never needs more than 1074, so
        // to_chars has nothing to round.
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                       std::fabs(value), std::chars_format::fixed, 1080);
        digits.resize(std::size_t(end.ptr - digits.data()));
        const std::size_t point = digits.find('.');
        // The extra leading zero gives a carry somewhere to go. For 9.75 to 0 places kept is "09"
        // and the next digit 7 rounds up: the 9 turns to 0, the zero to 1, giving "10". Without a
        // carry the zero is erased below.
        std::string kept = "0" + digits.substr(0, point) + digits.substr(point + 1, std::size_t(decimals));
        if (digits[point + 1 + std::size_t(decimals)] >= '5') {
            std::size_t i = kept.size() - 1;
            while (kept[i] == '9')
                kept[i--] = '0';
            ++kept[i];
        }
        if (kept.size() > 1 && kept[0] == '0')
            kept.erase(0, 1);
        const std::size_t whole = kept.size() - std::size_t(decimals);
        std::string out = (value < 0 ? "-" : "") + kept.substr(0, whole);
        if (decimals > 0)
            out += "." + kept.substr(whole);
        return QString::fromStdString(out);
    };
    std::mt19937_64 random(20261231);
    for (int i = 0; i < 20000; ++i) {
        const int decimals = int(random() % 5);
        // Amounts typed with one more place than kept (ties in decimal), and arbitrary ones.
        const double typed = double(qint64(random() % 20000000) - 10000000) / 1000.0;
        // A 53-bit whole number scaled by a power of two from -70 to 9 stays under 2^62, well
        // below 1e21, where an exponent form begins that exact doesn't produce.
        const double arbitrary = std::ldexp(double(random() % (1ull << 53)), int(random() % 80) - 70);
        for (const double value : {typed, arbitrary, typed / 7.0})
            ASSERT_EQ(fixedText(value, decimals), exact(value, decimals))
                << std::setprecision(20) << value << " to " << decimals;
    }
}

// The cached offsets give what the zone itself gives, across its changes of offset, in order
// and out of order.
TEST(ZoneOffsetsTest, AgreeWithTheZoneAcrossItsChanges)
{
    for (const char *id : {"Australia/Sydney", "Europe/London", "America/New_York", "UTC"}) {
        const QTimeZone zone{QByteArray(id)};
        ASSERT_TRUE(zone.isValid()) << id;
        // One object serves both passes, so the random second pass meets whatever the ordered
        // first one left cached.
        ZoneOffsets offsets(zone);
        const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        // 37 minutes is shorter than a one-hour change of offset, so the ordered pass lands inside
        // each skipped or repeated hour; its 15567 steps cover about 400 days.
        const qint64 step = 37 * 60 * 1000;
        std::mt19937_64 random(7);
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 400 * 24 * 60 / 37; ++i) {
                const qint64 at = pass == 0 ? start + i * step
                                            : start + qint64(random() % (400ull * 86400000ull));
                const QDateTime mine = offsets.fromMSecsSinceEpoch(at);
                const QDateTime theirs = QDateTime::fromMSecsSinceEpoch(at, zone);
                ASSERT_EQ(mine.toMSecsSinceEpoch(), at) << id;
                ASSERT_EQ(mine.date(), theirs.date()) << id << " at " << at;
                ASSERT_EQ(mine.time(), theirs.time()) << id << " at " << at;
                // Wall-clock readings, the skipped and repeated ones included.
                const QDateTime wall = QDateTime::fromMSecsSinceEpoch(at, Qt::UTC);
                ASSERT_EQ(offsets.toMSecsSinceEpoch(wall.date(), wall.time()),
                          QDateTime(wall.date(), wall.time(), zone).toMSecsSinceEpoch())
                    << id << " " << wall.toString(Qt::ISODate).toStdString();
            }
        }
    }
}

TEST(MoneyText, IgnoresTheLocale)
{
    const QLocale previous;
    // German writes a decimal comma, so code that used the default locale would give 1234,50. The
    // default is shared by the process and is put back at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(moneyText(1234.5), "1234.50");
    EXPECT_EQ(realText(0.5), "0.5");
    EXPECT_EQ(parseDecimal(u"2.5"), 2.5);
    QLocale::setDefault(previous);
}

TEST(Timestamps, MillisecondsAlwaysMicrosecondsWhenSetZForUtc)
{
    const QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 9, 42), Qt::LocalTime);
    EXPECT_EQ(isoTimestamp(local), "2024-03-05T14:07:09.042");
    // The second argument adds microseconds below the millisecond: 42 ms and 7 give .042007.
    EXPECT_EQ(isoTimestamp(local, 7), "2024-03-05T14:07:09.042007");
    EXPECT_EQ(dateTimeText(local), "2024-03-05 14:07:09.042");
    const QDateTime utc(QDate(999, 1, 2), QTime(3, 4, 5), Qt::UTC);
    EXPECT_EQ(isoTimestamp(utc), "0999-01-02T03:04:05.000Z");
    EXPECT_EQ(dateTimeText(utc, 120), "0999-01-02 03:04:05.000120Z");
}

TEST(ParseDecimal, LocaleFreeForms)
{
    // Too large a number becomes infinity and too small a one zero, while malformed text gives no
    // value. Infinity is accepted in that spelling, inf isn't, and digits outside ASCII are
    // refused.
    const struct
    {
        const char16_t *text;
        std::optional<double> value;
    } cases[] = {
        {u"1.5", 1.5},        {u" -2.25 ", -2.25}, {u"+3", 3.0},    {u".5", 0.5},
        {u"5.", 5.0},         {u"1e3", 1000.0},    {u"2E-2", 0.02}, {u"-Infinity", -HUGE_VAL},
        {u"1e400", HUGE_VAL}, {u"1e-400", 0.0},    {u"", {}},       {u"  ", {}},
        {u"1,5", {}},         {u"1 000", {}},      {u"abc", {}},    {u"1e", {}},
        {u"--1", {}},         {u"inf", {}},        {u"nan", {}},    {u"0x10", {}},
        {u"١٢", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseDecimal(c.text), c.value) << QString::fromUtf16(c.text).toStdString();
    // NaN is unequal to itself, so it can't sit in the table above.
    ASSERT_TRUE(parseDecimal(u"NaN").has_value());
    EXPECT_TRUE(std::isnan(*parseDecimal(u"NaN")));
}

TEST(ParseInteger, DigitsOnly)
{
    EXPECT_EQ(parseInteger(u" 42 "), 42);
    EXPECT_EQ(parseInteger(u"-7"), -7);
    EXPECT_EQ(parseInteger(u"+7"), 7);
    EXPECT_EQ(parseInteger(u"1.0"), std::nullopt);
    EXPECT_EQ(parseInteger(u"++7"), std::nullopt);
    // Beyond 64 bits the result is empty, neither wrapped nor clamped.
    EXPECT_EQ(parseInteger(u"99999999999999999999"), std::nullopt);
}

TEST(ColumnLetters, BijectiveBase26)
{
    // There is no zero digit: 702 is 26 * 26 + 26, ZZ, and 703 is 676 + 26 + 1, AAA. Numbers below
    // 1 give empty text.
    EXPECT_EQ(columnLetters(1), "A");
    EXPECT_EQ(columnLetters(26), "Z");
    EXPECT_EQ(columnLetters(27), "AA");
    EXPECT_EQ(columnLetters(52), "AZ");
    EXPECT_EQ(columnLetters(702), "ZZ");
    EXPECT_EQ(columnLetters(703), "AAA");
    EXPECT_EQ(columnLetters(0), "");
    EXPECT_EQ(columnLetters(-3), "");
}

TEST(CompareTextsNormalised, FoldsCaseThenCodeUnits)
{
    EXPECT_EQ(compareTextsNormalised("apple", "APPLE"), 0);
    EXPECT_LT(compareTextsNormalised("Apple", "banana"), 0);
    EXPECT_GT(compareTextsNormalised("b", "A"), 0);
    // Unfolded "Z" (0x5a) sorts before "_" (0x5f); folded "z" (0x7a) after it.
    EXPECT_GT(compareTextsNormalised("Z", "_"), 0);
}
