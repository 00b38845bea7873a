#pragma once

// Reading the local OCR program's tab-separated word list.

#include "intake/ocr/OcrRecords.h"

#include <QString>

#include <optional>

namespace intake {

struct OcrTsvWord
{
    int block = 0;
    int paragraph = 0;
    int line = 0;
    int word = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString text; // trimmed
};

// A word-level row (level "5", 12 fields or more, a non-blank text), else none. Numbers that do
// not read become 0.
std::optional<OcrTsvWord> parseOcrTsvRow(const QString &line);

// One line box: the texts joined by one space, the rectangle the union of the words'.
OcrTextBox lineFromWords(const QList<OcrTsvWord> &rows);

struct OcrTsvBoxes
{
    QList<OcrTextBox> words;
    QList<OcrTextBox> lines;
};

// The whole file: the header line is skipped; words in file order; one line per
// block.paragraph.line key in the order of its first word, its words sorted by word number.
OcrTsvBoxes parseOcrTsv(const QString &tsv);

} // namespace intake
