// The local OCR program's TSV word list: it is another program's output, read as it stands.
// Every word and line box holds text, and a line holds the words that make it.
#include "FuzzText.h"

#include <intake/ocr/LocalOcrTsv.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const intake::OcrTsvBoxes boxes = intake::parseOcrTsv(fuzz::textOf(data, size));
    for (const auto &list : {boxes.words, boxes.lines})
        for (const intake::OcrTextBox &box : list)
            if (box.text.trimmed().isEmpty())
                std::abort();
    if (boxes.lines.size() > boxes.words.size())
        std::abort();
    return 0;
}
