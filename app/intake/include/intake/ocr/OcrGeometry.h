#pragma once

#include "intake/ocr/OcrRecords.h"

namespace intake {

// Divides every box coordinate by factor, bringing the boxes of a shrunk image back to the
// pixels of the original. A factor of exactly 1.0 hands back the given result itself.
OcrPageResult scaleOcrPageResult(const OcrPageResult &result, double factor);

// Page fractions are what the OCR cache stores; a zero page side gives zero fractions.
OcrRect toPageFractions(const OcrRect &rect, int pageWidth, int pageHeight);
OcrRect fromPageFractions(const OcrRect &fractions, int pageWidth, int pageHeight);

// The smallest rectangle holding them all; rects must not be empty.
OcrRect unionOfBoxes(const QList<OcrRect> &rects);

// Folds page extractions, in page order, into one document result: candidates per page, the
// distinct prices (largest first), the distinct date texts (first seen first), and for each
// picked field the last page that picked one. pageResults and usedFallback are left to the
// caller, which knows which engine read each page.
DocumentOcrResult mergePageCandidates(const QList<PageCandidates> &pages);

} // namespace intake
