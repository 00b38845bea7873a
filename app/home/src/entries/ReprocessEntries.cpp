/*
 * Opens the saved-receipt screens and turns their outcome into refreshes of home's data. The two
 * page builders fill a service struct from the container and pass it on with the close callback.
 * Receipts picked in the edit list open through openReprocessScreen(), which waits for the page's
 * result and refreshes only after a change.
 */
#include "ReprocessEntries.h"

#include "home/screen/HomeStats.h"

#include <intake/prescan/PreScan.h>
#include <intake/delete/RubbishRestoreScreen.h>
#include <review/reprocess/EditReceiptsListScreen.h>
#include <review/reprocess/ReprocessReceiptScreen.h>
#include <shell/WriteRefresh.h>
#include <state/Container.h>
#include <workspace/cashbook/CashbookProviders.h>

#include <QVariant>

namespace home {

QCoro::Task<bool> openReprocessScreen(HomeContext context, workspace::ReceiptEntry record,
                                      QString tab)
{
    state::ProviderContainer *container = context.container;
    // The callback gets its own copy of the context, as the page calls it long after this line.
    HomeContext c = context;
    auto *page = new review::ReprocessReceiptScreen(
        review::reprocessScreenServicesOf(*container), std::move(record), std::move(tab),
        [c](bool result) { c.pop(QVariant(result)); });
    const QVariant result = co_await context.push(page);
    // An invalid result counts as unchanged, so only a valid one that converts to true leads to
    // the refreshes.
    const bool changed = result.isValid() && result.toBool();
    if (changed) {
        shell::wrote(*container, shell::Write::receiptReprocessed, {tab});
        // Saving or deleting here touches the processed and deleted counts; the inbox count, the
        // first flag, stays as it is.
        invalidateHomeCounts(*container, HomeCounts{false, true, true});
    }
    co_return changed;
}

QWidget *buildEditReceiptsPage(const HomeContext &context, PageClose close)
{
    state::ProviderContainer *container = context.container;
    const intake::PreScanServices intake = intake::preScanServicesOf(*container);
    review::EditReceiptsListServices services;
    services.cashbook = container->read(workspace::cashbookServiceProvider);
    services.workspace = intake.workspace;
    services.regionConfig = intake.regionConfig;
    HomeContext c = context;
    // Captured by value, since the list screen keeps this callback after the function has
    // returned.
    services.openReceipt = [c](workspace::ReceiptEntry record, QString tab) {
        return openReprocessScreen(c, std::move(record), std::move(tab));
    };
    // Home refreshes its counts when the page closes.
    return new review::EditReceiptsListScreen(std::move(services), [close] { close(); });
}

QWidget *buildRestoreDeletedPage(const HomeContext &context, PageClose close)
{
    state::ProviderContainer *container = context.container;
    const intake::PreScanServices intake = intake::preScanServicesOf(*container);
    intake::RubbishRestoreServices services;
    services.workspace = intake.workspace;
    services.drive = intake.drive;
    services.log = intake.log;
    return new intake::RubbishRestoreScreen(std::move(services), [close] { close(); });
}

} // namespace home
