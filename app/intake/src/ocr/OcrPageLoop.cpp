/*
 * Runs OCR over a receipt's pages, trying a cloud engine first and a local one when that fails,
 * with a time limit around each page attempt. loadOcrForReceipt answers from the cache when it can
 * and otherwise calls ocrDocumentPages, which reads the pages one after another through
 * ocrPageWithTimeout and feeds each result into one shared form. Since the screen can vanish or
 * the run be stopped during a wait, those conditions are checked again after waits. Only a run in
 * which each page was read is saved back to the cache.
 */
#include "intake/ocr/OcrPageLoop.h"

#include "intake/ocr/LocalOcrImagePreparation.h"
#include "intake/ocr/OcrGeometry.h"

#include <shell/Async.h>
#include <shell/DiagnosticsLog.h>
#include <shell/Errors.h>
#include <shell/widgets/Dialogs.h>

namespace intake {

void OcrEngineSetup::append(const QString &line) const
{
    if (log)
        log(line);
    else
        shell::DiagnosticsLog::instance().append(line);
}

CloudFunctionCall cloudOcrFunctionCall(std::shared_ptr<shell::auth::CloudFunctionClient> client,
                                       std::chrono::milliseconds bound)
{
    return [client, bound](QString name,
                           nlohmann::ordered_json args) -> QCoro::Task<nlohmann::ordered_json> {
        std::optional<nlohmann::ordered_json> result =
            co_await client->call(std::move(name), std::move(args), bound);
        // A call that yields no value is passed on as JSON null, so the engine receives a value
        // either way.
        co_return result ? *result : nlohmann::ordered_json();
    };
}

// ---- the engine pair ----

OcrEnginePair::OcrEnginePair(const OcrEngineSetup &setup)
    : m_cloud(setup.cloudCall), m_local(setup.localProgram, setup.localTimings),
      m_cloudBound(setup.timings.cloudRequestBound),
      m_log([setup](const QString &line) { setup.append(line); })
{
}

std::shared_ptr<OcrEnginePair> OcrEnginePair::create(const OcrEngineSetup &setup)
{
    // The pair has to be owned by a shared_ptr from the start, because recognise calls
    // shared_from_this.
    return std::shared_ptr<OcrEnginePair>(new OcrEnginePair(setup));
}

QCoro::Task<OcrPageResult> OcrEnginePair::recognise(QByteArray pageBytes)
{
    // The owning pointer is handed to the coroutine as a parameter, so the pair lives until the
    // read ends even if the caller has given up and let go of it.
    return run(shared_from_this(), std::move(pageBytes));
}

namespace {
// The cloud call holding its pair: abandoned after its bound it may still be running.
QCoro::Task<OcrPageResult> cloudRecognise(std::shared_ptr<OcrEnginePair> pair, QByteArray bytes)
{
    co_return co_await pair->cloudEngine().recognise(std::move(bytes));
}

// Takes the service by shared_ptr, so a detached save can finish after the code that started it
// has dropped its own pointer.
QCoro::Task<bool> saveHoldingService(std::shared_ptr<OcrCacheService> cache,
                                     std::optional<QString> folderId, OcrCacheEntry entry,
                                     QString fileId)
{
    co_return co_await cache->save(std::move(folderId), std::move(entry), std::move(fileId));
}
} // namespace

QCoro::Task<OcrPageResult> OcrEnginePair::run(std::shared_ptr<OcrEnginePair> self, QByteArray bytes)
{
    QString failure;
    try {
        // The bytes are copied rather than moved because the local engine needs them if this call
        // fails. Running past the cloud bound also lands in the handlers below and leads to the
        // fallback, not to a page timeout.
        OcrPageResult result =
            co_await shell::withTimeout(cloudRecognise(self, bytes), self->m_cloudBound,
                                        QStringLiteral("The cloud OCR call took too long"));
        self->m_usedFallback = false;
        co_return result;
    } catch (const std::exception &e) {
        failure = shell::errorText(e);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    // The attempt may have been abandoned while the cloud call was pending. Throwing here keeps
    // the local engine from starting on a page whose result nobody is waiting for.
    if (self->m_abandoned)
        throw shell::TimeoutError(QStringLiteral("The OCR page was given up"));
    self->m_log(
        QStringLiteral("OCR: primary engine failed (%1) — falling back silently").arg(failure));
    self->m_usedFallback = true;
    const PreparedOcrImage prepared = prepareImageForLocalOcr(bytes);
    const OcrPageResult read = co_await self->m_local.recognise(prepared.jpegBytes);
    // The local engine measured its boxes on the prepared image; dividing by the scale brings them
    // back to the original page. With scale 0.5, a left edge of 100 becomes 200.
    co_return scaleOcrPageResult(read, prepared.scale);
}

QCoro::Task<void> OcrEnginePair::dispose()
{
    co_return;
}

// ---- one page ----

shell::AppDialog *buildOcrTimeoutDialog(QWidget *context, int pageNumber, int pageCount)
{
    shell::ConfirmOptions options;
    options.title =
        pageCount < 2
            ? QStringLiteral("Couldn't read this receipt")
            : QStringLiteral("Couldn't read page %1 of %2").arg(pageNumber).arg(pageCount);
    options.text = QStringLiteral("Automatic recognition took too long. You can try again, or "
                                  "continue and fill in the details yourself.");
    options.cancelLabel = QStringLiteral("Continue manually");
    options.confirmLabel = QStringLiteral("Retry");
    options.dismissible = false;
    return shell::buildConfirmDialog(context, options);
}

QCoro::Task<bool> ocrTimeoutDialog(QWidget *context, int pageNumber, int pageCount)
{
    const int answer =
        co_await shell::runDialog(buildOcrTimeoutDialog(context, pageNumber, pageCount));
    // Any answer other than Accepted counts as continuing manually.
    co_return answer == QDialog::Accepted;
}

namespace {

enum class Attempt { done, timedOut };

// Carries three endings: a result, a timeout or an exception. With an exception, kind still says
// done, so callers must look at error before kind.
struct AttemptOutcome
{
    Attempt kind = Attempt::done;
    OcrPageOutcome outcome;
    std::exception_ptr error;
};

QCoro::Task<AttemptOutcome> attemptPage(const OcrEngineSetup &setup, const QByteArray &bytes)
{
    // Each attempt gets a fresh pair, so the abandoned mark of a timed-out attempt cannot affect
    // the retry.
    std::shared_ptr<OcrEnginePair> pair = OcrEnginePair::create(setup);
    AttemptOutcome attempt;
    try {
        OcrPageResult result =
            co_await shell::withTimeout(pair->recognise(bytes), setup.timings.pageBound,
                                        QStringLiteral("The OCR page took too long"));
        attempt.outcome = {std::move(result), pair->usedFallback()};
    } catch (const shell::TimeoutError &) {
        attempt.kind = Attempt::timedOut;
        // The timeout ends the waiting, but the read may still be running; the mark tells it not
        // to go on to the local engine.
        pair->abandon();
    } catch (const OcrTimeoutError &) {
        // Here the read itself ended with the exception, so there is nothing left to abandon.
        attempt.kind = Attempt::timedOut;
    } catch (...) {
        // Stored instead of rethrown so that dispose is still awaited; co_await is not allowed
        // inside a handler.
        attempt.error = std::current_exception();
    }
    // Released whatever happened; work still running holds its own reference.
    co_await pair->dispose();
    co_return attempt;
}

} // namespace

// Repeats the page until it is read, fails with an exception, or is given up. Timeouts do not
// reach the caller as exceptions: giving up returns an outcome without a page result. There is no
// limit on retries, as each one needs the user's choice.
QCoro::Task<OcrPageOutcome> ocrPageWithTimeout(OcrEngineSetup setup, QPointer<QWidget> screen,
                                               QByteArray pageBytes, bool unattended, int pageCount,
                                               int pageNumber)
{
    const QString page = QStringLiteral("%1/%2").arg(pageNumber).arg(pageCount);
    while (true) {
        AttemptOutcome attempt = co_await attemptPage(setup, pageBytes);
        if (attempt.error)
            std::rethrow_exception(attempt.error);
        if (attempt.kind == Attempt::done)
            co_return std::move(attempt.outcome);

        setup.append(QStringLiteral("OCR: page %1 timed out after %2")
                         .arg(page, shell::TimeoutError::durationText(setup.timings.pageBound)));
        if (unattended) {
            setup.append(QStringLiteral("OCR: page %1 — auto-continuing manually (unattended run)")
                             .arg(page));
            co_return OcrPageOutcome{};
        }
        // Without a screen there is nowhere to ask, so the page is left unread.
        if (!screen)
            co_return OcrPageOutcome{};
        const bool retry = co_await ocrTimeoutDialog(screen, pageNumber, pageCount);
        setup.append(retry
                         ? QStringLiteral("OCR: page %1 — user chose retry").arg(page)
                         : QStringLiteral("OCR: page %1 — user chose continue manually").arg(page));
        if (!retry)
            co_return OcrPageOutcome{};
    }
}

// ---- the document ----

namespace {

DocumentOcrResult merged(const QList<PageCandidates> &pages,
                         const QList<std::optional<OcrPageResult>> &results, bool usedFallback)
{
    DocumentOcrResult result = mergePageCandidates(pages);
    result.pageResults = results;
    result.usedFallback = usedFallback;
    return result;
}

QString rawLinesText(const OcrPageResult &page)
{
    QStringList texts;
    for (const OcrTextBox &line : page.lines)
        texts.append(line.text);
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

bool keepGoing(const OcrDocumentRun &run)
{
    // A run without a shouldContinue callback is never stopped this way.
    return !run.shouldContinue || run.shouldContinue();
}

} // namespace

QCoro::Task<DocumentOcrResult> ocrDocumentPages(OcrEngineSetup setup, OcrDocumentRun run)
{
    // Remembered at the start because a null screen pointer later could mean either that the run
    // never had one or that it was destroyed; only the second should stop the run.
    const bool hasScreen = !run.screen.isNull();
    const qsizetype n = run.pages.size();
    QList<PageCandidates> extracted;
    QList<std::optional<OcrPageResult>> results;
    bool usedFallback = false;
    std::shared_ptr<OcrFormFields> form =
        run.form ? run.form : std::make_shared<PlainOcrFormFields>();

    for (qsizetype i = 0; i < n; ++i) {
        const int j = int(i + 1);
        if (!keepGoing(run))
            break;
        if (i > 0) {
            // The pause falls between pages, not before the first. The screen can be destroyed
            // during it, hence the check that follows.
            if (run.pause)
                co_await run.pause();
            if (hasScreen && !run.screen)
                break;
        }
        if (run.onPage)
            run.onPage(j);
        const OcrPageOutcome outcome = co_await ocrPageWithTimeout(
            setup, run.screen, run.pages[i].ocrImageBytes, run.unattended, int(n), j);
        if (outcome.usedFallback)
            usedFallback = true;
        // A stop requested while the page was being read discards that page, leaving both lists
        // shorter than the document.
        if (!keepGoing(run))
            break;
        // Both lists grow together: an unread page adds an empty result and empty candidates, so
        // index i means the same page in each.
        results.append(outcome.result);
        if (!outcome.result) {
            extracted.append(PageCandidates{});
            continue;
        }
        const QString label = QStringLiteral("page %1/%2").arg(j).arg(n);
        setup.append(
            QStringLiteral("OCR: %1 raw lines: %2").arg(label, rawLinesText(*outcome.result)));
        extracted.append(applyPageExtractionToForm(*form, label, run.merchantSettings,
                                                   run.knownMerchants, *outcome.result,
                                                   run.regionConfig));
    }
    co_return merged(extracted, results, usedFallback);
}

bool isCacheableOcrResult(const DocumentOcrResult &result, qsizetype pageCount)
{
    // Catches runs that stopped early: three pages with a stop after the first give sizes of 1
    // against 3. Unread pages keep their place in the lists, so the loop below has to find them.
    if (result.candidatesPerPage.size() != pageCount || result.pageResults.size() != pageCount)
        return false;
    for (const std::optional<OcrPageResult> &page : result.pageResults)
        if (!page)
            return false;
    return true;
}

QCoro::Task<DocumentOcrResult> loadOcrForReceipt(OcrEngineSetup setup,
                                                 std::optional<QString> ocrCacheFolderId,
                                                 std::shared_ptr<OcrCacheService> cache,
                                                 QString fileId, OcrDocumentRun run)
{
    const bool hasScreen = !run.screen.isNull();
    std::shared_ptr<OcrFormFields> form =
        run.form ? run.form : std::make_shared<PlainOcrFormFields>();
    // The resolved form goes back into the run, so the cached path and a fresh scan fill the same
    // object.
    run.form = form;

    const std::optional<OcrCacheEntry> entry = co_await cache->lookup(ocrCacheFolderId, fileId);
    if (hasScreen && !run.screen)
        co_return emptyDocumentOcrResult();
    if (entry && !entry->fromWeakEngine()) {
        std::optional<DocumentOcrResult> cached = ocrResultFromCache(
            *form, *entry, run.merchantSettings, run.knownMerchants, run.pages, run.regionConfig);
        // An entry that cannot be turned into a result for these pages falls through to a fresh
        // scan.
        if (cached) {
            setup.append(QStringLiteral("OCR: cache hit for file=%1").arg(fileId));
            co_return std::move(*cached);
        }
    } else if (entry) {
        setup.append(
            QStringLiteral("OCR: ignoring a weak-tier cache entry for file=%1 — rescanning fresh")
                .arg(fileId));
    }

    if ((hasScreen && !run.screen) || !keepGoing(run))
        co_return emptyDocumentOcrResult();
    // Unattended mode and the pause are switched off for this path, so a page timeout asks the
    // user as long as there is a screen.
    run.unattended = false;
    run.pause = {};
    // Copied before the run is moved away, because the size check and the cache entry need the
    // pages afterwards.
    const ReceiptPageImages pages = run.pages;
    DocumentOcrResult result = co_await ocrDocumentPages(setup, std::move(run));
    // A run that stopped early is neither saved nor logged as unread. For a complete run the save
    // is detached, so the caller gets the result without waiting for the upload.
    if (result.candidatesPerPage.size() == pages.size()) {
        if (isCacheableOcrResult(result, pages.size())) {
            shell::launchDetached(
                saveHoldingService(
                    cache, ocrCacheFolderId,
                    OcrCacheEntry::fromDocumentResult(result.usedFallback, pages, result), fileId),
                QStringLiteral("OCR: cache save"));
        } else {
            setup.append(
                QStringLiteral("OCR: not caching file=%1 — a page was left unread").arg(fileId));
        }
    }
    co_return result;
}

} // namespace intake
