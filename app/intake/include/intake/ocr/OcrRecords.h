#pragma once

// The values that carry recognised text from the OCR engines to field extraction, the OCR cache
// and the page viewer. Coordinates are pixels of the recognised page image, origin top-left.
// The records are plain values; their lists are implicitly shared, so copies are cheap and a
// result handed on unchanged keeps pointing at the same data.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace intake {

struct OcrRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const OcrRect &, const OcrRect &) = default;
};

// One word or one line; text may be empty when an engine gave none.
struct OcrTextBox
{
    QString text;
    OcrRect rect;

    friend bool operator==(const OcrTextBox &, const OcrTextBox &) = default;
};

struct OcrPageResult
{
    QString fullText;        // lines separated by line feeds
    QList<OcrTextBox> words; // reading order, as the engine gives them
    QList<OcrTextBox> lines; // one per text line

    bool isEmpty() const { return fullText.isEmpty() && words.isEmpty() && lines.isEmpty(); }
    friend bool operator==(const OcrPageResult &, const OcrPageResult &) = default;
};

enum class OcrCandidateKind { date, item, merchant, price };

// "OcrCandidateKind.date" and so on: the stored text form.
QString ocrCandidateKindText(OcrCandidateKind kind);
std::optional<OcrCandidateKind> ocrCandidateKindFromText(const QString &text);

// A tappable box on the page: text is what a tap puts into the form field.
struct OcrCandidate
{
    OcrTextBox box;
    OcrCandidateKind kind = OcrCandidateKind::price;
    QString text;

    friend bool operator==(const OcrCandidate &, const OcrCandidate &) = default;
};

// What the extraction of one page hands back.
struct PageCandidates
{
    QList<OcrCandidate> candidates; // merchants, then dates, then prices
    QList<double> priceValues;      // distinct, each > 0
    QStringList dateTexts;          // distinct
    std::optional<QString> pickedMerchant;
    std::optional<QString> pickedDate;
    std::optional<QString> pickedTotal;
};

// The OCR of one receipt document.
struct DocumentOcrResult
{
    // One list per processed page in page order; shorter than the page count when the run
    // stopped early, which is how callers tell a complete result.
    QList<QList<OcrCandidate>> candidatesPerPage;
    QList<double> priceCandidates; // distinct, largest first
    QStringList dateCandidates;    // distinct, in the order first seen
    std::optional<QString> merchant;
    std::optional<QString> date;
    std::optional<QString> total;
    // One per processed page; none for a page the user continued without or a run skipped.
    QList<std::optional<OcrPageResult>> pageResults;
    bool usedFallback = false; // a page was read by the local program: a weak cache entry
};

inline DocumentOcrResult emptyDocumentOcrResult()
{
    return {};
}

} // namespace intake
