/*
 * Turns receipt or cashbook text into a checked calendar date, and writes a date back as
 * slash-separated cell text. Parsing first tries the two fixed cell shapes without patterns, then
 * month-name forms, year-first numbers and last the numeric form whose day and month depend on the
 * user's order. Whichever form is recognised, its numbers pass through validCalendarDate, so an
 * impossible day or a year outside 1900 to 2100 gives no date. The patterns are built on first use
 * and shared by later calls.
 */
#include "shell/ReceiptDateText.h"

#include <QRegularExpression>

namespace shell {

namespace {

// Digits are spelled [0-9]: Qt's \d would also accept other scripts' digits.
const QRegularExpression &dayMonthNamePattern()
{
    // Matches "5th March 2024" and "5-Mar-24"; whether the word is a month is left to monthOfName.
    static const QRegularExpression re(
        QStringLiteral("([0-9]{1,2})(?:st|nd|rd|th)?[\\s/\\-]+([a-zA-Z]+)[\\s/\\-]+([0-9]{2,4})"));
    return re;
}

const QRegularExpression &monthNameDayPattern()
{
    // Matches "March 5th 2024" and "Mar-5-24".
    static const QRegularExpression re(
        QStringLiteral("([a-zA-Z]+)[\\s/\\-]+([0-9]{1,2})(?:st|nd|rd|th)?[\\s/\\-,]+([0-9]{2,4})"));
    return re;
}

const QRegularExpression &isoDatePattern()
{
    // Year first, as in "2024-3-5" or "2024.03.05"; the user's order plays no part in this form.
    static const QRegularExpression re(
        QStringLiteral("([0-9]{4})[/\\-.]([0-9]{1,2})[/\\-.]([0-9]{1,2})"));
    return re;
}

const QRegularExpression &numericDatePattern()
{
    // Captures two numbers and a year, as in "5.3.24"; which of the two is the day is decided by
    // the caller.
    static const QRegularExpression re(
        QStringLiteral("([0-9]{1,2})[/\\-.]([0-9]{1,2})[/\\-.]([0-9]{2,4})"));
    return re;
}

int monthOfName(const QString &word)
{
    static const struct
    {
        const char *name;
        int month;
    } names[] = {{"january", 1},   {"jan", 1},   {"february", 2},  {"feb", 2},      {"march", 3},
                 {"mar", 3},       {"april", 4}, {"apr", 4},       {"may", 5},      {"june", 6},
                 {"jun", 6},       {"july", 7},  {"jul", 7},       {"august", 8},   {"aug", 8},
                 {"september", 9}, {"sep", 9},   {"sept", 9},      {"october", 10}, {"oct", 10},
                 {"november", 11}, {"nov", 11},  {"december", 12}, {"dec", 12}};
    const QString lower = word.toLower();
    for (const auto &entry : names)
        if (lower == QLatin1String(entry.name))
            return entry.month;
    // No month has number 0, so callers can test the result directly as a condition.
    return 0;
}

int expandTwoDigitYear(const QString &digits)
{
    const int year = digits.toInt();
    // The length decides, not the value: "24" becomes 2024 and "99" becomes 2099, while "024"
    // stays 24 and later fails the year range.
    return digits.size() == 2 ? year + 2000 : year;
}

bool isDateNeighbour(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('/') ||
           c == QLatin1Char('-') || c == QLatin1Char('.');
}

// A match glued to more digits, slashes, hyphens or points is part of a longer run (a reference
// or phone number), not a date.
bool isEmbedded(const QString &text, const QRegularExpressionMatch &m)
{
    // In "2024-03-051" the match stops before the last 1, and that digit marks it as embedded.
    // Text edges count as free, so the index checks come before at().
    const qsizetype start = m.capturedStart(0);
    const qsizetype end = m.capturedEnd(0);
    return (start > 0 && isDateNeighbour(text.at(start - 1))) ||
           (end < text.size() && isDateNeighbour(text.at(end)));
}

bool spansWholeText(const QString &text, const QRegularExpressionMatch &m)
{
    return m.capturedStart(0) == 0 && m.capturedEnd(0) == text.size();
}

bool hasDigit(const QString &text)
{
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

int digitsAt(const QString &text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        // Cell digits are never negative, so -1 is free to mean that a character is not an ASCII
        // digit.
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The two shapes the cashbook writes its date cells in ("05/03/2024", "2024/03/05"), read
// without the patterns: a year of cashbook rows is read in one go. Any other text, and any
// text of these shapes that is no date, goes the long way, which gives the same answer.
std::optional<QDate> writtenDateCell(const QString &text, shell::DateFormatPreference order)
{
    // The exact length keeps every fixed index below within the text.
    if (text.size() != 10)
        return std::nullopt;
    const auto slash = [&text](qsizetype i) { return text.at(i) == QLatin1Char('/'); };
    if (slash(2) && slash(5)) {
        int day = digitsAt(text, 0, 2);
        int month = digitsAt(text, 3, 2);
        const int year = digitsAt(text, 6, 4);
        if (day < 0 || month < 0 || year < 0)
            return std::nullopt;
        // "05/03/2024" is read as 5 March, and as 3 May under monthDayYear; yearMonthDay also
        // reads this shape day first.
        if (order == shell::DateFormatPreference::monthDayYear)
            std::swap(day, month);
        return validCalendarDate(year, month, day);
    }
    if (slash(4) && slash(7)) {
        const int year = digitsAt(text, 0, 4);
        const int month = digitsAt(text, 5, 2);
        const int day = digitsAt(text, 8, 2);
        if (day < 0 || month < 0 || year < 0)
            return std::nullopt;
        return validCalendarDate(year, month, day);
    }
    return std::nullopt;
}

} // namespace

std::optional<QDate> validCalendarDate(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1900 || year > 2100)
        return std::nullopt;
    // The range test lets 31 through for each month; QDate turns down the rest, such as 30
    // February or 29 February 2023.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> parseReceiptDateText(const QString &input, shell::DateFormatPreference order,
                                          bool strict)
{
    if (const auto written = writtenDateCell(input, order))
        return written;
    QString text = input.trimmed();
    // "March 5, 2024" becomes "March 5 2024".
    text.remove(QLatin1Char(','));
    // Every form needs a digit; most receipt words have none.
    if (text.isEmpty() || !hasDigit(text))
        return std::nullopt;

    if (const auto m = dayMonthNamePattern().match(text); m.hasMatch()) {
        // An unknown word, as in "12 items 2024", gives 0 and leaves the later forms a chance. A
        // known month settles the answer: "31 Feb 2024" is no date, and nothing else is tried. The
        // strict flag has no effect on the month-name forms.
        if (const int month = monthOfName(m.captured(2)))
            return validCalendarDate(expandTwoDigitYear(m.captured(3)), month,
                                     m.captured(1).toInt());
    }
    if (const auto m = monthNameDayPattern().match(text); m.hasMatch()) {
        if (const int month = monthOfName(m.captured(1)))
            return validCalendarDate(expandTwoDigitYear(m.captured(3)), month,
                                     m.captured(2).toInt());
    }
    if (const auto m = isoDatePattern().match(text); m.hasMatch()) {
        // A free-standing match is final even when it is no real date, as "2024-13-05"; an
        // embedded one, or one that strict turns down, goes on to the numeric form.
        if (!isEmbedded(text, m) && (!strict || spansWholeText(text, m)))
            return validCalendarDate(m.captured(1).toInt(), m.captured(2).toInt(),
                                     m.captured(3).toInt());
    }
    if (const auto m = numericDatePattern().match(text); m.hasMatch()) {
        // This also stops year-first text that strict turned down above: in "on 2024-03-05" this
        // pattern finds "24-03-05", glued to the "20" before it, which would otherwise read as 24
        // March 2005.
        if (isEmbedded(text, m) || (strict && !spansWholeText(text, m)))
            return std::nullopt;
        int day = m.captured(1).toInt();
        int month = m.captured(2).toInt();
        if (order == shell::DateFormatPreference::monthDayYear)
            std::swap(day, month);
        return validCalendarDate(expandTwoDigitYear(m.captured(3)), month, day);
    }
    return std::nullopt;
}

QString formatDateCellText(const QDate &date, shell::DateFormatPreference order)
{
    int year = 0;
    int month = 0;
    int day = 0;
    // An invalid date sets all three to zero and so comes out as "00/00/0000", or "0000/00/00"
    // with the year first.
    date.getDate(&year, &month, &day);
    if (year < 0 || year > 9999) {
        // Beyond four digits: the rare long way.
        const QString d = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
        const QString m = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        const QString y = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
        switch (order) {
        case shell::DateFormatPreference::yearMonthDay:
            return y + QLatin1Char('/') + m + QLatin1Char('/') + d;
        case shell::DateFormatPreference::monthDayYear:
            return m + QLatin1Char('/') + d + QLatin1Char('/') + y;
        case shell::DateFormatPreference::dayMonthYear:
            break;
        }
        return d + QLatin1Char('/') + m + QLatin1Char('/') + y;
    }
    // Exactly ten characters with no terminator, since the length is passed on at the end; the
    // range check above guarantees that the year fits in four digits.
    char16_t out[10];
    const auto two = [](char16_t *at, int value) {
        at[0] = char16_t(u'0' + value / 10);
        at[1] = char16_t(u'0' + value % 10);
    };
    // Fills from the right, so 987 becomes "0987" with its leading zero.
    const auto four = [](char16_t *at, int value) {
        for (int i = 3; i >= 0; --i, value /= 10)
            at[i] = char16_t(u'0' + value % 10);
    };
    switch (order) {
    case shell::DateFormatPreference::yearMonthDay:
        four(out, year);
        two(out + 5, month);
        two(out + 8, day);
        // The year takes places 0 to 3, the month 5 and 6, the day 8 and 9, which leaves 4 and 7
        // for the slashes; writtenDateCell looks for them at the same places.
        out[4] = out[7] = u'/';
        break;
    case shell::DateFormatPreference::monthDayYear:
        two(out, month);
        two(out + 3, day);
        four(out + 6, year);
        out[2] = out[5] = u'/';
        break;
    case shell::DateFormatPreference::dayMonthYear:
        two(out, day);
        two(out + 3, month);
        four(out + 6, year);
        out[2] = out[5] = u'/';
        break;
    }
    // A QChar is one UTF-16 unit, so the buffer can be viewed as QChars; QString copies them
    // before the local array goes away.
    return QString(reinterpret_cast<const QChar *>(out), 10);
}

} // namespace shell
