#pragma once

// Reads the dates printed on receipts, typed into the form and stored in the cashbook, and
// writes the cashbook's date cells.

#include "shell/Enums.h"

#include <QDate>
#include <QString>

#include <optional>

namespace shell {

// Strict mode (the form and the cashbook): a numeric or year-first date must be the whole
// text. Free mode (receipt lines): it may follow a label such as "Date:".
std::optional<QDate> parseReceiptDateText(const QString &text, DateFormatPreference order,
                                          bool strict);

// None unless 1 <= month <= 12, 1 <= day <= 31, 1900 <= year <= 2100 and the date exists
// (31/02 is none, never rolled over into March).
std::optional<QDate> validCalendarDate(int year, int month, int day);

// The date-cell form: day, month and year joined by "/" in the region's order, day and month
// with two digits, the year with four.
QString formatDateCellText(const QDate &date, DateFormatPreference order);

} // namespace shell
