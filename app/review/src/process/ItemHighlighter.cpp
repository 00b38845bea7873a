/*
 * Finds the OCR line that best fits each receipt item and adds a highlight box for it on the right
 * page. Both entry points flatten the pages into one line index, take a padded copy of the current
 * boxes, and let highlightOneItem append to that copy. Scoring works on normalised text and
 * combines word overlap with substring containment. The copy is handed back through the access
 * callbacks only if a box was added and the view is still shown, so a run without hits leaves the
 * boxes alone.
 */
#include "review/process/ItemHighlighter.h"

#include <QRegularExpression>

#include <algorithm>

namespace review {

QString normaliseForMatch(const QString &text)
{
    static const QRegularExpression other(QStringLiteral("[^a-z0-9\\s]"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression spaces(QStringLiteral("\\s+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString s = text.toLower();
    // Other characters become spaces instead of vanishing, so words stay apart: "Milk-2%" turns
    // into "milk 2" once the spaces are collapsed and trimmed.
    s.replace(other, QStringLiteral(" "));
    s.replace(spaces, QStringLiteral(" "));
    return s.trimmed();
}

QSet<QString> matchTokens(const QString &normalised)
{
    QSet<QString> tokens;
    for (const QString &part : normalised.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        tokens.insert(part);
    return tokens;
}

double tokenOverlapScore(const QString &a, const QString &b)
{
    const QSet<QString> ta = matchTokens(a);
    const QSet<QString> tb = matchTokens(b);
    if (ta.isEmpty() || tb.isEmpty())
        return 0;
    int shared = 0;
    for (const QString &t : ta)
        if (tb.contains(t))
            ++shared;
    // Dividing by the smaller set means extra words on a long line cost nothing: "milk" against
    // "whole milk 2l" scores 1 / 1 = 1.0, while "red apple" against "red onion 1kg" scores 1 / 2 =
    // 0.5.
    return double(shared) / double(std::min(ta.size(), tb.size()));
}

double containmentScore(const QString &a, const QString &b)
{
    const QString &shorter = b.size() < a.size() ? b : a;
    const QString &longer = b.size() < a.size() ? a : b;
    // At least two distinct words are required, because a single short word turns up inside
    // unrelated lines too easily.
    if (shorter.isEmpty() || matchTokens(shorter).size() < 2 || !longer.contains(shorter))
        return 0;
    // The score starts above one half and grows with the share of the longer text covered. "red
    // apple" inside "red apples" gives 0.5 + 0.5 * 9 / 10 = 0.95, where word overlap alone finds
    // only "red" and gives 0.5.
    return 0.5 + 0.5 * (double(shorter.size()) / double(longer.size()));
}

std::optional<OcrLineIndex> allOcrLines(const QList<std::optional<intake::OcrPageResult>> &pages)
{
    if (pages.isEmpty())
        return std::nullopt;
    OcrLineIndex index;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        // Pages without a result are skipped but still counted, so pageOf holds the real page
        // position. The two lists grow together and must stay equal in length, since one index is
        // used for both.
        if (!pages.at(page))
            continue;
        for (const intake::OcrTextBox &line : pages.at(page)->lines) {
            index.lines.append(line);
            index.pageOf.append(int(page));
        }
    }
    if (index.lines.isEmpty())
        return std::nullopt;
    return index;
}

LineMatch bestLineMatch(const QList<intake::OcrTextBox> &lines, const QString &text)
{
    const QString q = normaliseForMatch(text);
    LineMatch best;
    if (q.isEmpty())
        return best;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString r = normaliseForMatch(lines.at(i).text);
        if (r.isEmpty())
            continue;
        const double score =
            r == q ? 1.0 : std::max(containmentScore(q, r), tokenOverlapScore(q, r));
        // The strict comparison keeps the earliest of several equally good lines.
        if (score > best.score) {
            best.line = i;
            best.score = score;
        }
    }
    return best;
}

void ItemHighlighter::log(const QString &line) const
{
    if (m_access.log)
        m_access.log(QStringLiteral("Item highlight: ") + line);
}

QList<QList<intake::OcrCandidate>> ItemHighlighter::workingCopy(qsizetype pageCount) const
{
    // Callers edit this copy, so the displayed boxes do not change until it is handed back.
    // Padding gives every page a list, even one without boxes.
    QList<QList<intake::OcrCandidate>> working = m_access.highlightBoxes();
    while (working.size() < pageCount)
        working.append(QList<intake::OcrCandidate>{});
    return working;
}

bool ItemHighlighter::highlightOneItem(const QString &label, const QString &description,
                                       const OcrLineIndex &index, const QString &searchText,
                                       QList<QList<intake::OcrCandidate>> &working) const
{
    const LineMatch match = bestLineMatch(index.lines, searchText);
    const QString score = QString::number(match.score, 'f', 2);
    // The line is checked as well as the score because it is dereferenced just below.
    if (match.score >= kItemMatchThreshold && match.line) {
        const intake::OcrTextBox &line = index.lines.at(*match.line);
        const int page = index.pageOf.at(*match.line);
        log(QStringLiteral("%1 — matched page %2 line \"%3\" (score %4)")
                .arg(description, QString::number(page + 1), line.text, score));
        // Guards the page access below for any list shorter than the matched page. A failed match
        // never gets here and leaves the list unchanged.
        while (working.size() <= page)
            working.append(QList<intake::OcrCandidate>{});
        intake::OcrCandidate box;
        box.box = line;
        box.kind = intake::OcrCandidateKind::item;
        box.text = label;
        working[page].append(box);
        return true;
    }
    const QString against =
        match.line ? index.lines.at(*match.line).text : QStringLiteral("<nothing>");
    log(QStringLiteral("%1 — best match scored %2 (need 0.50) against \"%3\" — not highlighted")
            .arg(description, score, against));
    return false;
}

void ItemHighlighter::matchItems(const QList<ItemSuggestion> &suggestions) const
{
    if (suggestions.isEmpty())
        return;
    const QList<std::optional<intake::OcrPageResult>> pages = m_access.pageOcrResults();
    const std::optional<OcrLineIndex> index = allOcrLines(pages);
    if (!index) {
        log(QStringLiteral("%1 item(s) found, but no raw OCR lines are available yet to match "
                           "against — skipping")
                .arg(suggestions.size()));
        return;
    }
    QList<QList<intake::OcrCandidate>> working = workingCopy(pages.size());
    bool added = false;
    for (const ItemSuggestion &s : suggestions) {
        if (s.sourceText.trimmed().isEmpty()) {
            log(QStringLiteral("\"%1\" — no source text quoted, nothing to match against the "
                               "image")
                    .arg(s.label));
            continue;
        }
        const QString description = QStringLiteral("\"%1\" <- \"%2\"").arg(s.label, s.sourceText);
        // The call stands left of the || on purpose: the other way round, the first hit would
        // short-circuit the rest and later items would never be matched.
        added = highlightOneItem(s.label, description, *index, s.sourceText, working) || added;
    }
    if (added && m_access.isShown())
        m_access.setHighlightBoxes(std::move(working));
}

void ItemHighlighter::matchExistingItems(const QStringList &labels) const
{
    if (labels.isEmpty())
        return;
    const QList<std::optional<intake::OcrPageResult>> pages = m_access.pageOcrResults();
    const std::optional<OcrLineIndex> index = allOcrLines(pages);
    if (!index)
        return;
    // Labels that already have a box are left out, ignoring case, so repeated calls do not stack
    // boxes on the same item.
    QSet<QString> shown;
    for (const QList<intake::OcrCandidate> &page : m_access.highlightBoxes())
        for (const intake::OcrCandidate &box : page)
            shown.insert(box.text.toLower());
    QList<QList<intake::OcrCandidate>> working = workingCopy(pages.size());
    bool added = false;
    for (const QString &label : labels) {
        if (label.trimmed().isEmpty() || shown.contains(label.toLower()))
            continue;
        const QString description = QStringLiteral("\"%1\"").arg(label);
        // No quoted source text exists here, so the label itself is searched for.
        added = highlightOneItem(label, description, *index, label, working) || added;
    }
    if (added && m_access.isShown())
        m_access.setHighlightBoxes(std::move(working));
}

} // namespace review
