// The Invoices and Quotes screens, the document action dialogs, Customize Appearance and the
// Invoicing settings.
#include "Gallery.h"

#include <invoicing/settings/AppearanceScreen.h>
#include <invoicing/documents/DocumentActionDialogs.h>
#include <invoicing/records/InvoiceListProvider.h>
#include <invoicing/settings/InvoiceSettingsProvider.h>
#include <invoicing/records/InvoicesScreens.h>
#include <invoicing/settings/InvoicingSettingsScreen.h>
#include <shell/RegionConfigProvider.h>
#include <workspace/WorkspaceProviders.h>
#include <workspace/demo/DemoGateways.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace screenshot {

namespace {

using invoicing::InvoiceKind;
using invoicing::InvoiceRecord;
using invoicing::InvoiceStatus;

// The number doubles as the record's id and as the end of its file id, "INV-0012" giving
// "file-INV-0012", so numbers must not repeat within a list. Dates count from today, which keeps
// an overdue invoice overdue on whatever day the tool runs: issued 20 days ago and due in -6 days
// means it fell due six days ago.
InvoiceRecord record(const QString &number, InvoiceKind kind, InvoiceStatus status,
                     const QString &client, double total, int issuedDaysAgo,
                     std::optional<int> dueInDays)
{
    InvoiceRecord r;
    r.id = number;
    r.number = number;
    r.kind = kind;
    r.status = status;
    r.clientName = client;
    r.issueDate = QDate::currentDate().addDays(-issuedDaysAgo).startOfDay();
    // Without a value the due date keeps its default; the quotes in everyStatus() use this.
    if (dueInDays)
        r.dueDate = QDate::currentDate().addDays(*dueInDays).startOfDay();
    r.total = total;
    // Unlike the issue date, which is cut to the start of the day, this keeps the current time of
    // day.
    r.createdAt = QDateTime::currentDateTime().addDays(-issuedDaysAgo);
    r.processedFileId = QStringLiteral("file-") + number;
    return r;
}

// Overdue is not a status: INV-0011 is a sent invoice whose due date has passed, while INV-0012 is
// sent and still has twelve days. The four invoices all fall due 14 days after issue, for example
// 40 days ago and -26. Keep the two numbers in step when adding one.
QList<InvoiceRecord> everyStatus()
{
    return {
        record(QStringLiteral("INV-0012"), InvoiceKind::invoice, InvoiceStatus::sent,
               QStringLiteral("Hillside Hay"), 1127.27, 2, 12),
        record(QStringLiteral("INV-0011"), InvoiceKind::invoice, InvoiceStatus::sent,
               QStringLiteral("Acme Farms"), 480, 20, -6),
        record(QStringLiteral("Q-0004"), InvoiceKind::quote, InvoiceStatus::sent,
               QStringLiteral("Riverbend Stables"), 2350, 4, std::nullopt),
        record(QStringLiteral("INV-0010"), InvoiceKind::invoice, InvoiceStatus::paid,
               QStringLiteral("Greenacre Co-op"), 96.5, 40, -26),
        record(QStringLiteral("INV-0009"), InvoiceKind::invoice, InvoiceStatus::voided,
               QStringLiteral("Acme Farms"), 210, 60, -46),
        record(QStringLiteral("Q-0003"), InvoiceKind::quote, InvoiceStatus::voided,
               QStringLiteral("Hillside Hay"), 75, 70, std::nullopt),
    };
}

// A rate of 10 percent that is added on top of prices, since taxInclusive is false.
shell::RegionConfig sampleRegion()
{
    shell::RegionConfig r;
    r.taxName = QStringLiteral("GST");
    r.businessNumberLabel = QStringLiteral("ABN");
    r.defaultTaxRatePercent = 10;
    r.taxInclusive = false;
    return r;
}

// Paints the logo in memory, so the tool needs no image file beside it. The result is a complete
// PNG, ready to be the content of a file in the demo store.
QByteArray logoPng()
{
    QImage image(96, 96, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before painting. The corners around
    // the circle stay transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.setPen(Qt::NoPen);
    // The circle runs from 8 to 88, which leaves a margin of 8 pixels on each side of the 96.
    p.drawEllipse(8, 8, 80, 80);
    // The circle was drawn without a pen to avoid an outline, but text is drawn with the pen, so
    // one has to be set again or the letter would not appear.
    p.setPen(Qt::white);
    QFont f = p.font();
    // A size in pixels keeps the letter in proportion to the circle whatever resolution the image
    // reports.
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("H"));
    // Painting ends before the image is encoded below, so the painter no longer holds it.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes and must be open before the image can be saved to it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A container of fixed values over the demo stores (which hold the logo); it lives as long as
// the tool.
state::ProviderContainer *sampleContainer(QList<InvoiceRecord> records, bool withLogo)
{
    // Created on the first call and shared by all later ones. A logo added for one container
    // therefore stays in the store, but the settings of the others do not point to it.
    static workspace::DemoGateways demo = workspace::DemoGateways::create();
    invoicing::InvoiceSettings settings;
    settings.businessName = QStringLiteral("Hillside Hay");
    settings.businessNumber = QStringLiteral("12 345 678 901");
    settings.addressLine1 = QStringLiteral("5 Hill St");
    settings.city = QStringLiteral("Orange");
    settings.state = QStringLiteral("NSW");
    settings.postcode = QStringLiteral("2800");
    settings.email = QStringLiteral("accounts@hillside.example");
    // One past the highest numbers in everyStatus(), INV-0012 and Q-0004.
    settings.nextInvoiceNumber = 13;
    settings.nextQuoteNumber = 5;
    settings.paymentInstructions = QStringLiteral("BSB 062-000, account 1234 5678");
    settings.templateId = QStringLiteral("modern");
    // This has to come before the overrides, because the settings are copied into one of them and
    // an id set later would not reach the screen. The content is filled in through the reference
    // that addFile returns, and the new file's id links the settings to it.
    if (withLogo) {
        workspace::DemoDriveItem &logo = demo.driveStore->addFile(
            QStringLiteral("Invoice Logo - logo.png"), QStringLiteral("image/png"), {});
        logo.content = logoPng();
        settings.logoFileId = logo.id;
    }
    std::vector<state::Override> overrides;
    overrides.push_back(workspace::gatewaysProvider.overrideWithValue(demo.pair()));
    overrides.push_back(invoicing::invoiceSettingsProvider.overrideWithValue(
        std::optional<invoicing::InvoiceSettings>(settings)));
    overrides.push_back(invoicing::invoiceListProvider.overrideWithValue(std::move(records)));
    overrides.push_back(workspace::workspaceProvider.overrideWithValue(
        std::optional<workspace::AppWorkspace>(workspace::AppWorkspace{})));
    // The optional is spelled out because the provider's value may be absent; here the region is
    // present.
    overrides.push_back(shell::regionConfigProvider.overrideWithValue(
        std::optional<shell::RegionConfig>(sampleRegion())));
    return new state::ProviderContainer(state::ContainerOptions{}, std::move(overrides));
}

// Stands in for navigation. A pushed page is deleted at once and answers with an empty QVariant,
// as if it had been closed without a result, so callers must not touch the page after pushing it.
// The second callback ignores its value.
invoicing::PageStack noPages()
{
    return {[](QWidget *page) -> QCoro::Task<QVariant> {
                delete page;
                co_return QVariant();
            },
            [](QVariant) {}};
}

// Returns a function, so the container and the screen are created when the picture is taken, with
// a fresh container for each picture. The records are captured by value and may outlive the
// caller's list.
std::function<QWidget *()> listPage(invoicing::DocumentListMode mode, QList<InvoiceRecord> records)
{
    return [mode, records] {
        invoicing::InvoicesScreenContext context{sampleContainer(records, false), noPages(), {}};
        invoicing::DocumentListScreen *screen = nullptr;
        // The three screens share a base class, which lets one variable hold whichever is chosen.
        // The last branch takes any mode other than unpaid and quotes, so a new mode would show
        // the Invoices page until it gets a branch of its own.
        if (mode == invoicing::DocumentListMode::unpaid)
            screen = new invoicing::InvoicesQuotesScreen(context);
        else if (mode == invoicing::DocumentListMode::quotes)
            screen = new invoicing::QuotesListScreen(context);
        else
            screen = new invoicing::InvoicesListScreen(context);
        screen->resize(480, 900);
        return screen;
    };
}

// Uses the dialog's preferred size but never goes below 360 pixels in width: a hint of 300 by 180
// becomes 360 by 180, while 420 by 180 stays as it is.
QWidget *dialogShot(shell::AppDialog *dialog)
{
    dialog->resize(std::max(360, dialog->sizeHint().width()), dialog->sizeHint().height());
    return dialog;
}

} // namespace

std::vector<Shot> invoiceListShots()
{
    using invoicing::DocumentListMode;
    // The dates are fixed when this list is made, not when a picture is taken. The same six
    // records go to three pages, so the difference between those pictures comes from the screens.
    const QList<InvoiceRecord> all = everyStatus();
    return {
        {QStringLiteral("invoices-quotes-empty"),
         QStringLiteral("Invoices and Quotes before the first document"),
         listPage(DocumentListMode::unpaid, {})},
        {QStringLiteral("invoices-quotes"),
         QStringLiteral("Invoices and Quotes: the unpaid invoices (one overdue)"),
         listPage(DocumentListMode::unpaid, all)},
        {QStringLiteral("invoices-list"),
         QStringLiteral("the Invoices page: sent, overdue, paid and voided cards"),
         listPage(DocumentListMode::invoices, all)},
        {QStringLiteral("quotes-list"), QStringLiteral("the Quotes page: a sent and a voided quote"),
         listPage(DocumentListMode::quotes, all)},
        {QStringLiteral("quotes-list-empty"), QStringLiteral("the Quotes page without quotes"),
         listPage(DocumentListMode::quotes, {})},
        {QStringLiteral("void-dialog"), QStringLiteral("the void question of an invoice"),
         [] { return dialogShot(invoicing::buildVoidDialog(nullptr, InvoiceKind::invoice)); }},
        {QStringLiteral("paid-receipt-dialog"),
         QStringLiteral("the question after the payment date"),
         [] { return dialogShot(invoicing::buildPaidReceiptDialog(nullptr)); }},
        {QStringLiteral("receipt-progress"), QStringLiteral("\"Generating receipt…\""),
         [] { return dialogShot(new invoicing::ReceiptProgressDialog(nullptr)); }},
        {QStringLiteral("appearance"),
         QStringLiteral("Customize Appearance (no rasteriser here: the preview box spins)"),
         [] {
             // The container is passed by reference and is not owned by the screen. No records or
             // logo are needed for this page.
             auto *screen = new invoicing::AppearanceScreen(*sampleContainer({}, false));
             screen->resize(480, 1400);
             return screen;
         }},
        {QStringLiteral("invoicing-settings"),
         QStringLiteral("the Invoicing settings with a logo"),
         [] {
             // The one picture that asks for the logo; passing false here would show the page
             // without it.
             auto *screen =
                 new invoicing::InvoicingSettingsScreen(*sampleContainer({}, true), noPages());
             screen->resize(480, 2000);
             return screen;
         }},
        {QStringLiteral("remove-logo-dialog"), QStringLiteral("the question before the logo goes"),
         [] {
             return dialogShot(invoicing::InvoicingSettingsScreen::buildRemoveLogoDialog(nullptr));
         }},
    };
}

} // namespace screenshot
