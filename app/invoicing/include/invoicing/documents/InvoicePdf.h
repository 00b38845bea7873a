#pragma once

#include "invoicing/documents/DocumentTemplates.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace invoicing {

// What a quote, invoice or customer receipt is generated from.
struct InvoicePdfRequest
{
    QColor accentColour;
    QColor backgroundColour = QColor(0xFF, 0xFF, 0xFF);
    QColor bodyTextColour = QColor(0x33, 0x33, 0x33);
    QString businessNumberLabel;
    QString currencySymbol = QStringLiteral("$");
    double requestedDiscount = 0;
    double logoScale = 1.0;
    QString clientAddress;
    QString clientBusinessNumber;
    QString clientEmail;
    QString clientName;
    QDate date;
    QColor headingColour = QColor(0x1A, 0x1A, 0x1A);
    QString number;
    std::vector<InvoiceLineItem> lineItems;
    std::optional<QByteArray> logoBytes;
    LogoPosition logoPosition = LogoPosition::left;
    QString notes;
    QString paymentInstructions;
    QString paymentLinkUserName;
    InvoiceSettings settings;
    QColor tableLineColour = QColor(0xBF, 0xBF, 0xBF);
    bool taxEnabled = false;
    bool taxInclusive = false;
    QString taxLabel;
    InvoiceTemplate layout = InvoiceTemplate::classic;

    bool paidStamp = false;
    // Stored totals (a receipt or a converted quote); given together or not at all.
    std::optional<double> givenSubtotal;
    std::optional<double> givenTax;
    // The heading; the settings' invoice heading when none.
    std::optional<QString> title;
};

// The totals a request shows: from the lines, or the stored ones with the discount clamped.
DocumentTotals documentTotals(const InvoicePdfRequest &request);

// The content of the page a request gives (totals, link, decoded logo, title).
InvoicePdfContent pdfContent(const InvoicePdfRequest &request);

// The logo as the documents decode it (EXIF orientation applied); none when the bytes are no
// image this program can read, with the decoder's reason in errorText.
std::optional<QImage> decodeLogoImage(const QByteArray &bytes, QString *errorText = nullptr);

// One A4 page as PDF bytes.
QCoro::Task<QByteArray> buildInvoicePdf(InvoicePdfRequest request);

// Whether two generated PDFs are the same document: equal but for what the PDF writer stamps
// into every file it writes (the moment of writing and a random document id).
bool sameRendering(const QByteArray &a, const QByteArray &b);

// The regional settings a stored document is printed with.
struct DocumentRegion
{
    QString businessNumberLabel;
    QString currencySymbol = QStringLiteral("$");
    QString taxName;
};

// Where a stored document's logo comes from (the Drive download of the logo file).
using LogoDownloader = std::function<QCoro::Task<QByteArray>(QString fileId)>;

// A stored record as a document. With no settings the defaults apply; a logo download that
// fails fails the whole document.
QCoro::Task<QByteArray> buildInvoicePdfFromRecord(InvoiceRecord record, DocumentRegion region,
                                                  bool paidStamp, std::optional<QString> title,
                                                  std::optional<InvoiceSettings> settings,
                                                  LogoDownloader downloadLogo,
                                                  QColor themePrimaryColour);

} // namespace invoicing
