#pragma once

#include "invoicing/records/InvoiceRecord.h"
#include "invoicing/settings/InvoiceSettings.h"

#include <shell/TextForms.h>

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QImage>
#include <QPainter>
#include <QString>

#include <optional>
#include <vector>

namespace invoicing {

enum class InvoiceTemplate { classic, modern, minimal, bold };
QString storedName(InvoiceTemplate t);
// Exact, case-sensitive; anything else (the empty id too) is classic.
InvoiceTemplate templateFromId(const QString &id);

// The amounts a document shows.
struct DocumentTotals
{
    double discount = 0;
    double subtotal = 0;
    double tax = 0;
    double total = 0;
};

struct DiscountAllocation
{
    double discount = 0;
    double tax = 0;
    double total = 0;
};

// Clamps the discount to 0..subtotal and scales the tax by the share the discount leaves.
DiscountAllocation allocateDiscount(double requestedDiscount, double subtotal, double tax);

// dd/MM/yyyy from the date's own fields (the shell's one form).
using shell::textforms::formatDateDmy;
// Symbol, then the amount with two decimals and no grouping ("$1234.50", "$-3.00").
QString moneyText(const QString &currencySymbol, double amount);
// "20", "1.50", "20 bales".
QString quantityText(double quantity, const QString &unit);
// The pay-online link for a personal payment page, or none without a user name.
std::optional<QString> paymentLinkFor(const QString &userName, double total);
// Each channel 85 % of the way to full intensity, opaque.
QColor lightTint(const QColor &colour);

// The host of the personal payment pages that pay-online links point at.
inline constexpr const char *kPaymentLinkHost = "paypal.me";

// Everything one page shows.
struct InvoicePdfContent
{
    InvoiceSettings settings;
    QString businessNumberLabel;
    QString currencySymbol = QStringLiteral("$");
    QString clientName;
    QString clientAddress;
    QString clientEmail;
    QString clientBusinessNumber;
    QString number;
    QDate date;
    std::vector<InvoiceLineItem> lineItems;
    bool taxEnabled = false;
    QString taxLabel;
    QString notes;
    QString paymentInstructions;
    std::optional<QString> paymentLink;
    DocumentTotals totals;
    QString title;
    QColor accentColour;
    QColor headingColour;
    QColor bodyTextColour;
    QColor tableLineColour;
    std::optional<QImage> logo;
    double logoScale = 1.0;
    LogoPosition logoPosition = LogoPosition::left;
};

// Lays out one A4 page and gives the PDF bytes. Lines that do not fit at the normal size are
// set smaller; a document that cannot fit even then fails with a state error (nothing is lost
// silently).
QByteArray renderInvoicePage(const InvoicePdfContent &content, InvoiceTemplate layout,
                             const QColor &background, bool paidStamp);

// The same page painted onto any device whose coordinates are points (72 per inch).
void paintInvoicePage(QPainter &painter, const InvoicePdfContent &content, InvoiceTemplate layout,
                      const QColor &background, bool paidStamp);

// The page as an image for on-screen previews, pixelsPerPoint pixels per point.
QImage renderInvoicePageImage(const InvoicePdfContent &content, InvoiceTemplate layout,
                              const QColor &background, bool paidStamp, double pixelsPerPoint = 1.0);

} // namespace invoicing
