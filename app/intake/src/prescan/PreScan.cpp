/*
 * Supplies the working parts of a pre-scan: the pause lengths, the OCR pass that fills the cache,
 * and the PreScanServices bundle that ties them to the application's providers.
 * preScanServicesOf() builds that bundle from a ProviderContainer, and its ocrFile callback leads
 * to ocrFileIntoCache(), which renders a file to page images, reads them and saves the result.
 * Failures leave as ReceiptReadError or as whatever the awaited call throws, so the caller decides
 * how to record them.
 */
#include "intake/prescan/PreScan.h"

#include "intake/assistant/MerchantDetectionProviders.h"
#include "intake/ocr/OcrCacheProviders.h"
#include "intake/photos/ReceiptPageImages.h"

#include <shell/DiagnosticsLog.h>
#include <shell/OcrRunSpeedSetting.h>
#include <shell/RegionConfigProvider.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>

#include <QCoro/QCoroTimer>

namespace intake {

std::chrono::milliseconds runSpeedPause(shell::OcrRunSpeed speed, const PreScanTimings &timings)
{
    switch (speed) {
    case shell::OcrRunSpeed::fast:
        return std::chrono::milliseconds(0);
    case shell::OcrRunSpeed::medium:
        return timings.mediumPause;
    case shell::OcrRunSpeed::slow:
        // Slow leaves the switch and shares the final return, which also serves a value outside
        // the enum.
        break;
    }
    return timings.slowPause;
}

namespace {

// Names the first page without a result. For three pages of which only the first two were read,
// the loop stops at index 2 and the text says page 3 of 3. A single-page receipt gets a message
// without page numbers.
QString unreadPageMessage(const DocumentOcrResult &result, qsizetype pageCount)
{
    qsizetype unread = 0;
    while (unread < result.pageResults.size() && result.pageResults[unread])
        ++unread;
    if (pageCount < 2)
        return QStringLiteral("The receipt took too long to read.");
    return QStringLiteral("Page %1 of %2 took too long to read.").arg(unread + 1).arg(pageCount);
}

} // namespace

QCoro::Task<void> ocrFileIntoCache(OcrEngineSetup setup, OcrFileRequest request)
{
    // Any type other than this exact PDF type is treated as an image.
    const bool pdf = request.mimeType == QStringLiteral("application/pdf");
    std::optional<ReceiptPageImages> pages;
    if (pdf)
        pages = co_await renderPdfPagesForOcr(request.bytes);
    else
        pages = co_await pageImagesFromImageBytesAsync(request.bytes);
    if (!pages || pages->isEmpty())
        throw ReceiptReadError(pdf ? QStringLiteral("Could not read that PDF.")
                                   : QStringLiteral("Could not read that image."));

    // The form the extraction fills; nobody shows it, so it goes with the run.
    OcrDocumentRun run;
    run.form = std::make_shared<PlainOcrFormFields>();
    // Never ends the document early. A stop request therefore takes effect between files, and
    // within a file only by cutting pauses short.
    run.shouldContinue = [] { return true; };
    run.merchantSettings = request.merchantSettings.value_or(defaultMerchantDetectionSettings());
    run.knownMerchants = request.knownMerchants;
    run.pages = *pages;
    run.regionConfig = request.regionConfig;
    run.unattended = true;
    run.pause = request.pause;
    // The run is moved into the OCR call, so the pages are kept here for the size checks and for
    // the cache entry.
    const ReceiptPageImages readPages = *pages;
    const DocumentOcrResult result = co_await ocrDocumentPages(setup, std::move(run));
    if (result.candidatesPerPage.size() != readPages.size())
        co_return;
    // A page skipped after its time-out would be cached as an empty page for good, and the
    // run would count the file as done; it stays a failure the user can scan again.
    if (!isCacheableOcrResult(result, readPages.size()))
        throw ReceiptReadError(unreadPageMessage(result, readPages.size()));
    co_await request.cache->save(
        request.ocrCacheFolderId,
        OcrCacheEntry::fromDocumentResult(result.usedFallback, readPages, result), request.fileId);
}

void PreScanServices::append(const QString &line) const
{
    if (log)
        log(line);
    else
        shell::DiagnosticsLog::instance().append(line);
}

QCoro::Task<void> PreScanServices::wait(std::chrono::milliseconds duration) const
{
    // An injected sleep replaces the timer completely, so waits can be controlled from outside.
    if (sleep) {
        co_await sleep(duration);
        co_return;
    }
    // The timer lives in the coroutine frame and so survives the suspension. It is started before
    // the await, because awaiting a timer that is not running would not wait.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

// Waits the full pause in one piece, without the slices and stop check of
// BulkOcrController::pace(). A missing runSpeed callback counts as slow, the same fallback as
// there.
QCoro::Task<void> waitOcrRunSpeedDelay(const PreScanServices &services)
{
    const auto pause = runSpeedPause(
        services.runSpeed ? services.runSpeed() : shell::OcrRunSpeed::slow, services.timings);
    if (pause.count() > 0)
        co_await services.wait(pause);
}

namespace {

// This and the next three are free coroutines that take the pointer by value. If the lambdas in
// preScanServicesOf() were coroutines themselves, their captures would belong to the closure and
// could be gone when the coroutine resumes.
QCoro::Task<std::optional<workspace::AppWorkspace>> workspaceOf(state::ProviderContainer *c)
{
    co_return co_await state::future(*c, workspace::workspaceProvider);
}

QCoro::Task<std::optional<shell::RegionConfig>> regionOf(state::ProviderContainer *c)
{
    co_return co_await state::future(*c, shell::regionConfigProvider);
}

QCoro::Task<QStringList> merchantsOf(state::ProviderContainer *c)
{
    co_return co_await state::future(*c, workspace::knownMerchantNamesProvider);
}

QCoro::Task<MerchantDetectionSettings> merchantSettingsOf(state::ProviderContainer *c)
{
    co_return co_await state::future(*c, merchantDetectionSettingsProvider);
}

} // namespace

PreScanServices preScanServicesOf(state::ProviderContainer &container)
{
    // The callbacks keep this plain pointer, so the container must outlive the services and
    // whatever holds a copy of them.
    state::ProviderContainer *c = &container;
    PreScanServices services;
    services.workspace = [c] { return workspaceOf(c); };
    services.regionConfig = [c] { return regionOf(c); };
    services.knownMerchants = [c] { return merchantsOf(c); };
    services.merchantSettings = [c] { return merchantSettingsOf(c); };
    services.drive = [c] { return c->read(workspace::driveGatewayProvider); };
    services.ocrCache = [c] { return c->read(ocrCacheServiceProvider); };
    // Read once, while the drive, the OCR cache and the engine setup are read again at each call.
    services.receiptFiles = c->read(shell::receiptFileCacheProvider);
    services.ocrFile = [c](OcrFileRequest request) {
        return ocrFileIntoCache(c->read(ocrEngineSetupProvider), std::move(request));
    };
    // The setting object is fetched once but its state is read per call, so a speed changed during
    // a run applies from the next pause.
    std::shared_ptr<shell::OcrRunSpeedSetting> speed = c->read(shell::ocrRunSpeedSettingProvider);
    services.runSpeed = [speed] { return speed->state(); };
    return services;
}

} // namespace intake
