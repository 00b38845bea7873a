// The quote and invoice editor and the dialogs of its save.
#include "Gallery.h"

#include <devices/PrintOptionsSheet.h>
#include <invoicing/editor/CreateInvoiceScreen.h>
#include <invoicing/documents/DocumentActions.h>
#include <invoicing/documents/DocumentGenerationDialog.h>
#include <invoicing/records/InvoiceListProvider.h>
#include <invoicing/records/InvoiceProviders.h>
#include <invoicing/settings/InvoiceSettingsProvider.h>
#include <invoicing/documents/PdfPreviewScreen.h>
#include <shell/Async.h>
#include <shell/RegionConfigProvider.h>
#include <workspace/ReferenceListsProviders.h>
#include <workspace/WorkspaceProviders.h>

namespace screenshot {

namespace {

// Tax is added on top of the prices, not contained in them: 900 of goods makes 90 of tax and a
// total of 990. The figures in sampleRecord() follow the same rule.
shell::RegionConfig sampleRegion()
{
    shell::RegionConfig r;
    r.taxName = QStringLiteral("GST");
    r.businessNumberLabel = QStringLiteral("ABN");
    r.defaultTaxRatePercent = 10;
    r.taxInclusive = false;
    return r;
}

// A container of fixed values; it lives as long as the tool. The workspace has no folders, so
// a save fails after its preview without reaching any service.
state::ProviderContainer *sampleContainer()
{
    // The next invoice number, 7, follows on from INV-0006 in sampleRecord().
    invoicing::InvoiceSettings settings;
    settings.businessName = QStringLiteral("Hillside Hay");
    settings.businessNumber = QStringLiteral("12 345 678 901");
    settings.nextInvoiceNumber = 7;
    settings.nextQuoteNumber = 3;
    settings.defaultNotes = QStringLiteral("Thank you for your business.");
    invoicing::ClientRecord acme;
    acme.name = QStringLiteral("Acme Farms");
    std::vector<state::Override> overrides;
    // The values are given directly, not through a task, so the editor has its settings from the
    // start and no picture catches it loading. The optional type is spelled out because the
    // provider's value may also be missing.
    overrides.push_back(invoicing::invoiceSettingsProvider.overrideWithValue(
        std::optional<invoicing::InvoiceSettings>(settings)));
    overrides.push_back(
        invoicing::clientListProvider.overrideWithValue(QList<invoicing::ClientRecord>{acme}));
    overrides.push_back(workspace::unitNamesProvider.overrideWithValue(
        QStringList{QStringLiteral("bales"), QStringLiteral("hours")}));
    // A workspace that is present but blank, which differs from nullopt, no workspace: a save gets
    // past the question of whether there is one and fails for want of a folder.
    overrides.push_back(workspace::workspaceProvider.overrideWithValue(
        std::optional<workspace::AppWorkspace>(workspace::AppWorkspace{})));
    overrides.push_back(shell::regionConfigProvider.overrideWithValue(
        std::optional<shell::RegionConfig>(sampleRegion())));
    // Each call creates a separate container, so the editor pictures do not share state.
    return new state::ProviderContainer(state::ContainerOptions{}, std::move(overrides));
}

// Stands in for page navigation. A pushed page is deleted at once and answers with an empty
// QVariant, like one closed without a result, so the caller must not touch the page afterwards.
// The second function ignores the result it is given.
invoicing::PageStack noPages()
{
    return {[](QWidget *page) -> QCoro::Task<QVariant> {
                delete page;
                co_return QVariant();
            },
            [](QVariant) {}};
}

// The totals are stored in the record, not worked out here, so they must be kept in step by hand:
// 20 x 4.5 = 90, 10 % tax is 9, together 99.
invoicing::InvoiceRecord sampleRecord()
{
    invoicing::InvoiceRecord r;
    r.id = QStringLiteral("inv-1");
    r.number = QStringLiteral("INV-0006");
    r.clientName = QStringLiteral("Acme Farms");
    r.clientAddressLine1 = QStringLiteral("1 Farm Rd");
    r.clientCity = QStringLiteral("Bathurst");
    r.issueDate = QDate(2025, 3, 5).startOfDay();
    r.dueDate = QDate(2025, 3, 19).startOfDay();
    r.lineItems = {{QStringLiteral("Lucerne hay"), 20, QStringLiteral("bale"), 4.5, 9}};
    r.subtotal = 90;
    r.taxAmount = 9;
    r.total = 99;
    r.templateId = QStringLiteral("modern");
    return r;
}

// Returns a function without parameters, the form a Shot takes, and holds copies of the arguments.
// The container and the screen are made when that function is called, not when the list is built.
std::function<QWidget *()> editorPage(std::optional<invoicing::InvoiceRecord> record,
                                      invoicing::InvoiceKind kind, bool failedSave)
{
    return [record, kind, failedSave] {
        invoicing::InvoiceEditorDialogs dialogs;
        // Answers yes at once without showing a page. Otherwise the save would wait at the preview
        // and never reach the failure that the picture is about.
        dialogs.preview = [](invoicing::PageStack, invoicing::PdfPreviewScreen::Options,
                             invoicing::PrintContext) -> QCoro::Task<std::optional<bool>> {
            co_return true;
        };
        auto *screen = new invoicing::CreateInvoiceScreen(*sampleContainer(), noPages(), record,
                                                          kind, dialogs);
        screen->resize(480, failedSave ? 2050 : 1500);
        // A given record brings its own contents; a new document gets a client and one line, 20 x
        // 45 = 900 before tax. The editor has to start with at least one row, as front() needs
        // one.
        if (!record) {
            invoicing::InvoiceEditor &e = screen->editor();
            e.clientName = QStringLiteral("Acme Farms");
            e.editDescription(*e.rows.front(), QStringLiteral("Round hay bales"));
            e.editQuantity(*e.rows.front(), QStringLiteral("20"));
            e.editUnitPrice(*e.rows.front(), QStringLiteral("45"));
        }
        // Runs after the screen is set up and is not awaited, so the screen is returned even if
        // the save has not finished yet.
        if (failedSave)
            shell::launchDetached(screen->save(), QStringLiteral("Screenshot: save"));
        return screen;
    };
}

// The dialog takes its preferred size but is at least 360 wide: a preferred width of 300 becomes
// 360, one of 420 stays.
QWidget *dialogShot(shell::AppDialog *dialog)
{
    dialog->resize(std::max(360, dialog->sizeHint().width()), dialog->sizeHint().height());
    return dialog;
}

} // namespace

// The three editor entries call editorPage() here, but that only makes the function; the dialogs
// are built inside lambdas. No widget exists until an entry's function is called.
std::vector<Shot> editorShots()
{
    using invoicing::InvoiceKind;
    return {
        {QStringLiteral("invoice-editor-new"), QStringLiteral("the editor on a new invoice"),
         editorPage(std::nullopt, InvoiceKind::invoice, false)},
        {QStringLiteral("invoice-editor-quote"), QStringLiteral("the editor on a new quote"),
         editorPage(std::nullopt, InvoiceKind::quote, false)},
        {QStringLiteral("invoice-editor-error"),
         QStringLiteral("editing an invoice after a failed save (no folder)"),
         editorPage(sampleRecord(), InvoiceKind::invoice, true)},
        {QStringLiteral("invoice-generating"), QStringLiteral("the save's progress, uploading"),
         [] {
             // Created at the uploading step directly; no save or upload runs behind it.
             return dialogShot(new invoicing::DocumentGenerationDialog(
                 nullptr, false, invoicing::DocumentGenerationStep::uploading));
         }},
        {QStringLiteral("invoice-preview"),
         QStringLiteral("the preview page (no rasteriser here: its fallback text)"),
         [] {
             invoicing::PdfPreviewScreen::Options o;
             // Just the opening marker of a PDF, with no pages behind it, which is enough for a
             // picture of the fallback text.
             o.pdf = "%PDF-1.4";
             o.label = QStringLiteral("screenshot");
             auto *screen = new invoicing::PdfPreviewScreen(o, invoicing::PrintContext{}, {});
             screen->resize(480, 720);
             return screen;
         }},
        {QStringLiteral("print-options"), QStringLiteral("the print route chooser"),
         [] { return dialogShot(new devices::PrintOptionsSheet(nullptr)); }},
        {QStringLiteral("invoice-saved"), QStringLiteral("the closing dialog of a new invoice"),
         [] {
             return dialogShot(invoicing::CreateInvoiceScreen::buildSavedDialog(
                 nullptr, InvoiceKind::invoice, false, true, {}));
         }},
        {QStringLiteral("missing-abn"), QStringLiteral("the missing business number question"),
         [] {
             // The label is written out here and should match businessNumberLabel in
             // sampleRegion(), as this dialog is built without the container.
             return dialogShot(invoicing::CreateInvoiceScreen::buildMissingBusinessNumberDialog(
                 nullptr, QStringLiteral("ABN")));
         }},
    };
}

} // namespace screenshot
