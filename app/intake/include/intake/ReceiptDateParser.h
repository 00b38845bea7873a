#pragma once

// Reads the dates printed on receipts, typed into the form and stored in the cashbook.

#include "shell/Enums.h"

#include <QDate>
#include <QString>

#include <optional>

namespace intake {

// Strict mode (the form and the cashbook): a numeric or year-first date must be the whole
// text. Free mode (receipt lines): it may follow a label such as "Date:".
std::optional<QDate> parseReceiptDateText(const QString &text, shell::DateFormatPreference order,
                                          bool strict);

inline std::optional<QDate> parseReceiptDate(const QString &text, shell::DateFormatPreference order)
{
    return parseReceiptDateText(text, order, false);
}

// None unless 1 <= month <= 12, 1 <= day <= 31, 1900 <= year <= 2100 and the date exists
// (31/02 is none, never rolled over into March).
std::optional<QDate> validCalendarDate(int year, int month, int day);

// The date in the region's cell form ("12/03/2024" day first), or the text unchanged when it
// holds no date.
QString formatExtractedDate(const QString &text, shell::DateFormatPreference order);

// The date-cell form: day, month and year joined by "/" in the region's order, day and month
// with two digits, the year with four.
QString formatDateCellText(const QDate &date, shell::DateFormatPreference order);

// Keeps only the digits 0-9 and ".": "$1,234.56" gives "1234.56", "-12.00" gives "12.00".
QString stripNonNumeric(const QString &text);

// stripNonNumeric read as a number; 0 when that does not read.
double amountOfText(const QString &text);

} // namespace intake
