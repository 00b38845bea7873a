/*
 * Turns an invoice request, or a stored record, into the bytes of a PDF. A record is first mapped
 * onto a request; pdfContent then reduces the request to values ready to draw, and
 * renderInvoicePage paints them. Totals are settled in one place, either from figures the request
 * brings or by adding up its lines. A missing or unreadable logo does not stop the document.
 */
#include "invoicing/documents/InvoicePdf.h"

#include <shell/DiagnosticsLog.h>

#include <QBuffer>
#include <QImageReader>
#include <QRegularExpression>

namespace invoicing {

// Gives nullopt when the bytes are not a readable image. errorText may be null, and is written
// only on failure.
std::optional<QImage> decodeLogoImage(const QByteArray &bytes, QString *errorText)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies the orientation stored in the image's metadata, so a logo photographed sideways
    // comes out upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        if (errorText)
            *errorText = reader.errorString();
        return std::nullopt;
    }
    return image;
}

namespace {

// A logo that cannot be read is left off rather than failing the document.
std::optional<QImage> decodeLogo(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    QString error;
    std::optional<QImage> image = decodeLogoImage(*bytes, &error);
    if (!image) {
        shell::DiagnosticsLog::instance().append(
            QStringLiteral("Invoice PDF: logo could not be decoded (%1 bytes, %2); the document "
                           "is made without it")
                .arg(bytes->size())
                .arg(error));
        return std::nullopt;
    }
    return image;
}

} // namespace

// The two paths treat the discount differently. With a given subtotal it comes off after tax and
// the tax stays as it is: 100 plus 10 tax less 20 gives 90. When the lines are summed,
// allocateDiscount shrinks the tax in proportion: 100 less 20 carries 8 tax and gives 88.
DocumentTotals documentTotals(const InvoicePdfRequest &r)
{
    DocumentTotals t;
    if (r.givenSubtotal) {
        t.subtotal = *r.givenSubtotal;
        t.tax = r.givenTax.value_or(0.0);
        // Credit documents can have a negative sum: then there is nothing to discount.
        t.discount = std::clamp(r.requestedDiscount, 0.0, std::max(0.0, t.subtotal + t.tax));
        t.total = t.subtotal + t.tax - t.discount;
        return t;
    }
    double subtotal = 0, tax = 0;
    for (const InvoiceLineItem &line : r.lineItems) {
        double amount = line.quantity * line.unitPrice;
        if (r.taxEnabled) {
            // Inclusive prices already contain the tax, so it is taken out to keep the subtotal
            // net: 2 at 55 with 10 tax adds 100 to the subtotal and 10 to the tax.
            if (r.taxInclusive)
                amount -= line.taxAmount;
            tax += line.taxAmount;
        }
        subtotal += amount;
    }
    const DiscountAllocation a = allocateDiscount(r.requestedDiscount, subtotal, tax);
    t.subtotal = subtotal;
    t.discount = a.discount;
    t.tax = a.tax;
    t.total = a.total;
    return t;
}

InvoicePdfContent pdfContent(const InvoicePdfRequest &r)
{
    InvoicePdfContent c;
    c.settings = r.settings;
    c.businessNumberLabel = r.businessNumberLabel;
    c.currencySymbol = r.currencySymbol;
    c.clientName = r.clientName;
    c.clientAddress = r.clientAddress;
    c.clientEmail = r.clientEmail;
    c.clientBusinessNumber = r.clientBusinessNumber;
    c.number = r.number;
    c.date = r.date;
    c.lineItems = r.lineItems;
    c.taxEnabled = r.taxEnabled;
    c.taxLabel = r.taxLabel;
    c.notes = r.notes;
    c.paymentInstructions = r.paymentInstructions;
    c.totals = documentTotals(r);
    // Must come after the totals, because the link ends in the amount to pay. A blank user name
    // gives no link.
    c.paymentLink = paymentLinkFor(r.paymentLinkUserName, c.totals.total);
    c.title = r.title.value_or(r.settings.invoiceHeading);
    c.accentColour = r.accentColour;
    c.headingColour = r.headingColour;
    c.bodyTextColour = r.bodyTextColour;
    c.tableLineColour = r.tableLineColour;
    c.logo = decodeLogo(r.logoBytes);
    c.logoScale = r.logoScale;
    c.logoPosition = r.logoPosition;
    return c;
}

// Drawing happens without suspending. If the content does not fit at the smallest scale,
// renderInvoicePage throws shell::StateError, which reaches whoever awaits this task.
QCoro::Task<QByteArray> buildInvoicePdf(InvoicePdfRequest request)
{
    co_return renderInvoicePage(pdfContent(request), request.layout, request.backgroundColour,
                                request.paidStamp);
}

QCoro::Task<QByteArray> buildInvoicePdfFromRecord(InvoiceRecord record, DocumentRegion region,
                                                  bool paidStamp, std::optional<QString> title,
                                                  std::optional<InvoiceSettings> settings,
                                                  LogoDownloader downloadLogo,
                                                  QColor themePrimaryColour)
{
    const InvoiceSettings s = settings.value_or(InvoiceSettings{});
    InvoicePdfRequest r;
    // The download is awaited only when the settings name a logo and the caller supplied a
    // downloader; otherwise the logo stays unset.
    if (!s.logoFileId.isEmpty() && downloadLogo)
        r.logoBytes = co_await downloadLogo(s.logoFileId);
    r.accentColour = s.style.accentOverride.value_or(themePrimaryColour);
    r.backgroundColour = s.style.background;
    r.bodyTextColour = s.style.bodyText;
    r.headingColour = s.style.heading;
    r.tableLineColour = s.style.tableLine;
    r.logoScale = s.style.logoScale;
    r.logoPosition = s.style.logoPosition;
    r.businessNumberLabel = region.businessNumberLabel;
    r.currencySymbol = region.currencySymbol;
    r.taxLabel = region.taxName;
    r.requestedDiscount = record.discountAmount;
    r.clientAddress = record.clientAddress();
    r.clientBusinessNumber = record.clientBusinessNumber;
    r.clientEmail = record.clientEmail;
    r.clientName = record.clientName;
    r.date = record.issueDate.date();
    r.number = record.number;
    r.lineItems = record.lineItems;
    r.notes = record.notes;
    r.settings = s;
    r.taxEnabled = record.taxAmount > 0;
    r.taxInclusive = false;
    r.layout = templateFromId(record.templateId);
    r.paidStamp = paidStamp;
    r.title = title;
    // With a subtotal given, documentTotals uses the record's own figures and does not add up the
    // lines, so taxInclusive has no effect on the result.
    r.givenSubtotal = record.subtotal;
    r.givenTax = record.taxAmount;
    co_return co_await buildInvoicePdf(std::move(r));
}

// Compares two PDFs while ignoring the creation date and the file ID, which can differ between
// runs over the same content. Sizes are compared first, so stamps of unequal length count as a
// difference.
bool sameRendering(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    static const QRegularExpression stamps(
        QStringLiteral("/CreationDate \\(D:[^)]*\\)|/ID \\[ ?<[0-9A-Fa-f]*> ?<[0-9A-Fa-f]*> ?\\]"));
    // Latin-1 turns each byte into one character, so binary streams are still compared byte for
    // byte.
    auto unstamped = [](const QByteArray &pdf) {
        return QString::fromLatin1(pdf).replace(stamps, QString());
    };
    return unstamped(a) == unstamped(b);
}

} // namespace invoicing
