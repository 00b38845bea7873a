/*
 * Defines the built-in merchant detection settings and their layout on a sheet tab: stop words
 * down column A, label and value pairs in columns C and D. The row builders turn settings into
 * cells for those places, and settingsFromRows turns the rows of readRange back into settings.
 * Ranges, header and column indexes describe one layout, so they must change together.
 */
#include "intake/assistant/MerchantDetectionSettings.h"

namespace intake {

const MerchantDetectionSettings &defaultMerchantDetectionSettings()
{
    // Built on the first call and shared by reference afterwards. The words are upper case, as
    // settingsFromRows makes those it reads.
    static const MerchantDetectionSettings settings{
        {QStringLiteral("TOTAL"),    QStringLiteral("SUBTOTAL"), QStringLiteral("TAX"),
         QStringLiteral("GST"),      QStringLiteral("AMOUNT"),   QStringLiteral("DATE"),
         QStringLiteral("PAYMENT"),  QStringLiteral("ORDER"),    QStringLiteral("GRAND"),
         QStringLiteral("PAID"),     QStringLiteral("BALANCE"),  QStringLiteral("DUE"),
         QStringLiteral("QTY"),      QStringLiteral("ITEM"),     QStringLiteral("PRICE"),
         QStringLiteral("POSTAGE"),  QStringLiteral("DELIVERY"), QStringLiteral("CHANGE"),
         QStringLiteral("CASH"),     QStringLiteral("CARD"),     QStringLiteral("EFTPOS"),
         QStringLiteral("TERMINAL"), QStringLiteral("APPROVED")},
        false,
        2};
    return settings;
}

namespace merchantDetectionTab {

QString tabName()
{
    return QStringLiteral("MerchantDetectionSettings");
}

SheetRow headerRow()
{
    return {QStringLiteral("Stopword"), QString(), QStringLiteral("Setting"),
            QStringLiteral("Value")};
}

QString stopWordsRange()
{
    return QStringLiteral("A2:A51");
}

QString settingsRange()
{
    return QStringLiteral("C2:D3");
}

QString readRange()
{
    return QStringLiteral("A2:D51");
}

QString requireWholeMatchLabel()
{
    return QStringLiteral("Require whole merchant name match");
}

QString minimumWordLengthLabel()
{
    return QStringLiteral("Minimum word length");
}

QList<SheetRow> stopWordRows(const MerchantDetectionSettings &settings)
{
    QList<SheetRow> rows;
    rows.reserve(maxStopWords);
    // The list is padded to a fixed height with empty texts, so a shorter list also overwrites the
    // words a longer one left below it. Words past maxStopWords are not written.
    for (int i = 0; i < maxStopWords; ++i)
        rows.append(SheetRow{settings.stopWords.value(i)});
    return rows;
}

QList<SheetRow> settingRows(const MerchantDetectionSettings &settings)
{
    return {
        {requireWholeMatchLabel(),
         settings.requireWholeMatch ? QStringLiteral("true") : QStringLiteral("false")},
        {minimumWordLengthLabel(), QString::number(settings.minimumWordLength)},
    };
}

MerchantDetectionSettings settingsFromRows(const QList<SheetRow> &rows)
{
    // Missing settings, or a length that is not an integer such as "3.5", keep these values. The
    // word list starts empty rather than with the defaults, so clearing column A means no stop
    // words.
    MerchantDetectionSettings settings{{}, false, 2};
    for (const SheetRow &row : rows) {
        const QString word = row.value(0).trimmed();
        if (!word.isEmpty())
            settings.stopWords.append(word.toUpper());
        const QString label = row.value(2).trimmed();
        const QString value = row.value(3).trimmed();
        // Settings are found by label and not by row, so the two may swap places on the sheet.
        if (label == requireWholeMatchLabel()) {
            settings.requireWholeMatch = value.toLower() == QLatin1String("true");
        } else if (label == minimumWordLengthLabel()) {
            bool ok = false;
            const int length = value.toInt(&ok);
            if (ok)
                settings.minimumWordLength = length;
        }
    }
    return settings;
}

} // namespace merchantDetectionTab

} // namespace intake
