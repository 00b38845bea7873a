// The Receipt Assistant's JSON cells and rows over arbitrary text: every line is one cell, read
// as phrase rules and as suggestion rejections; a tab-separated line is a merchant row. Whatever
// reads comes back the same after writing; nothing crashes.
#include "FuzzText.h"

#include <intake/assistant/ReceiptAssistantCells.h>
#include <intake/assistant/ReceiptAssistantText.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace intake;
    const QString text = fuzz::textOf(data, size);
    for (const QString &line : fuzz::linesOf(text)) {
        const QList<FieldPhraseRule> rules = parseFieldPhraseRules(line);
        if (parseFieldPhraseRules(encodeFieldPhraseRules(rules)) != rules)
            std::abort();
        const QList<SuggestionRejection> rejections = parseSuggestionRejections(line);
        if (parseSuggestionRejections(encodeSuggestionRejections(rejections)) != rejections)
            std::abort();
        const workspace::CellRow row = workspace::textRow(fuzz::cellsOf(line));
        (void)parseItemCategoryRow(row);
        const MerchantDefaults record = parseMerchantRow(row, QStringLiteral("Merchant"));
        (void)merchantRow(record);
        (void)phraseMatchesText(text, line);
    }
    (void)itemPhraseCandidates(text, {QStringLiteral("merchant")});
    return 0;
}
