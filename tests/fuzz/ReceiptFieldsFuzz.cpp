// Field extraction over arbitrary recognised text: one line box per input line, stacked down
// the page, read in each date order. Proposals are found or not; nothing crashes.
#include "FuzzText.h"

#include <intake/extraction/ReceiptFieldExtraction.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace intake;
    const QString text = fuzz::textOf(data, size);
    OcrPageResult page;
    page.fullText = text;
    double top = 0;
    for (const QString &line : fuzz::linesOf(text)) {
        if (line.trimmed().isEmpty())
            continue;
        const OcrTextBox box{line, OcrRect{10, top, 12.0 * double(line.size()), 20}};
        page.lines.append(box);
        double left = 10;
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            page.words.append(OcrTextBox{word, OcrRect{left, top, 12.0 * double(word.size()), 20}});
            left += 12.0 * double(word.size() + 1);
        }
        top += 24;
    }
    static const QStringList merchants = {QStringLiteral("Harbour Hardware"),
                                          QStringLiteral("Corner Grocer"), QStringLiteral("Fuel Stop")};
    for (const shell::DateFormatPreference order :
         {shell::DateFormatPreference::dayMonthYear, shell::DateFormatPreference::monthDayYear,
          shell::DateFormatPreference::yearMonthDay})
        (void)extractReceiptFields(merchants, page, order);
    return 0;
}
