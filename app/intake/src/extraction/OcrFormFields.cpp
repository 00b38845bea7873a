#include "intake/extraction/OcrFormFields.h"

#include "intake/ocr/OcrGeometry.h"

namespace intake {

PageCandidates applyPageExtractionToForm(OcrFormFields &form, const QString &pageLabel,
                                         const MerchantDetectionSettings &settings,
                                         const QStringList &knownMerchants,
                                         const OcrPageResult &page,
                                         const shell::RegionConfig &regionConfig)
{
    const ExtractionFormFields before = form.read();
    ExtractionFormFields fields = before;
    PageCandidates picked = applyPageExtraction(fields, pageLabel, settings, knownMerchants, page,
                                                regionConfig.dateFormatPreference);
    if (fields.merchant != before.merchant || fields.date != before.date ||
        fields.total != before.total)
        form.write(fields);
    return picked;
}

std::optional<DocumentOcrResult> ocrResultFromCache(OcrFormFields &form, const OcrCacheEntry &entry,
                                                    const MerchantDetectionSettings &settings,
                                                    const QStringList &knownMerchants,
                                                    const ReceiptPageImages &pages,
                                                    const shell::RegionConfig &regionConfig)
{
    std::optional<QList<OcrPageResult>> rebuilt = cachedOcrPages(entry, pages);
    if (!rebuilt)
        return std::nullopt;
    QList<PageCandidates> extracted;
    const qsizetype n = rebuilt->size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString label = QStringLiteral("cached page %1/%2").arg(i + 1).arg(n);
        extracted.append(applyPageExtractionToForm(form, label, settings, knownMerchants,
                                                   (*rebuilt)[i], regionConfig));
    }
    DocumentOcrResult result = mergePageCandidates(extracted);
    for (const OcrPageResult &page : *rebuilt)
        result.pageResults.append(page);
    result.usedFallback = false;
    return result;
}

} // namespace intake
