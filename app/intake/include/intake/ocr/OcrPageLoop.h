#pragma once

// Reading a receipt's pages: each page by the cloud engine with the local program as fallback,
// under a page budget with a Retry / Continue prompt on the review screen, each page's text
// handed to the extraction as it arrives; loadOcrForReceipt puts the OCR cache in front.

#include "intake/ocr/CloudOcrEngine.h"
#include "intake/ocr/LocalOcrProgramEngine.h"
#include "intake/assistant/MerchantDetectionSettings.h"
#include "intake/ocr/OcrCacheService.h"
#include "intake/extraction/OcrFormFields.h"
#include "intake/ocr/OcrRecords.h"
#include "intake/photos/ReceiptPageImage.h"

#include <shell/RegionConfig.h>
#include <shell/auth/CloudFunctionClient.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace shell {
class AppDialog;
}

namespace intake {

struct OcrTimings
{
    // One page, cloud call and fallback together; past it the user is asked (or, unattended,
    // the page is skipped).
    std::chrono::milliseconds pageBound{45'000};
    // The cloud call alone: well inside the page budget, so a hanging connection still leaves
    // time for the local program. Also the transport's per-request time-out of the app's call
    // (cloudOcrFunctionCall), so the request really ends.
    std::chrono::milliseconds cloudRequestBound{20'000};
};

// What a run makes its engines from, and where it logs.
struct OcrEngineSetup
{
    CloudFunctionCall cloudCall;
    LocalOcrProgramLocation localProgram = defaultLocalOcrProgramLocation();
    LocalOcrTimings localTimings;
    OcrTimings timings;
    // The diagnostics log by default.
    std::function<void(const QString &)> log;

    void append(const QString &line) const;
};

// The app's cloud call for OCR: the cloud function client with the request bounded by
// `bound` in the transport itself.
CloudFunctionCall cloudOcrFunctionCall(std::shared_ptr<shell::auth::CloudFunctionClient> client,
                                       std::chrono::milliseconds bound);

// The two engines of one attempt at one page. Shared: work abandoned after a time-out keeps
// its pair alive until it ends, and its late result is dropped.
class OcrEnginePair : public std::enable_shared_from_this<OcrEnginePair>
{
public:
    static std::shared_ptr<OcrEnginePair> create(const OcrEngineSetup &setup);

    // The cloud engine (bounded by cloudRequestBound); on any failure of it one log line
    // "OCR: primary engine failed (<e>) — falling back silently", usedFallback, and the local
    // program on the prepared image with its boxes scaled back. Fallback errors are thrown.
    QCoro::Task<OcrPageResult> recognise(QByteArray pageBytes);
    // Releases both engines (nothing to do today; always awaited).
    QCoro::Task<void> dispose();

    bool usedFallback() const { return m_usedFallback; }
    // The page gave up on this attempt: a cloud call still running ends without starting the
    // local program, and nothing more is logged.
    void abandon() { m_abandoned = true; }
    bool isAbandoned() const { return m_abandoned; }
    CloudOcrEngine &cloudEngine() { return m_cloud; }
    LocalOcrProgramEngine &localEngine() { return m_local; }

private:
    OcrEnginePair(const OcrEngineSetup &setup);
    static QCoro::Task<OcrPageResult> run(std::shared_ptr<OcrEnginePair> self, QByteArray bytes);

    CloudOcrEngine m_cloud;
    LocalOcrProgramEngine m_local;
    std::chrono::milliseconds m_cloudBound;
    std::function<void(const QString &)> m_log;
    bool m_usedFallback = false;
    bool m_abandoned = false;
};

// One page's outcome: none when the page is left unread.
struct OcrPageOutcome
{
    std::optional<OcrPageResult> result;
    bool usedFallback = false;
};

// One page under the page budget. On a time-out (the budget or the local program's own):
// unattended, the page is skipped; on the review screen the user is asked (Retry starts a new
// attempt with a new pair); with the screen gone, the page is skipped. Other errors are thrown.
// `screen` may be null (no screen: as gone unless unattended).
QCoro::Task<OcrPageOutcome> ocrPageWithTimeout(OcrEngineSetup setup, QPointer<QWidget> screen,
                                               QByteArray pageBytes, bool unattended, int pageCount,
                                               int pageNumber);

// "Couldn't read this receipt" (fewer than 2 pages) or "Couldn't read page j of n"; "Continue
// manually" (false) and the filled "Retry" (true). Not dismissible: Escape and the window's
// close do nothing, and any other end (the screen closing) is continue.
shell::AppDialog *buildOcrTimeoutDialog(QWidget *context, int pageNumber, int pageCount);
QCoro::Task<bool> ocrTimeoutDialog(QWidget *context, int pageNumber, int pageCount);

// One document run.
struct OcrDocumentRun
{
    QPointer<QWidget> screen; // none for the pre-scan and imports
    std::shared_ptr<OcrFormFields> form;
    std::function<bool()> shouldContinue;
    MerchantDetectionSettings merchantSettings = defaultMerchantDetectionSettings();
    QStringList knownMerchants;
    ReceiptPageImages pages;
    shell::RegionConfig regionConfig;
    bool unattended = false;
    std::function<QCoro::Task<void>()> pause; // awaited before every page after the first
    std::function<void(int)> onPage;          // the 1-based page about to be read
};

// Reads the pages one after another and merges their extractions. Stops early (returning what
// it has) when shouldContinue turns false or the screen goes; the result then has fewer
// candidate lists than pages. Errors other than time-outs end the run and are thrown.
QCoro::Task<DocumentOcrResult> ocrDocumentPages(OcrEngineSetup setup, OcrDocumentRun run);

// Whether a run's result may be stored: every page processed and none left unread. A page
// skipped after a time-out would otherwise come back empty, as a hit, for good.
bool isCacheableOcrResult(const DocumentOcrResult &result, qsizetype pageCount);

// The review screen's OCR: a non-weak cache entry that fits the pages is rebuilt ("OCR: cache
// hit for file=<id>"); otherwise, while the screen is shown and shouldContinue holds, the pages
// are read (interactive) and a cacheable result is saved without waiting. The run's `pause` and
// `unattended` are not used.
QCoro::Task<DocumentOcrResult> loadOcrForReceipt(OcrEngineSetup setup,
                                                 std::optional<QString> ocrCacheFolderId,
                                                 std::shared_ptr<OcrCacheService> cache,
                                                 QString fileId, OcrDocumentRun run);

} // namespace intake
