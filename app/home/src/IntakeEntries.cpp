/*
 * Connects intake's pre-scan page and device import to the home screen. importHostOf bundles the
 * callbacks through which an import reports its start, steps, end and first failure, tied to one
 * ImportKind. importFromDeviceAction builds such a host for each runner and passes them on with
 * ways to push and pop pages.
 */
#include "IntakeEntries.h"

#include "home/HomeScreen.h"
#include "home/HomeStats.h"

#include <intake/BulkOcrController.h>
#include <intake/ImportReceipts.h>
#include <intake/ImportReceiptsScreen.h>
#include <intake/PreScanScreen.h>
#include <shell/OcrRunSpeedSetting.h>

#include <QPointer>

namespace home {

QWidget *buildPreScanPage(const HomeContext &context, PageClose close)
{
    state::ProviderContainer *c = context.container;
    auto *screen = new intake::PreScanScreen(c->read(intake::bulkOcrControllerProvider),
                                             c->read(shell::ocrRunSpeedSettingProvider));
    QObject::connect(screen, &intake::PreScanScreen::backRequested, screen, [close] { close(); });
    return screen;
}

namespace {

// An import can outlast the home screen, so the progress callbacks hold a QPointer and do nothing
// once the screen is gone.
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
    // Uses the container and not the screen, so the count is still invalidated when the home
    // screen has been closed in the meantime.
    host.refreshInboxCount = [container] {
        invalidateHomeCounts(*container, HomeCounts{true, false, false});
    };
    return host;
}

} // namespace

// The home reference is used only before the wait; the callbacks hold copies of the context
// instead.
QCoro::Task<void> importFromDeviceAction(HomeScreen &home)
{
    const HomeContext context = home.context();
    state::ProviderContainer *container = context.container;
    intake::ImportActionRunners runners;
    // The host is built now, when the action starts, and not when the runner is called. Files and
    // folder get separate hosts so that each reports under its own kind.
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

} // namespace home
