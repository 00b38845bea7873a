/*
 * Decides which page or action stands behind each home destination and opens the pages.
 * openDestination calls buildDestinationPage, which finds the table row, gives its builder a
 * callback that pops the page, tags the finished widget and returns it to be pushed on the
 * context. The private builders ahead of the tables adapt screens from other modules to the one
 * builder signature and join their back signal to that callback. A destination with no builder in
 * kTable has its run in kActions instead, which callers reach through homeActionFor.
 */
#include "home/HomeDestinations.h"

#include "home/settings/CategoriesColumnsScreen.h"
#include "home/settings/ClearSpreadsheetScreen.h"
#include "home/dashboard/DashboardScreen.h"
#include "home/settings/SettingsPages.h"
#include "entries/IntakeEntries.h"
#include "settings/ProjectPickerPages.h"
#include "entries/ReprocessEntries.h"

#include "home/HomePages.h"
#include "home/screen/HomeScreen.h"
#include "home/entries/ImportHistoryScreen.h"
#include "home/settings/MerchantDetectionScreen.h"
#include "home/settings/ReceiptAssistantScreens.h"
#include "home/settings/ReferenceListScreens.h"
#include "home/settings/SettingsScreen.h"
#include "home/sharing/ShareDownloadScreen.h"

#include "home/screen/HomeStats.h"

#include <intake/DiagnosticsServicesOf.h>
#include <intake/email/EmailImportScreen.h>
#include <intake/email/InboundReceipts.h>
#include <invoicing/clients/ClientsScreen.h>
#include <invoicing/records/InvoicesScreens.h>
#include <invoicing/settings/InvoicingSettingsScreen.h>
#include <logbook/LogbookScreen.h>
#include <shell/Async.h>
#include <shell/diagnostics/DiagnosticsScreen.h>

#include <stdexcept>

namespace home {

namespace {

// Builds the page without a parent, like the other builders here, and leaves placing it to whoever
// pushes it. The page is also the context object of the connection, so the connection goes away
// together with the page.
QWidget *diagnosticsPage(const HomeContext &context, PageClose close)
{
    auto *page = new shell::DiagnosticsScreen(intake::diagnosticsServicesOf(*context.container));
    page->setObjectName(QStringLiteral("diagnosticsPage"));
    QObject::connect(page, &shell::DiagnosticsScreen::backRequested, page, [close] { close(); });
    return page;
}

QWidget *clientsPage(const HomeContext &context, PageClose close)
{
    auto *page = new invoicing::ClientsScreen(*context.container);
    QObject::connect(page, &invoicing::ClientsScreen::backRequested, page, [close] { close(); });
    return page;
}

// Wraps push and pop for screens that open further pages themselves. The context is copied into
// both callbacks because they are called after the reference passed in may have ended.
invoicing::PageStack pageStackOf(const HomeContext &context)
{
    HomeContext c = context;
    return {[c](QWidget *page) { return c.push(page); }, [c](QVariant result) { c.pop(result); }};
}

QWidget *invoicesAndQuotesPage(const HomeContext &context, PageClose close)
{
    auto *page = new invoicing::InvoicesQuotesScreen({context.container, pageStackOf(context), {}});
    // The signal is declared in the base class DocumentListScreen, so it is named through that
    // class.
    QObject::connect(page, &invoicing::DocumentListScreen::backRequested, page,
                     [close] { close(); });
    return page;
}

QWidget *invoicingSettingsPage(const HomeContext &context, PageClose close)
{
    auto *page = new invoicing::InvoicingSettingsScreen(*context.container, pageStackOf(context));
    QObject::connect(page, &invoicing::InvoicingSettingsScreen::backRequested, page,
                     [close] { close(); });
    return page;
}

QWidget *vehicleLogbookPage(const HomeContext &context, PageClose close)
{
    auto *page = new logbook::LogbookScreen(*context.container);
    // The first callback puts the trip editor on top of the logbook. It returns nothing that could
    // be awaited, so the push task is detached under a label. The second callback pops with the
    // default result.
    page->setPageHost({[context](QWidget *editor) {
                           shell::launchDetached(context.push(editor),
                                                 QStringLiteral("Vehicle Logbook: trip editor"));
                       },
                       [context] { context.pop(); }});
    QObject::connect(page, &logbook::LogbookScreen::backRequested, page, [close] { close(); });
    return page;
}

// The e-mail import; its history button opens the import history.
QWidget *emailImportPage(const HomeContext &context, PageClose close)
{
    auto *page = new intake::EmailImportScreen(*context.container,
                                               intake::emailImportServicesOf(*context.container));
    HomeContext c = context;
    QObject::connect(page, &intake::EmailImportScreen::backRequested, page, [close] { close(); });
    // Opening the history through openDestination gives that page the same close callback and
    // destination tag as any other way in.
    QObject::connect(page, &intake::EmailImportScreen::historyRequested, page, [c] {
        shell::launchDetached(openDestination(Destination::importHistory, c),
                              QStringLiteral("E-mail import: history"));
    });
    return page;
}

// The pick-up on the home's first show; the inbox count follows what it filed.
QCoro::Task<void> pickUpEmailedReceipts(HomeScreen &home)
{
    // The container is fetched before the wait and is all the callback captures, so reporting
    // filed receipts does not depend on the home screen still being there.
    state::ProviderContainer *container = home.context().container;
    std::function<void()> filed = [container] {
        HomeCounts counts;
        counts.remaining = true;
        invalidateHomeCounts(*container, counts);
    };
    co_await intake::pickUpInboundReceiptsOnHomeOpen(*container, std::move(filed));
}

// One line per destination. Wire a screen by naming its builder in the third column.
const std::vector<DestinationEntry> kTable = {
    {Destination::dashboardAndCashbook, "Dashboard and Cashbook", &buildDashboardPage},
    {Destination::editReceipts, "Edit Previously Entered Receipts", &buildEditReceiptsPage},
    {Destination::restoreDeleted, "Restore Deleted Receipts", &buildRestoreDeletedPage},
    {Destination::invoicesAndQuotes, "Invoices and Quotes", &invoicesAndQuotesPage},
    {Destination::vehicleLogbook, "Vehicle Logbook", &vehicleLogbookPage},
    {Destination::shareAndDownload, "Share & Download", &buildShareDownloadPage},
    {Destination::settings, "Settings", &buildSettingsPage},
    {Destination::importFromDevice, "Import Receipts From Device", nullptr},
    {Destination::wifiScan, "Scan Receipt With WiFi Scanner", nullptr},
    {Destination::preScan, "Pre-Scan Text On Receipts For Faster Loading", &buildPreScanPage},
    {Destination::processReceipts, "Input Receipts", nullptr},
    {Destination::businessName, "Business Name", &buildBusinessNamePage},
    {Destination::categories, "Categories", &buildCategoriesPage},
    {Destination::merchantsAndItems, "Merchant and Items", &buildManageMerchantsPage},
    {Destination::merchantDetection, "Merchant Detection", &buildMerchantDetectionPage},
    {Destination::receiptAssistant, "Receipt Assistant", &buildReceiptAssistantPage},
    {Destination::clients, "Clients", &clientsPage},
    {Destination::units, "Units", &buildManageUnitsPage},
    {Destination::currency, "Currency", &buildCurrencyPage},
    {Destination::tax, "Tax", &buildTaxPage},
    {Destination::invoicing, "Invoicing", &invoicingSettingsPage},
    {Destination::emailImport, "Import Receipts by Email", &emailImportPage},
    {Destination::businessUse, "Business %", &buildBusinessUsePage},
    {Destination::switchProject, "Switch to Existing Project", &switchProjectPickerPage},
    {Destination::createProject, "Create New Project", &createProjectPickerPage},
    {Destination::clearSpreadsheet, "Clear Spreadsheet", &buildClearSpreadsheetPage},
    {Destination::diagnostics, "Diagnostics", &diagnosticsPage},
    {Destination::importHistory, "Import history", &buildImportHistoryPage},
};

// The home's actions, wired the same way: name the action's run in the second column.
const std::vector<HomeActionEntry> kActions = {
    {Destination::importFromDevice, &importFromDeviceAction},
    {Destination::wifiScan, &importWifiScan},
    {Destination::preScan, nullptr},
    {Destination::processReceipts, &openInputReceiptsQueue},
};

} // namespace

// Makes the pick-up, which is private to this file, reachable from outside under the same type as
// the table's actions.
HomeActionRun const kEmailPickUpOnHomeOpen = &pickUpEmailedReceipts;

const std::vector<HomeActionEntry> &homeActionTable()
{
    return kActions;
}

// Null has two meanings here: the destination is not in kActions, as with settings, or its row
// carries no run, as with preScan, which opens a page instead. Test the result before calling it.
HomeActionRun homeActionFor(Destination destination)
{
    for (const HomeActionEntry &entry : kActions)
        if (entry.destination == destination)
            return entry.run;
    return nullptr;
}

const std::vector<DestinationEntry> &destinationTable()
{
    return kTable;
}

// Returns a reference into the constant table, so it stays valid for the rest of the program. A
// new Destination value needs a row in kTable, or this throws as soon as it is asked for.
const DestinationEntry &destinationEntry(Destination destination)
{
    for (const DestinationEntry &entry : kTable)
        if (entry.destination == destination)
            return entry;
    throw std::logic_error("destination missing from the table");
}

QWidget *buildDestinationPage(Destination destination, const HomeContext &context)
{
    const DestinationEntry &entry = destinationEntry(destination);
    // The page keeps the close callback for as long as it lives, while the context reference is
    // good for this call alone, hence the copy.
    HomeContext c = context;
    PageClose close = [c] { c.pop(); };
    // Destinations that are run as actions have a null builder. Asking for wifiScan as a page
    // therefore ends in this exception and not in a call through a null pointer.
    if (!entry.build)
        throw std::logic_error("destination without a page builder");
    QWidget *page = entry.build(context, close);
    // The tag lets other code tell from the widget which destination it shows; it is stored as the
    // enum's integer value.
    page->setProperty("destination", static_cast<int>(destination));
    return page;
}

// The context is taken by value because the coroutine frame can outlive its caller, for example
// when the task is detached. An exception from building the page is kept in the task and comes out
// where the task is awaited.
QCoro::Task<void> openDestination(Destination destination, HomeContext context)
{
    QWidget *page = buildDestinationPage(destination, context);
    co_await context.push(page);
}

} // namespace home
