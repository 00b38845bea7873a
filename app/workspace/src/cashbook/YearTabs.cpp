/*
 * Names the sheet tab a date belongs to and reads years back out of tab titles.
 */
#include "workspace/cashbook/YearTabs.h"

#include <QRegularExpression>

namespace workspace {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// With a start month of 4, February 2025 belongs to the year that began in 2024, giving the tab
// FY2024-25.
int financialYearStart(const QDate &date, int startMonth)
{
    return date.month() < startMonth ? date.year() - 1 : date.year();
}

QString yearTabName(const QDate &date, const shell::RegionConfig &config)
{
    const int startMonth = config.financialYearStartMonth;
    if (startMonth == 1)
        return QString::number(date.year());
    const int start = financialYearStart(date, startMonth);
    // Wraps at the century, so 2099 gives FY2099-00. Adding 100 keeps the result from going
    // negative.
    const int endTwoDigits = ((start + 1) % 100 + 100) % 100;
    return QStringLiteral("FY%1-%2").arg(start).arg(endTwoDigits, 2, 10, QLatin1Char('0'));
}

bool isYearTabName(const QString &title)
{
    // [0-9], not \d: other scripts' digits are no year. The whole title must match: "$" alone
    // would also accept a title ending in a line break.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}|FY[0-9]{4}-[0-9]{2}")));
    return pattern.match(title).hasMatch();
}

// Expects a name that isYearTabName accepts; FY2024-25 gives 2024.
int yearTabKey(const QString &name)
{
    if (name.startsWith(QLatin1String("FY")))
        return name.mid(2, 4).toInt();
    return name.toInt();
}

// Takes the first four digits in a row, even within a longer number: "Copy 12024" gives 1202. 0
// means no year was found.
int yearOfTabTitle(const QString &title)
{
    int run = 0;
    for (qsizetype i = 0; i < title.size(); ++i) {
        run = isAsciiDigit(title.at(i)) ? run + 1 : 0;
        if (run == 4)
            return title.mid(i - 3, 4).toInt();
    }
    return 0;
}

} // namespace workspace
