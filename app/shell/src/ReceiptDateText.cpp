#include "shell/ReceiptDateText.h"

#include <QRegularExpression>

namespace shell {

namespace {

// Digits are spelled [0-9]: Qt's \d would also accept other scripts' digits.
const QRegularExpression &dayMonthNamePattern()
{
    static const QRegularExpression re(
        QStringLiteral("([0-9]{1,2})(?:st|nd|rd|th)?[\\s/\\-]+([a-zA-Z]+)[\\s/\\-]+([0-9]{2,4})"));
    return re;
}

const QRegularExpression &monthNameDayPattern()
{
    static const QRegularExpression re(
        QStringLiteral("([a-zA-Z]+)[\\s/\\-]+([0-9]{1,2})(?:st|nd|rd|th)?[\\s/\\-,]+([0-9]{2,4})"));
    return re;
}

const QRegularExpression &isoDatePattern()
{
    static const QRegularExpression re(
        QStringLiteral("([0-9]{4})[/\\-.]([0-9]{1,2})[/\\-.]([0-9]{1,2})"));
    return re;
}

const QRegularExpression &numericDatePattern()
{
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
    return 0;
}

int expandTwoDigitYear(const QString &digits)
{
    const int year = digits.toInt();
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

} // namespace

std::optional<QDate> validCalendarDate(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1900 || year > 2100)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> parseReceiptDateText(const QString &input, shell::DateFormatPreference order,
                                          bool strict)
{
    QString text = input.trimmed();
    text.remove(QLatin1Char(','));
    // Every form needs a digit; most receipt words have none.
    if (text.isEmpty() || !hasDigit(text))
        return std::nullopt;

    if (const auto m = dayMonthNamePattern().match(text); m.hasMatch()) {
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
        if (!isEmbedded(text, m) && (!strict || spansWholeText(text, m)))
            return validCalendarDate(m.captured(1).toInt(), m.captured(2).toInt(),
                                     m.captured(3).toInt());
    }
    if (const auto m = numericDatePattern().match(text); m.hasMatch()) {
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
    const QString d = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    const QString m = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    const QString y = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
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

} // namespace shell
