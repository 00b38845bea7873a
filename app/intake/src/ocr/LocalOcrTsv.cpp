/*
 * Turns Tesseract's TSV output into word boxes and line boxes. parseOcrTsv() passes each row after
 * the header to parseOcrTsvRow(), records accepted words in file order, and groups them by block,
 * paragraph and line number. lineFromWords() then joins each group into one text with one
 * enclosing box.
 */
#include "intake/ocr/LocalOcrTsv.h"

#include "intake/ocr/OcrGeometry.h"

#include <QHash>

#include <algorithm>

namespace intake {

std::optional<OcrTsvWord> parseOcrTsvRow(const QString &line)
{
    const QStringView view(line);
    const auto fields = view.split(QLatin1Char('\t'));
    // Level 5 marks a word row; rows for pages, blocks, paragraphs and lines carry other levels
    // and are dropped, as are short rows such as the empty one after the last newline.
    if (fields.size() < 12 || fields.at(0) != QLatin1String("5"))
        return std::nullopt;
    const QString text = fields.at(11).trimmed().toString();
    if (text.isEmpty())
        return std::nullopt;
    // A field that is not a whole number counts as 0 and does not discard the word.
    const auto number = [&](int i) {
        bool ok = false;
        const int value = fields.at(i).toInt(&ok);
        return ok ? value : 0;
    };
    return OcrTsvWord{number(2), number(3), number(4), number(5), number(6),
                      number(7), number(8), number(9), text};
}

OcrTextBox lineFromWords(const QList<OcrTsvWord> &rows)
{
    QStringList texts;
    QList<OcrRect> rects;
    texts.reserve(rows.size());
    rects.reserve(rows.size());
    for (const OcrTsvWord &row : rows) {
        texts.append(row.text);
        rects.append({double(row.left), double(row.top), double(row.width), double(row.height)});
    }
    return {texts.join(QLatin1Char(' ')), unionOfBoxes(rects)};
}

OcrTsvBoxes parseOcrTsv(const QString &tsv)
{
    OcrTsvBoxes out;
    QList<QList<OcrTsvWord>> groups;
    // Maps a key such as "1.2.3" to an index in groups. The hash has no useful order of its own,
    // so the list keeps the lines in the order of their first word.
    QHash<QString, qsizetype> groupOfKey;
    const QStringList rows = tsv.split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QString row = rows.at(i);
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        const auto word = parseOcrTsvRow(row);
        if (!word)
            continue;
        out.words.append(
            {word->text,
             {double(word->left), double(word->top), double(word->width), double(word->height)}});
        const QString key =
            QStringLiteral("%1.%2.%3").arg(word->block).arg(word->paragraph).arg(word->line);
        auto it = groupOfKey.find(key);
        if (it == groupOfKey.end()) {
            // The size is taken before the append below, so it is the index of the group about to
            // be added.
            it = groupOfKey.insert(key, groups.size());
            groups.append(QList<OcrTsvWord>());
        }
        groups[*it].append(*word);
    }
    for (QList<OcrTsvWord> &group : groups) {
        // A stable sort keeps file order for equal word numbers, including those that fell back to
        // 0.
        std::stable_sort(group.begin(), group.end(),
                         [](const OcrTsvWord &a, const OcrTsvWord &b) { return a.word < b.word; });
        out.lines.append(lineFromWords(group));
    }
    return out;
}

} // namespace intake
