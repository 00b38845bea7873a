// The four document templates, painted as they come out of the PDF generator.
#include "Gallery.h"

#include <invoicing/clients/ClientsScreen.h>
#include <invoicing/documents/DocumentTemplates.h>
#include <invoicing/records/InvoiceProviders.h>
#include <shell/Async.h>
#include <shell/Errors.h>
#include <shell/RegionConfigProvider.h>
#include <shell/theme/AppTheme.h>
#include <workspace/WorkspaceProviders.h>

#include <QLabel>
#include <QPixmap>

namespace screenshot {

namespace {

// The totals are typed in, not worked out, so they must be changed along with the lines. The lines
// come to 20 * 4.5 + 10 + 2.5 * 4 = 110. Taking off 10 leaves 100, the line taxes of 9 + 1 shrink
// by the same share to 9.09, and 100 + 9.09 gives 109.09.
invoicing::InvoicePdfContent sampleDocument()
{
    using invoicing::InvoiceLineItem;
    invoicing::InvoicePdfContent c;
    c.settings.businessName = QStringLiteral("Hillside Hay");
    c.settings.businessNumber = QStringLiteral("12 345 678 901");
    c.settings.addressLine1 = QStringLiteral("5 Hill St");
    c.settings.city = QStringLiteral("Orange");
    c.settings.state = QStringLiteral("NSW");
    c.settings.email = QStringLiteral("hay@example.com");
    c.businessNumberLabel = QStringLiteral("ABN");
    c.clientName = QStringLiteral("Acme Farms");
    // The line break splits the address in two, so the templates are also shown with an address of
    // more than one line.
    c.clientAddress = QStringLiteral("1 Farm Rd\nBathurst NSW 2795");
    c.clientEmail = QStringLiteral("accounts@acme.example");
    c.number = QStringLiteral("INV-0007");
    c.date = QDate(2025, 3, 5);
    c.lineItems = {{QStringLiteral("Lucerne hay"), 20, QStringLiteral("bales"), 4.5, 9},
                   {QStringLiteral("Delivery"), 1, QString(), 10, 1},
                   {QStringLiteral("Straw"), 2.5, QString(), 4, 0}};
    c.taxEnabled = true;
    c.taxLabel = QStringLiteral("GST");
    c.totals = {10, 110, 9.09, 109.09};
    c.notes = QStringLiteral("Thank you for your business.");
    c.paymentInstructions = QStringLiteral("BSB 062-000 Account 1234 5678");
    // The amount at the end repeats the total above and has to follow it.
    c.paymentLink = QStringLiteral("https://paypal.me/jo/109.09");
    c.title = QStringLiteral("Tax Invoice");
    // The accent comes from the app's theme, so a theme change alters these pictures; the other
    // three colours are fixed.
    c.accentColour = shell::appTheme().primary;
    c.headingColour = QColor(0x1A, 0x1A, 0x1A);
    c.bodyTextColour = QColor(0x33, 0x33, 0x33);
    c.tableLineColour = QColor(0xBF, 0xBF, 0xBF);
    return c;
}

// Figures in the hundreds of trillions of trillions: the number columns and the totals make room
// rather than wrapping their figures or their captions.
invoicing::InvoicePdfContent largeAmountsDocument()
{
    // Starts from the ordinary sample, so the lines, totals and link are all that differ from the
    // classic picture.
    invoicing::InvoicePdfContent c = sampleDocument();
    c.lineItems = {{QStringLiteral("Harvest contract"), 1, QString(), 1e20, 1e19},
                   {QStringLiteral("Delivery"), 1, QString(), 12e6, 1.2e6}};
    // Follows the same sums as the sample, with 20 taken off and the tax 2 lower, hence the 22. At
    // this size neighbouring doubles are 16384 apart, so the 22 is lost in rounding and the total
    // agrees with the link below only to within that step.
    c.totals = {20, 1e20 + 12e6, 1e19 + 1.2e6 - 2, 1.1e20 + 13.2e6 - 22};
    c.paymentLink = QStringLiteral("https://paypal.me/jo/110000000000013200000.00");
    return c;
}

// The document arrives as a function rather than a value, so its content, including the theme
// colour, is read when the picture is taken. Callers that leave it out get sampleDocument.
std::function<QWidget *()> documentPage(invoicing::InvoiceTemplate layout, bool paid,
                                        invoicing::InvoicePdfContent (*content)() = sampleDocument)
{
    return [layout, paid, content] {
        auto *label = new QLabel;
        const QImage page = invoicing::renderInvoicePageImage(content(), layout,
                                                              Qt::white, paid, 1.0);
        label->setPixmap(QPixmap::fromImage(page));
        // Fixing the label to the size of the rendered page shows it whole, with no scaling or
        // border around it.
        label->setFixedSize(page.size());
        return label;
    };
}

// Empty strings are allowed and give clients with gaps, such as one without an e-mail. The state
// is always NSW, even for a client that has no street or city.
invoicing::ClientRecord sampleClient(const QString &name, const QString &email,
                                     const QString &line1, const QString &city)
{
    invoicing::ClientRecord c;
    c.name = name;
    c.email = email;
    c.addressLine1 = line1;
    c.city = city;
    c.state = QStringLiteral("NSW");
    return c;
}

// The screen over a fixed client list; the container lives as long as the tool.
std::function<QWidget *()> clientsPage(QList<invoicing::ClientRecord> clients, bool failedSave)
{
    return [clients, failedSave] {
        std::vector<state::Override> overrides;
        overrides.push_back(invoicing::clientListProvider.overrideWithValue(clients));
        // An empty optional is a finished answer that there is no workspace, and the region below
        // is absent in the same way. The client list does not depend on either, as it is
        // overridden itself.
        overrides.push_back(workspace::workspaceProvider.overrideWithValue(
            std::optional<workspace::AppWorkspace>()));
        overrides.push_back(
            shell::regionConfigProvider.overrideWithValue(std::optional<shell::RegionConfig>()));
        auto *container =
            new state::ProviderContainer(state::ContainerOptions{}, std::move(overrides));
        // The screen gets the container by reference and does not own it, so the container must
        // not be deleted while the screen exists.
        auto *screen = new invoicing::ClientsScreen(*container);
        screen->resize(720, 560);
        // Sends a failing action through the screen's own runClientAction, so the message in the
        // picture takes the same route as that of a real action.
        if (failedSave) {
            std::function<QCoro::Task<void>()> conflict = []() -> QCoro::Task<void> {
                throw shell::ChangeConflictError(QStringLiteral(
                    "This client was changed elsewhere since it was opened. Close this without "
                    "saving, reload it, and try your change again."));
                // Never reached, but its presence makes the lambda a coroutine. Without it the
                // lambda would have no coroutine body, and the exception would leave the call
                // itself instead of being kept in the task.
                co_return;
            };
            // The action is started without being waited for, so the function can return the
            // screen straight away.
            shell::launchDetached(screen->runClientAction(std::move(conflict)));
        }
        return screen;
    };
}

} // namespace

std::vector<Shot> invoiceShots()
{
    using invoicing::InvoiceTemplate;
    // The four templates share one document, which makes their layouts easy to compare; the bold
    // one is also the picture with the paid mark. The large figures use the classic layout, so
    // they can be held against the first picture.
    return {
        {QStringLiteral("invoice-classic"), QStringLiteral("invoice, classic template"),
         documentPage(InvoiceTemplate::classic, false)},
        {QStringLiteral("invoice-modern"), QStringLiteral("invoice, modern template"),
         documentPage(InvoiceTemplate::modern, false)},
        {QStringLiteral("invoice-minimal"), QStringLiteral("invoice, minimal template"),
         documentPage(InvoiceTemplate::minimal, false)},
        {QStringLiteral("invoice-bold"), QStringLiteral("customer receipt, bold template, PAID"),
         documentPage(InvoiceTemplate::bold, true)},
        {QStringLiteral("invoice-classic-large-amounts"),
         QStringLiteral("invoice, classic template, figures beyond a billion"),
         documentPage(InvoiceTemplate::classic, false, largeAmountsDocument)},
        {QStringLiteral("clients"), QStringLiteral("Manage Clients with saved clients"),
         clientsPage(
             {sampleClient(QStringLiteral("Acme Farms"), QStringLiteral("accounts@acme.example"),
                           QStringLiteral("1 Farm Rd"), QStringLiteral("Bathurst")),
              sampleClient(QStringLiteral("Bolt Transport"), QString(),
                           QStringLiteral("22 Depot Lane"), QStringLiteral("Orange")),
              sampleClient(QStringLiteral("Cara Stables"), QStringLiteral("cara@example.com"),
                           QString(), QString())},
             false)},
        {QStringLiteral("clients-empty"), QStringLiteral("Manage Clients without clients"),
         clientsPage({}, false)},
        {QStringLiteral("clients-error"), QStringLiteral("Manage Clients after a failed save"),
         clientsPage(
             {sampleClient(QStringLiteral("Acme Farms"), QStringLiteral("accounts@acme.example"),
                           QStringLiteral("1 Farm Rd"), QStringLiteral("Bathurst"))},
             true)},
        {QStringLiteral("client-dialog"), QStringLiteral("the Edit client dialog"),
         [] {
             // Built from a record alone, without a container or a client list. The last argument
             // is the business number label, the same one that sampleDocument uses.
             auto *dialog = new invoicing::ClientDialog(
                 nullptr,
                 sampleClient(QStringLiteral("Acme Farms"), QStringLiteral("accounts@acme.example"),
                              QStringLiteral("1 Farm Rd"), QStringLiteral("Bathurst")),
                 QStringLiteral("ABN"));
             // The width is set by hand and the height follows the dialog's hint, so a field added
             // to the dialog makes the picture taller.
             dialog->resize(420, dialog->sizeHint().height());
             return dialog;
         }},
    };
}

} // namespace screenshot
