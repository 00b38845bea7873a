#pragma once

// The receipt-date helpers of field extraction, over the shared date reader.

#include "shell/ReceiptDateText.h"

#include <QDate>
#include <QString>

#include <optional>

namespace intake {

using shell::formatDateCellText;
using shell::parseReceiptDateText;
using shell::validCalendarDate;

inline std::optional<QDate> parseReceiptDate(const QString &text, shell::DateFormatPreference order)
{
    return parseReceiptDateText(text, order, false);
}

// The date in the region's cell form ("12/03/2024" day first), or the text unchanged when it
// holds no date.
QString formatExtractedDate(const QString &text, shell::DateFormatPreference order);

// Keeps only the digits 0-9 and ".": "$1,234.56" gives "1234.56", "-12.00" gives "12.00".
QString stripNonNumeric(const QString &text);

// stripNonNumeric read as a number; 0 when that does not read.
double amountOfText(const QString &text);

} // namespace intake
