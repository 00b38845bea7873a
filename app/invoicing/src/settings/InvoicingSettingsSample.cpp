/*
 * Renders a sample invoice, quote or receipt from what the settings form holds at that moment,
 * saved or not, and opens it in a view-only preview. Typed details are laid over the stored
 * settings, which still supply the style. Tax and currency come from the region, and client and
 * line items from the sample data. One run is allowed at a time, and errors go to the same panel
 * that saving uses.
 */
#include "invoicing/settings/InvoicingSettingsScreen.h"

#include "InvoicingSettingsParts.h"

#include "invoicing/settings/InvoiceSettingsProvider.h"

#include "invoicing/documents/InvoicePdf.h"
#include "invoicing/documents/PdfPreviewScreen.h"
#include "invoicing/documents/SampleDocument.h"

#include <shell/Async.h>
#include <shell/ErrorCapture.h>
#include <shell/theme/AppTheme.h>

#include <QCoro/QCoroTask>
#include <signalwait/SignalWait.h>

namespace invoicing {

using settingsparts::currentRegion;
using settingsparts::kBusinessNumber;
using settingsparts::kCustomLabel;
using settingsparts::kPaymentLink;

// The kind is taken by value because it is still needed after several waits, when the caller's
// string may be gone. Any kind other than "quote" or "receipt" is treated as an invoice.
QCoro::Task<void> InvoicingSettingsScreen::previewSampleDocument(QString kind)
{
    const std::optional<shell::RegionConfig> region = currentRegion(m_container);
    if (!region || m_rendering)
        co_return;
    shell::ScreenGuard guard(this);
    m_rendering = true;
    // Clears the previous failure, so that refresh() takes the old panel away while the new run is
    // under way.
    m_error = nullptr;
    m_stack.clear();
    refresh();
    try {
        if (m_logoState == LogoBoxState::loading) {
            // The logo bytes are read further down, so going on at once would render a document
            // without the logo that is still on its way.
            const signalwait::SignalWait settled(this, &InvoicingSettingsScreen::logoLoadSettled);
            co_await settled.emitted();
        }
        if (!guard)
            co_return;
        // The first fallback covers a provider with no value, the second a load that found no
        // settings. Nothing is waited for here, unlike in saving.
        const InvoiceSettings stored = m_container.read(invoiceSettingsProvider)
                                           .valueOrNone()
                                           .value_or(std::nullopt)
                                           .value_or(InvoiceSettings{});
        InvoiceSettings business = stored;
        business.businessName = text(QStringLiteral("Business name"));
        if (business.businessName.isEmpty())
            business.businessName = kSampleBusinessName;
        business.businessNumber = text(kBusinessNumber);
        business.addressLine1 = text(QStringLiteral("Address line 1"));
        business.addressLine2 = text(QStringLiteral("Address line 2"));
        business.city = text(QStringLiteral("City"));
        business.state = text(QStringLiteral("State"));
        business.postcode = text(QStringLiteral("Postcode"));
        business.email = text(QStringLiteral("Email"));
        business.invoiceHeading = text(QStringLiteral("Invoice heading"));

        const bool quote = kind == QStringLiteral("quote");
        const bool receipt = kind == QStringLiteral("receipt");
        InvoicePdfRequest r;
        // The typed number wins over the stored one: "7" gives INV-0007. A field that is blank or
        // not a whole number uses the stored next number. Receipts share the invoice prefix and
        // counter.
        r.number =
            quote ? sampleDocumentNumber(QStringLiteral("Q-"),
                                         wholeNumberField(text(QStringLiteral("Next quote #")))
                                             .value_or(stored.nextQuoteNumber))
                  : sampleDocumentNumber(QStringLiteral("INV-"),
                                         wholeNumberField(text(QStringLiteral("Next invoice #")))
                                             .value_or(stored.nextInvoiceNumber));
        r.settings = business;
        // An invoice gets no title here; its typed heading travels in business.invoiceHeading.
        if (quote)
            r.title = text(QStringLiteral("Quote heading"));
        else if (receipt)
            r.title = text(QStringLiteral("Receipt heading"));
        r.paidStamp = receipt;
        r.businessNumberLabel = text(kCustomLabel);
        r.currencySymbol = region->currencySymbol;
        r.requestedDiscount = 0;
        r.notes = text(QStringLiteral("Default invoice notes"));
        // A receipt leaves out the payment details, and the payment link is kept for invoices
        // alone.
        r.paymentInstructions = receipt ? QString() : text(QStringLiteral("Payment details"));
        r.paymentLinkUserName = quote || receipt ? QString() : text(kPaymentLink);
        r.layout = m_template;
        const InvoiceStyle &style = stored.style;
        r.accentColour = style.accentOverride.value_or(shell::appTheme().primary);
        r.backgroundColour = style.background;
        r.headingColour = style.heading;
        r.bodyTextColour = style.bodyText;
        r.tableLineColour = style.tableLine;
        r.logoScale = style.logoScale;
        r.logoPosition = style.logoPosition;
        // Both tests matter: a logo that failed to load or was removed leaves logoBytes unset, and
        // the document is built without one.
        if (m_logoState == LogoBoxState::loaded && !m_logoBytes.isEmpty())
            r.logoBytes = m_logoBytes;
        r.taxEnabled = !region->taxName.isEmpty();
        r.taxLabel = region->taxName;
        r.taxInclusive = region->taxInclusive;
        // A region rate of 0 becomes 10 for the sample lines, while a rate of 12.5 is used as it
        // is.
        const double rate = region->defaultTaxRatePercent == 0 ? 10 : region->defaultTaxRatePercent;
        r.lineItems = sampleDocumentLines(r.taxEnabled, r.taxInclusive, rate);
        r.date = QDate::currentDate();
        r.clientName = kSampleClientName;
        r.clientEmail = kSampleClientEmail;
        r.clientAddress = kSampleClientAddress;
        // Read before the request is moved away below. The layout is copied too, since another
        // template can be chosen during the wait and the label should name the one rendered.
        const bool withLogo = r.logoBytes.has_value();
        const InvoiceTemplate layout = m_template;
        const QByteArray pdf = co_await buildInvoicePdf(std::move(r));
        if (!guard)
            co_return;
        PdfPreviewScreen::Options options;
        options.pdf = pdf;
        options.viewOnly = true;
        options.title = QStringLiteral("Preview");
        options.label = kind + QStringLiteral(" appearance preview, template=") +
                        storedName(layout) + QStringLiteral(", logo=") +
                        (withLogo ? QStringLiteral("true") : QStringLiteral("false"));
        PrintContext print;
        print.screen = this;
        print.pages = m_pages;
        (void)co_await PdfPreviewScreen::open(m_pages, std::move(options), std::move(print));
    } catch (...) {
        if (guard) {
            m_error = std::current_exception();
            m_stack = shell::currentStackText();
        }
    }
    // The returns above skip this only when the screen is gone. Otherwise the flag must drop on
    // every path, or the preview buttons would stay disabled.
    if (guard) {
        m_rendering = false;
        refresh();
    }
}

} // namespace invoicing
