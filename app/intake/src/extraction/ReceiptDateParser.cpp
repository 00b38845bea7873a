#include "intake/extraction/ReceiptDateParser.h"

#include <QRegularExpression>

namespace intake {

QString formatExtractedDate(const QString &text, shell::DateFormatPreference order)
{
    if (const auto date = parseReceiptDate(text, order))
        return formatDateCellText(*date, order);
    return text;
}

QString stripNonNumeric(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            out.append(c);
    return out;
}

double amountOfText(const QString &text)
{
    bool ok = false;
    const double value = stripNonNumeric(text).toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace intake
