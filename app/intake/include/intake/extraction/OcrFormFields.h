#pragma once

// How OCR results reach the receipt form: the form's three fields behind a small interface, one
// page's extraction against it, and a cached entry rebuilt into a document result.

#include "intake/assistant/MerchantDetectionSettings.h"
#include "intake/ocr/OcrCacheEntry.h"
#include "intake/ocr/OcrRecords.h"
#include "intake/extraction/ReceiptFieldExtraction.h"
#include "intake/photos/ReceiptPageImage.h"

#include <shell/RegionConfig.h>

#include <QString>
#include <QStringList>

#include <optional>

namespace intake {

// The receipt form's merchant, date and total as the OCR sees them. The page loop reads them
// right before each page's extraction and writes them right after, so the form fills as pages
// arrive and text the user typed in between is seen (and kept) by the next page. The run holds
// it by shared pointer and may outlive the screen: an implementation over a screen's controls
// must hold them weakly (QPointer) and read nothing, write nothing, once they are gone.
class OcrFormFields
{
public:
    virtual ~OcrFormFields() = default;
    virtual ExtractionFormFields read() const = 0;
    virtual void write(const ExtractionFormFields &fields) = 0;
};

// Plain values, for runs without a form (the pre-scan) and for tests.
class PlainOcrFormFields : public OcrFormFields
{
public:
    ExtractionFormFields fields;

    ExtractionFormFields read() const override { return fields; }
    void write(const ExtractionFormFields &values) override { fields = values; }
};

// One page's extraction against the form: the fields are read, the empty ones filled, and
// written back only when the extraction changed one.
PageCandidates applyPageExtractionToForm(OcrFormFields &form, const QString &pageLabel,
                                         const MerchantDetectionSettings &settings,
                                         const QStringList &knownMerchants,
                                         const OcrPageResult &page,
                                         const shell::RegionConfig &regionConfig);

// A cached entry rebuilt into a document result: each page is extracted again ("cached page
// j/n"), filling the empty form fields as a fresh run would; usedFallback is false. None when
// the entry does not fit the pages (cachedOcrPages).
std::optional<DocumentOcrResult> ocrResultFromCache(OcrFormFields &form, const OcrCacheEntry &entry,
                                                    const MerchantDetectionSettings &settings,
                                                    const QStringList &knownMerchants,
                                                    const ReceiptPageImages &pages,
                                                    const shell::RegionConfig &regionConfig);

} // namespace intake
