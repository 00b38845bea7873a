#pragma once

// Item highlighting: for each item of a receipt, the recognised line of the pages it came from,
// marked with a box of kind item. Fed by the items typed into the form (their labels are the
// search texts) and by the AI's item suggestions (the text each quoted is searched for).

#include <intake/assistant/ItemSuggestion.h>
#include <intake/ocr/OcrRecords.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace review {

// Lower case; everything but a–z, 0–9 and white space becomes a space (accented letters too);
// runs of white space become one space; trimmed.
QString normaliseForMatch(const QString &text);
// The distinct words of a normalised text.
QSet<QString> matchTokens(const QString &normalised);
// Shared words over the smaller word set; 0 when either is empty.
double tokenOverlapScore(const QString &a, const QString &b);
// 0.5 + 0.5 × (shorter / longer length) when the shorter text (the first on equal lengths) has
// at least two distinct words and lies inside the longer one; otherwise 0.
double containmentScore(const QString &a, const QString &b);

// Every line of every page in page order, with each line's page.
struct OcrLineIndex
{
    QList<intake::OcrTextBox> lines;
    QList<int> pageOf; // parallel to lines
};
// None when there are no page results or no lines in any of them.
std::optional<OcrLineIndex> allOcrLines(const QList<std::optional<intake::OcrPageResult>> &pages);

struct LineMatch
{
    std::optional<qsizetype> line; // index into the lines
    double score = 0;
};
// The best-scoring line (1 for an equal text; else the larger of containment and word overlap);
// the earliest of equal scores; none for an empty search text.
LineMatch bestLineMatch(const QList<intake::OcrTextBox> &lines, const QString &text);

// An item the AI suggested: its generic label and the receipt text it quoted (may be empty).
using ItemSuggestion = intake::ItemSuggestion;

inline constexpr double kItemMatchThreshold = 0.5;

// Works on the screen's state through these callbacks, so it keeps nothing between calls.
class ItemHighlighter
{
public:
    struct Access
    {
        std::function<QList<std::optional<intake::OcrPageResult>>()> pageOcrResults;
        std::function<QList<QList<intake::OcrCandidate>>()> highlightBoxes;
        // Called with the new boxes only when something was added and the screen is shown.
        std::function<void(QList<QList<intake::OcrCandidate>>)> setHighlightBoxes;
        std::function<bool()> isShown;
        std::function<void(const QString &)> log;
    };
    explicit ItemHighlighter(Access access) : m_access(std::move(access)) {}

    void matchItems(const QList<ItemSuggestion> &suggestions) const;
    void matchExistingItems(const QStringList &labels) const;

private:
    bool highlightOneItem(const QString &label, const QString &description,
                          const OcrLineIndex &index, const QString &searchText,
                          QList<QList<intake::OcrCandidate>> &working) const;
    QList<QList<intake::OcrCandidate>> workingCopy(qsizetype pageCount) const;
    void log(const QString &line) const;

    Access m_access;
};

} // namespace review
