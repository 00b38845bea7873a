/*
 * Converts OCR boxes between scaled, pixel and page-fraction coordinates, maps candidate kinds to
 * and from text, and folds the candidates of several pages into one document result. The functions
 * share no mutable state and return new values, leaving their inputs unchanged.
 */
#include "intake/ocr/OcrGeometry.h"

#include <algorithm>

namespace intake {

namespace {

const char *const kindPrefix = "OcrCandidateKind.";

// Divides, so it undoes an enlargement by the factor: with factor 2, a left edge of 100 becomes
// 50. The factor must not be zero.
OcrTextBox scaled(const OcrTextBox &box, double factor)
{
    return {box.text,
            {box.rect.left / factor, box.rect.top / factor, box.rect.width / factor,
             box.rect.height / factor}};
}

QList<OcrTextBox> scaled(const QList<OcrTextBox> &boxes, double factor)
{
    QList<OcrTextBox> out;
    out.reserve(boxes.size());
    for (const OcrTextBox &box : boxes)
        out.append(scaled(box, factor));
    return out;
}

} // namespace

QString ocrCandidateKindText(OcrCandidateKind kind)
{
    switch (kind) {
    case OcrCandidateKind::date:
        return QLatin1String(kindPrefix) + QLatin1String("date");
    case OcrCandidateKind::item:
        return QLatin1String(kindPrefix) + QLatin1String("item");
    case OcrCandidateKind::merchant:
        return QLatin1String(kindPrefix) + QLatin1String("merchant");
    case OcrCandidateKind::price:
        break;
    }
    return QLatin1String(kindPrefix) + QLatin1String("price");
}

std::optional<OcrCandidateKind> ocrCandidateKindFromText(const QString &text)
{
    // Comparing with the output of ocrCandidateKindText keeps both directions in step; the match
    // is exact, including prefix and case.
    for (OcrCandidateKind kind : {OcrCandidateKind::date, OcrCandidateKind::item,
                                  OcrCandidateKind::merchant, OcrCandidateKind::price})
        if (ocrCandidateKindText(kind) == text)
            return kind;
    return std::nullopt;
}

OcrPageResult scaleOcrPageResult(const OcrPageResult &result, double factor)
{
    if (factor == 1.0)
        return result;
    return {result.fullText, scaled(result.words, factor), scaled(result.lines, factor)};
}

OcrRect toPageFractions(const OcrRect &rect, int pageWidth, int pageHeight)
{
    const double w = pageWidth;
    const double h = pageHeight;
    OcrRect out;
    // A zero dimension skips its axis, which keeps OcrRect's default values instead of being
    // divided by zero. A left edge of 50 on a page 200 wide gives 0.25.
    if (pageWidth != 0) {
        out.left = rect.left / w;
        out.width = rect.width / w;
    }
    if (pageHeight != 0) {
        out.top = rect.top / h;
        out.height = rect.height / h;
    }
    return out;
}

OcrRect fromPageFractions(const OcrRect &fractions, int pageWidth, int pageHeight)
{
    return {fractions.left * pageWidth, fractions.top * pageHeight, fractions.width * pageWidth,
            fractions.height * pageHeight};
}

OcrRect unionOfBoxes(const QList<OcrRect> &rects)
{
    // The list must not be empty, since front() needs an element. Edges are compared rather than
    // sizes: left 10 width 20 and left 25 width 15 span 10 to 40, giving width 30.
    double left = rects.front().left;
    double top = rects.front().top;
    double right = rects.front().left + rects.front().width;
    double bottom = rects.front().top + rects.front().height;
    for (const OcrRect &r : rects) {
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.left + r.width);
        bottom = std::max(bottom, r.top + r.height);
    }
    return {left, top, right - left, bottom - top};
}

DocumentOcrResult mergePageCandidates(const QList<PageCandidates> &pages)
{
    DocumentOcrResult result;
    for (const PageCandidates &page : pages) {
        // Appended even when the page has no candidates, so the index here stays the page's index.
        result.candidatesPerPage.append(page.candidates);
        for (double price : page.priceValues)
            if (!result.priceCandidates.contains(price))
                result.priceCandidates.append(price);
        for (const QString &date : page.dateTexts)
            if (!result.dateCandidates.contains(date))
                result.dateCandidates.append(date);
        // A later page's pick replaces an earlier one; a page without a pick leaves the earlier
        // value standing.
        if (page.pickedMerchant)
            result.merchant = page.pickedMerchant;
        if (page.pickedDate)
            result.date = page.pickedDate;
        if (page.pickedTotal)
            result.total = page.pickedTotal;
    }
    std::stable_sort(result.priceCandidates.begin(), result.priceCandidates.end(),
                     std::greater<double>());
    return result;
}

} // namespace intake
