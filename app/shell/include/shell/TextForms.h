#pragma once

// The number, money and time texts that must come out exactly the same everywhere: in record
// text forms, log lines, sheet cells and PDFs. Everything that turns a number or a time stamp
// into text for those places calls these; none of them depends on the locale.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>

namespace shell::textforms {

// Shortest text that reads back to the same double, always with a fraction or an exponent:
// 12 -> "12.0", 12.5 -> "12.5", -0.0 -> "-0.0", 1e21 -> "1e+21", 1e-7 -> "1e-7",
// 123456789012345680000.0 -> "123456789012345680000.0", NaN -> "NaN", inf -> "Infinity",
// -inf -> "-Infinity". Fixed notation from 1e-6 up to (not including) 1e21.
QString realText(double value);

// Exactly `decimals` (0..20) fraction digits, rounded half away from zero on the exact binary
// value: 0.125 -> "0.13" (exactly representable, a true tie), 1.005 -> "1.00" (its binary value
// lies just below the tie), 2.5 with 0 decimals -> "3". A negative value keeps its sign even when
// it rounds to zero (-0.001 -> "-0.00"); -0.0 prints "0.00". |value| >= 1e21 and the non-finite
// values print as realText does.
QString fixedText(double value, int decimals);

// Money: fixedText(value, 2).
inline QString moneyText(double value)
{
    return fixedText(value, 2);
}

// Local ISO-8601 time stamp: "2024-03-05T14:07:09.042", with three further digits when
// `microsecond` (0..999, the part below the millisecond) is not zero, and "Z" for a UTC time.
// Years outside 0..9999 print as a sign and six digits.
QString isoTimestamp(const QDateTime &time, int microsecond = 0);

// Local time without the C library: its local-time calls look at the time-zone file again on
// every conversion, which made decoding a year of cashbook rows a third slower. The system zone
// is resolved once, at the first call, and kept for the run.
const QTimeZone &systemZone();

// Conversions in one zone that keep the last stretch of time over which its offset from UTC
// stays the same: offsets change a few times a year, so a year of rows asks the zone a few
// times at most. One thread's.
class ZoneOffsets
{
public:
    explicit ZoneOffsets(QTimeZone zone);

    // The instant as a date and time of the zone (in a zone of the offset that holds then).
    QDateTime fromMSecsSinceEpoch(qint64 msecs);
    // The instant of a wall-clock reading of the zone; a reading a change of offset skips or
    // repeats is resolved as QDateTime resolves it.
    qint64 toMSecsSinceEpoch(QDate date, QTime time);

private:
    struct Span
    {
        qint64 from = 0; // UTC milliseconds, [from, to)
        qint64 to = 0;   // empty until the first look-up
        int offsetSeconds = 0;
        QTimeZone fixed; // a zone of that one offset, which answers without any look-up
    };
    const Span &spanAt(qint64 utcMsecs);

    QTimeZone m_zone;
    Span m_span;
};
// The instant as a date and time of the system zone (at the zone's offset from UTC at that
// instant).
QDateTime localFromMSecsSinceEpoch(qint64 msecs);
// The instant of a date-time; a local one is read in the system zone.
qint64 msecsSinceEpoch(const QDateTime &time);

// The same with a blank in place of the "T" ("2024-03-05 14:07:09.042"): the form of a time
// inside a record's text form.
QString dateTimeText(const QDateTime &time, int microsecond = 0);

// Reads a decimal number the way it is written in stored data and sheets, whatever the
// locale: optional blanks around, an optional sign, digits with an optional "." fraction and an
// optional exponent ("1.5", "-.5", "5.", "+2e3"), or "NaN", "Infinity", "-Infinity". No digit
// grouping, no comma decimal. Anything else gives none.
std::optional<double> parseDecimal(QStringView text);

// A whole number in decimal digits with an optional sign and blanks around; none otherwise
// (also on overflow of 64 bits).
std::optional<qint64> parseInteger(QStringView text);

// A column's letters in bijective base 26 with A = 1: 1 -> "A", 26 -> "Z", 27 -> "AA",
// 702 -> "ZZ", 703 -> "AAA"; numbers below 1 give the empty text.
QString columnLetters(int column);

// Compares by UTF-16 code units after folding both texts to lower case: negative, zero or
// positive.
int compareTextsNormalised(const QString &a, const QString &b);

// dd/MM/yyyy from the date's own fields.
QString formatDateDmy(const QDate &date);

} // namespace shell::textforms
