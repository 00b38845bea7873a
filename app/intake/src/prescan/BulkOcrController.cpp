/*
 * Runs receipt files from the inbox folder through OCR one after another and reports progress as
 * whole BulkOcrProgress snapshots. The public entry points hand a file list to start(), which
 * loads the workspace, region and merchant data and then awaits runFiles(). That loop passes one
 * file at a time to scanOne() and records a failure without ending the run. m_starting and
 * m_progress.running together keep a second run out, while m_stopRequested is read between files
 * and during pauses. These coroutines interleave with other event loop work at their co_await
 * points, so the order in which the flags change matters.
 */
#include "intake/prescan/BulkOcrController.h"

#include <shell/Async.h>
#include <shell/ErrorCapture.h>
#include <shell/Errors.h>

#include <algorithm>

namespace intake {

namespace {

// Holds the cache while its write runs; nobody waits for it.
QCoro::Task<void> storeReceiptFile(std::shared_ptr<shell::ReceiptFileCache> cache, QString id,
                                   QByteArray bytes)
{
    co_await cache->store(std::move(id), std::move(bytes));
}

} // namespace

int BulkOcrProgress::succeededCount() const
{
    // Files that were already cached are counted in alreadyCachedCount and never enter results.
    // Ten files with six fresh scans, one failure and three skips leave seven results:
    // succeededCount() gives 6 and failedCount() gives 1.
    return int(std::count_if(results.begin(), results.end(),
                             [](const BulkOcrFileResult &r) { return r.succeeded(); }));
}

int BulkOcrProgress::failedCount() const
{
    return int(results.size()) - succeededCount();
}

QList<BulkOcrFileResult> BulkOcrProgress::failures() const
{
    QList<BulkOcrFileResult> failed;
    for (const BulkOcrFileResult &r : results)
        if (!r.succeeded())
            failed.append(r);
    return failed;
}

BulkOcrController::BulkOcrController(PreScanServices services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
}

// The new snapshot is in place before the signal goes out, so a slot that calls progress() reads
// the state it was told about.
void BulkOcrController::publish(BulkOcrProgress next)
{
    m_progress = std::move(next);
    Q_EMIT progressChanged();
}

// Starts from the current snapshot, so a change touches only the fields it names. The listing's
// loading and error fields are cleared with it, because a run's progress replaces whatever the
// last listing had to show.
template <typename F> void BulkOcrController::updateRun(F change)
{
    BulkOcrProgress next = m_progress;
    change(next);
    next.loadingInbox = false;
    next.loadError = nullptr;
    next.loadErrorTrace.clear();
    publish(std::move(next));
}

// Publishes twice: first an empty list marked as loading, then the outcome with the counters and
// results of the last run wiped. It also sets running to false, so it must not be called during a
// run; reloadInboxIfIdle() is the guarded way in. While the list is empty, startOverInbox() and
// forceFullRescan() have nothing to start.
QCoro::Task<void> BulkOcrController::reloadInbox()
{
    {
        BulkOcrProgress next = m_progress;
        next.loadingInbox = true;
        next.inboxFiles.clear();
        publish(std::move(next));
    }
    BulkOcrProgress next = m_progress;
    next.loadingInbox = false;
    next.running = false;
    next.processedCount = 0;
    next.alreadyCachedCount = 0;
    next.currentFileName.reset();
    next.results.clear();
    next.loadError = nullptr;
    next.loadErrorTrace.clear();
    try {
        const std::optional<workspace::AppWorkspace> ws = co_await m_services.workspace();
        QList<workspace::DriveItem> files;
        // A missing workspace or inbox subfolder is no error here; it ends as an empty list.
        if (ws && ws->subfolderIds.contains(kInboxFolderName)) {
            std::shared_ptr<workspace::DriveGateway> drive = m_services.drive();
            files = co_await drive->listFilesInFolder(ws->subfolderIds.value(kInboxFolderName),
                                                      workspace::DriveListOrder::name, false);
        }
        next.inboxFiles = files;
    } catch (...) {
        // The error travels in the snapshot and is not rethrown, so a caller that awaits this
        // learns of a failed listing only from progress().
        next.inboxFiles.clear();
        next.loadError = std::current_exception();
        next.loadErrorTrace = shell::currentStackText();
    }
    publish(std::move(next));
}

QCoro::Task<void> BulkOcrController::reloadInboxIfIdle()
{
    // Both flags are needed: m_starting covers the time in which start() still waits for its
    // settings and running is not yet true.
    if (!m_progress.running && !m_starting)
        co_await reloadInbox();
}

// Completes when the whole run is over, not when it has begun. A returned text is the reason the
// run was refused; an empty result means that it ran or that there was nothing to start.
QCoro::Task<std::optional<QString>> BulkOcrController::startOverInbox()
{
    co_return co_await start(m_progress.inboxFiles, false);
}

QCoro::Task<std::optional<QString>> BulkOcrController::forceFullRescan()
{
    co_return co_await start(m_progress.inboxFiles, true);
}

QCoro::Task<std::optional<QString>> BulkOcrController::retryFailed()
{
    // The files are collected before start() is called, because start() clears the results they
    // come from. The retry is not forced, so a scan that has reached the cache in the meantime is
    // reused.
    QList<workspace::DriveItem> files;
    for (const BulkOcrFileResult &r : m_progress.failures())
        files.append(r.file);
    co_return co_await start(std::move(files), false);
}

// Only raises a flag. The file in progress is still finished, and running stays true until
// runFiles() has returned.
void BulkOcrController::stop()
{
    m_stopRequested = true;
}

// Waits in slices so that a stop request is noticed soon. With a pause of 1200 ms and a slice of
// 500 ms it waits 500, 500 and 200 ms, and a stop during the first slice drops the other two.
// pauseSlice must be above zero, or the remainder would never shrink.
QCoro::Task<void> BulkOcrController::pace()
{
    const shell::OcrRunSpeed speed =
        m_services.runSpeed ? m_services.runSpeed() : shell::OcrRunSpeed::slow;
    auto remaining = runSpeedPause(speed, m_services.timings);
    while (remaining.count() > 0 && !m_stopRequested) {
        const auto slice = std::min(remaining, m_services.timings.pauseSlice);
        co_await m_services.wait(slice);
        remaining -= slice;
    }
}

QCoro::Task<std::optional<QString>> BulkOcrController::start(QList<workspace::DriveItem> files,
                                                             bool forced)
{
    // One run at a time: the flag also covers the waits before the run is marked running.
    if (files.isEmpty() || m_progress.running || m_starting)
        co_return std::nullopt;
    m_starting = true;
    std::optional<workspace::AppWorkspace> ws;
    std::optional<shell::RegionConfig> region;
    QStringList merchants;
    MerchantDetectionSettings settings = defaultMerchantDetectionSettings();
    try {
        ws = co_await m_services.workspace();
        region = co_await m_services.regionConfig();
        // Merchant names and detection settings are loaded only if the checks below will let the
        // run go ahead.
        if (ws && !ws->ocrCacheFolderId.isEmpty() && region) {
            merchants = co_await m_services.knownMerchants();
            settings = co_await m_services.merchantSettings();
        }
    } catch (...) {
        // Without this reset a failed load would leave the flag set, and later starts would be
        // turned away without a message.
        m_starting = false;
        throw;
    }
    m_starting = false;
    if (!ws)
        co_return kPreScanNeedsWorkspace;
    if (ws->ocrCacheFolderId.isEmpty())
        co_return kPreScanNeedsOcrCacheFolder;
    if (!region)
        co_return kPreScanNeedsRegionalSettings;
    if (m_progress.running)
        co_return std::nullopt;

    // Cleared for the new run, since a stop left over from an earlier one would end it before its
    // first file.
    m_stopRequested = false;
    updateRun([](BulkOcrProgress &p) {
        p.running = true;
        p.processedCount = 0;
        p.alreadyCachedCount = 0;
        p.results.clear();
    });
    // Errors of single files are caught inside runFiles(). For anything else that escapes, running
    // must still be reset before the rethrow, or no further run could start.
    try {
        co_await runFiles(std::move(files), forced, *ws, *region, std::move(merchants),
                          std::move(settings));
    } catch (...) {
        updateRun([](BulkOcrProgress &p) {
            p.running = false;
            p.currentFileName.reset();
        });
        throw;
    }
    updateRun([](BulkOcrProgress &p) {
        p.running = false;
        p.currentFileName.reset();
    });
    co_return std::nullopt;
}

QCoro::Task<void> BulkOcrController::runFiles(QList<workspace::DriveItem> files, bool forced,
                                              workspace::AppWorkspace ws,
                                              shell::RegionConfig region, QStringList merchants,
                                              MerchantDetectionSettings settings)
{
    const qsizetype n = files.size();
    m_services.append(QStringLiteral("Bulk OCR: starting over %1 file(s)%2")
                          .arg(n)
                          .arg(forced ? QStringLiteral(" (forced full re-scan)") : QString()));
    for (qsizetype i = 0; i < n; ++i) {
        if (m_stopRequested)
            break;
        const workspace::DriveItem file = files[i];
        updateRun([&file](BulkOcrProgress &p) { p.currentFileName = file.name; });
        try {
            co_await scanOne(file, forced, ws.ocrCacheFolderId, region, merchants, settings);
        } catch (...) {
            // Error and trace are captured inside the handler, while the exception is still the
            // current one. The loop then goes on with the next file.
            const std::exception_ptr error = std::current_exception();
            const QString trace = shell::currentStackText();
            m_services.append(QStringLiteral("Bulk OCR: file=%1 \"%2\" failed — %3")
                                  .arg(file.id, file.name, shell::errorText(error)));
            updateRun([&](BulkOcrProgress &p) { p.results.append({file, error, trace}); });
        }
        // Counts the file whether it was scanned, skipped or failed, so processedCount equals the
        // results plus the already cached files.
        updateRun([](BulkOcrProgress &p) { ++p.processedCount; });
        const BulkOcrProgress &p = m_progress;
        // The count was raised just above, so a run of 60 files logs checkpoints after files 25
        // and 50.
        if (p.processedCount % 25 == 0) {
            m_services.append(QStringLiteral("Bulk OCR: checkpoint — %1/%2 processed (%3 "
                                             "succeeded, %4 failed, %5 already cached)")
                                  .arg(p.processedCount)
                                  .arg(n)
                                  .arg(p.succeededCount())
                                  .arg(p.failedCount())
                                  .arg(p.alreadyCachedCount));
        }
        // Pauses lie between files, never after the last one: three files give two pauses.
        if (i + 1 < n && !m_stopRequested)
            co_await pace();
    }
    const BulkOcrProgress &p = m_progress;
    m_services.append(
        QStringLiteral("Bulk OCR: finished — %1 succeeded, %2 failed, %3 already cached")
            .arg(p.succeededCount())
            .arg(p.failedCount())
            .arg(p.alreadyCachedCount));
}

// Does only the work that is missing. With cached bytes but no OCR entry it scans without a
// download; with an entry but no bytes it downloads the file and skips OCR; with neither it does
// both. Errors propagate to runFiles(), which turns them into a failed result.
QCoro::Task<void> BulkOcrController::scanOne(const workspace::DriveItem &file, bool forced,
                                             const QString &ocrCacheFolderId,
                                             const shell::RegionConfig &region,
                                             const QStringList &merchants,
                                             const MerchantDetectionSettings &settings)
{
    const workspace::DriveItem item = file;
    std::shared_ptr<shell::ReceiptFileCache> files = m_services.receiptFiles;
    std::shared_ptr<OcrCacheService> cache = m_services.ocrCache();
    std::optional<QByteArray> cachedBytes;
    if (files)
        cachedBytes = co_await files->read(item.id);
    std::optional<OcrCacheEntry> entry;
    // A forced run never looks up the entry, so the file always gets a fresh OCR pass, though
    // cached receipt bytes are still used.
    if (!forced)
        entry = co_await cache->lookup(ocrCacheFolderId, item.id);

    if (cachedBytes && entry) {
        m_services.append(
            QStringLiteral("Bulk OCR: file=%1 already cached (OCR + file), skipping").arg(item.id));
        updateRun([](BulkOcrProgress &p) { ++p.alreadyCachedCount; });
        co_return;
    }
    QByteArray bytes;
    if (cachedBytes) {
        bytes = *cachedBytes;
    } else {
        std::shared_ptr<workspace::DriveGateway> drive = m_services.drive();
        bytes = co_await drive->downloadFile(item.id);
        // Detached so that OCR need not wait for the disk write. The coroutine receives its own
        // QByteArray, which shares the data with the one used below.
        if (files)
            shell::launchDetached(storeReceiptFile(files, item.id, bytes),
                                  QStringLiteral("Bulk OCR: receipt file cache"));
    }
    if (entry) {
        m_services.append(
            QStringLiteral("Bulk OCR: file=%1 OCR already cached, skipped OCR pass").arg(item.id));
    } else {
        OcrFileRequest request;
        request.bytes = bytes;
        request.ocrCacheFolderId = ocrCacheFolderId;
        request.fileId = item.id;
        request.knownMerchants = merchants;
        request.mimeType = item.mimeType;
        request.cache = cache;
        request.merchantSettings = settings;
        request.regionConfig = region;
        // Lets the OCR step pause at the same run speed as the file loop, and a stop request
        // shortens these pauses too.
        request.pause = [this] { return pace(); };
        co_await m_services.ocrFile(std::move(request));
        m_services.append(QStringLiteral("Bulk OCR: file=%1 succeeded (fresh OCR)").arg(item.id));
    }
    updateRun([&item](BulkOcrProgress &p) { p.results.append({item, nullptr, QString()}); });
}

const state::Provider<std::shared_ptr<BulkOcrController>> bulkOcrControllerProvider(
    [](state::Ref &ref) {
        return std::make_shared<BulkOcrController>(preScanServicesOf(ref.container()));
    },
    QStringLiteral("bulkOcrController"));

} // namespace intake
