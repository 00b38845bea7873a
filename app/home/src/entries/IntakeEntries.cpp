/*
 * Connects the home screen to receipt intake: the pre-scan page, imports of files or a folder, and
 * scans from a Wi-Fi scanner. importHostOf() wraps a HomeScreen in callbacks through which an
 * import reports its start, its steps, its end and a failure. The actions are coroutines that can
 * outlast the screen, so they work from a copied context and reach the screen again only through a
 * guarded pointer or right after testing one.
 */
#include "IntakeEntries.h"

#include "home/screen/HomeScreen.h"
#include "home/screen/HomeStats.h"

#include <intake/prescan/BulkOcrController.h>
#include <intake/import/ImportReceipts.h>
#include <intake/import/ImportReceiptsScreen.h>
#include <intake/prescan/PreScanScreen.h>
#include <devices/DeviceLog.h>
#include <shell/OcrRunSpeedSetting.h>
#include <shell/RegionConfig.h>
#include <wifidevices/ScanFiles.h>
#include <wifidevices/WifiScanLauncher.h>

#include <QDateTime>

#include <QPointer>

namespace home {

QWidget *buildPreScanPage(const HomeContext &context, PageClose close)
{
    state::ProviderContainer *c = context.container;
    auto *screen = new intake::PreScanScreen(c->read(intake::bulkOcrControllerProvider),
                                             c->read(shell::ocrRunSpeedSettingProvider));
    // The page is also the connection's context object, so the close callback goes away together
    // with the page.
    QObject::connect(screen, &intake::PreScanScreen::backRequested, screen, [close] { close(); });
    return screen;
}

namespace {

// Binds the callbacks to one ImportKind, so a host moves only that kind's progress record. The
// QPointer turns them into no-ops once the screen is destroyed while an import is still running.
intake::ImportHost importHostOf(HomeScreen &home, ImportKind kind)
{
    QPointer<HomeScreen> screen(&home);
    state::ProviderContainer *container = home.context().container;
    intake::ImportHost host;
    host.screen = &home;
    host.start = [screen, kind](int total) {
        if (screen)
            screen->onImportStarting(kind, total);
    };
    host.step = [screen, kind] {
        if (screen)
            screen->stepRun(kind);
    };
    host.done = [screen, kind] {
        if (screen)
            screen->finishRun(kind);
    };
    host.firstFailure = [screen](shell::FailedItem failure) {
        if (screen)
            screen->recordImportFailure(failure.label, failure.error, failure.stackTrace);
    };
    // Needs the container alone, so the count is refreshed even without a home screen. The three
    // flags stand for the inbox, processed and deleted counts, in that order.
    host.refreshInboxCount = [container] {
        invalidateHomeCounts(*container, HomeCounts{true, false, false});
    };
    return host;
}

} // namespace

QCoro::Task<void> importFromDeviceAction(HomeScreen &home)
{
    const HomeContext context = home.context();
    state::ProviderContainer *container = context.container;
    intake::ImportActionRunners runners;
    // Each runner carries a host of its own kind, so picked files count in the files run and a
    // folder in the folder run.
    runners.files = [container, host = importHostOf(home, ImportKind::files)](bool preScan) {
        return intake::importPickedFiles(intake::preScanServicesOf(*container), host, preScan);
    };
    runners.folder = [container, host = importHostOf(home, ImportKind::folder)](bool preScan) {
        return intake::importFromFolder(intake::preScanServicesOf(*container), host, preScan);
    };
    std::function<QCoro::Task<QVariant>(QWidget *)> push = [context](QWidget *page) {
        return context.push(page);
    };
    std::function<void(QVariant)> pop = [context](QVariant result) { context.pop(result); };
    intake::ImportHost host = importHostOf(home, ImportKind::files);
    co_await intake::importFromDeviceAction(std::move(host), std::move(push), std::move(pop),
                                            std::move(runners));
}

QCoro::Task<void> importWifiScan(HomeScreen &home)
{
    QPointer<HomeScreen> screen(&home);
    const HomeContext context = home.context();
    state::ProviderContainer *container = context.container;
    const intake::PreScanServices services = intake::preScanServicesOf(*container);
    auto readingWorkspace = services.workspace();
    const std::optional<workspace::AppWorkspace> ws = co_await std::move(readingWorkspace);
    // Home may have closed during the wait, hence the test of the screen. The inbox key is checked
    // first because value() would give an empty folder id for a missing one.
    if (!ws || !ws->subfolderIds.contains(intake::kInboxFolderName) || !screen)
        co_return;
    const QString inbox = ws->subfolderIds.value(intake::kInboxFolderName);

    wifidevices::PageNavigation navigation{[context](QWidget *page) { return context.push(page); },
                                           [context](QVariant result) { context.pop(result); }};
    const wifidevices::WifiScanScreenOptions options =
        container->read(wifidevices::wifiScanScreenOptionsProvider);
    auto scanning = wifidevices::openWifiScanScreen(std::move(navigation), options);
    const std::optional<QStringList> paths = co_await std::move(scanning);
    // However this ends, files still there afterwards are offered by the scanner's next visit.
    const wifidevices::ScannedPagesRelease release(paths.value_or(QStringList()));
    // The scanner page can give no list or an empty one; both end here, before a number is looked
    // up or a run is started on the tile.
    if (!paths || paths->isEmpty() || !screen)
        co_return;

    auto readingRegion = services.regionConfig();
    const std::optional<shell::RegionConfig> region = co_await std::move(readingRegion);
    // Without a region configuration the date in the file names falls back to day, month, year.
    const shell::DateFormatPreference format =
        region ? region->dateFormatPreference : shell::DateFormatPreference::dayMonthYear;
    const QString prefix = wifidevices::wifiScanFileName(QDateTime::currentDateTime(), format);
    std::shared_ptr<workspace::DriveGateway> drive = services.drive();
    auto numbering = wifidevices::nextWifiScanNumber(*drive, inbox, prefix,
                                                     [](const QString &line) {
                                                         devices::deviceLog(line);
                                                     });
    const int first = co_await std::move(numbering);
    if (!screen)
        co_return;

    QList<intake::ImportFileJob> jobs;
    for (int i = 0; i < paths->size(); ++i) {
        const QString path = paths->at(i);
        intake::ImportFileJob job;
        // Pages are numbered upwards from the first free number: with first = 4, three pages end
        // in _4.jpg, _5.jpg and _6.jpg.
        job.name = QStringLiteral("%1_%2.jpg").arg(prefix).arg(first + i);
        job.mimeType = QStringLiteral("image/jpeg");
        // The bytes are read when the job asks for them, so the list holds paths and not image
        // data. Both callbacks copy the path, because they run after this loop variable is gone.
        job.readBytes = [path] { return wifidevices::WifiScanLauncher::shared().readPageBytes(path); };
        // The local copy is only kept until the receipt is safely in the inbox.
        job.uploaded = [path] { wifidevices::removeScannedPage(path); };
        jobs.append(job);
    }
    // The screen was tested after the last wait and nothing suspends in between, so the reference
    // to home is still valid here.
    intake::ImportHost host = importHostOf(home, ImportKind::wifi);
    co_await intake::importReceiptFiles(services, std::move(host), false, std::move(jobs), inbox,
                                        QStringLiteral("Import (WiFi scanner)"));
}

} // namespace home
