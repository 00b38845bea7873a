// The AI item suggestion's answer over arbitrary text: read with and without items already
// listed. Labels come back trimmed, unique ignoring case and never listed; nothing crashes.
#include "FuzzText.h"

#include <intake/assistant/ItemSuggestion.h>

#include <QSet>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace intake;
    const QString text = fuzz::textOf(data, size);
    const QStringList listed{QStringLiteral("Paint"), QStringLiteral("dog food")};
    for (const QStringList &items : {QStringList(), listed}) {
        const ItemSuggestionReading reading = readItemSuggestionAnswer(text, items);
        QSet<QString> seen;
        for (const ItemSuggestion &s : reading.suggestions) {
            const QString key = s.label.toLower();
            if (s.label.isEmpty() || s.label != s.label.trimmed() || seen.contains(key))
                std::abort();
            for (const QString &item : items)
                if (item.toLower() == key)
                    std::abort();
            seen.insert(key);
        }
    }
    (void)itemSuggestionPrompt(text, listed, listed);
    return 0;
}
