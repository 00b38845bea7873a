#include "invoicing/documents/DocumentTemplates.h"

#include "DocumentCanvas.h"

#include <shell/TextForms.h>

#include <shell/Errors.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QUrl>

#include <qrcode/QrCode.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace invoicing {

QString storedName(InvoiceTemplate t)
{
    switch (t) {
    case InvoiceTemplate::classic:
        return QStringLiteral("classic");
    case InvoiceTemplate::modern:
        return QStringLiteral("modern");
    case InvoiceTemplate::minimal:
        return QStringLiteral("minimal");
    case InvoiceTemplate::bold:
        return QStringLiteral("bold");
    }
    return QStringLiteral("classic");
}

InvoiceTemplate templateFromId(const QString &id)
{
    for (InvoiceTemplate t : {InvoiceTemplate::classic, InvoiceTemplate::modern,
                              InvoiceTemplate::minimal, InvoiceTemplate::bold})
        if (id == storedName(t))
            return t;
    return InvoiceTemplate::classic;
}

DiscountAllocation allocateDiscount(double requestedDiscount, double subtotal, double tax)
{
    DiscountAllocation a;
    a.discount = std::clamp(requestedDiscount, 0.0, std::max(0.0, subtotal));
    a.tax = subtotal != 0 ? tax * (subtotal - a.discount) / subtotal : 0.0;
    a.total = subtotal - a.discount + a.tax;
    return a;
}

QString moneyText(const QString &currencySymbol, double amount)
{
    return currencySymbol + shell::textforms::moneyText(amount);
}

QString quantityText(double quantity, const QString &unit)
{
    // A whole number beyond a 64-bit integer is still printed in full, never cast out of range.
    const QString number = quantity == std::trunc(quantity) && std::isfinite(quantity)
                               ? QString::number(quantity == 0 ? 0.0 : quantity, 'f', 0)
                               : shell::textforms::moneyText(quantity);
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

std::optional<QString> paymentLinkFor(const QString &userName, double total)
{
    QString name = userName.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    for (const QString &scheme : {QStringLiteral("http://"), QStringLiteral("https://")})
        if (name.startsWith(scheme)) {
            name.remove(0, scheme.size());
            break;
        }
    const QString host = QString::fromLatin1(kPaymentLinkHost) + QLatin1Char('/');
    if (name.startsWith(QStringLiteral("www.") + host, Qt::CaseInsensitive))
        name.remove(0, 4 + host.size());
    else if (name.startsWith(host, Qt::CaseInsensitive))
        name.remove(0, host.size());
    if (name.startsWith(QLatin1Char('@')))
        name.remove(0, 1);
    name.remove(QLatin1Char('/'));
    if (name.isEmpty())
        return std::nullopt;
    // The name is user text inside a URL path: encode it so that it cannot change the link.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(name));
    return QStringLiteral("https://") + QString::fromLatin1(kPaymentLinkHost) +
           QLatin1Char('/') + encoded + QLatin1Char('/') + shell::textforms::moneyText(total);
}

QColor lightTint(const QColor &colour)
{
    auto tint = [](double c) { return c + (1.0 - c) * 0.85; };
    return QColor::fromRgbF(float(tint(colour.redF())), float(tint(colour.greenF())),
                            float(tint(colour.blueF())), 1.0f);
}

namespace {

using pagedraw::bottomSpace;
using pagedraw::Canvas;
using pagedraw::drawPaidStamp;
using pagedraw::kBleed;
using pagedraw::kPageHeight;
using pagedraw::kPageWidth;
using pagedraw::layoutPage;


// The scale at which the page fits: long documents are set smaller rather than cut off.
double fittingScale(QPaintDevice *metrics, const InvoicePdfContent &content,
                    InvoiceTemplate layout)
{
    const double bottom = kPageHeight - bottomSpace(layout);
    constexpr double kMinScale = 0.6; // 6 pt body text: the smallest that stays legible
    double scale = 1.0;
    for (;;) {
        Canvas measure(nullptr, metrics);
        if (layoutPage(measure, content, layout, scale) <= bottom)
            return scale;
        if (scale <= kMinScale + 1e-9)
            throw shell::StateError(QStringLiteral(
                "This document has too many lines to fit on one page. Remove some lines or "
                "shorten their descriptions, then try again."));
        scale = std::max(kMinScale, scale * 0.9);
    }
}

void paintAtScale(QPainter &painter, const InvoicePdfContent &content, InvoiceTemplate layout,
                  const QColor &background, bool paidStamp, double scale)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Past every edge: the PDF page box is the A4 size rounded to whole points (842 high), and a
    // fill that stops at the exact 841.89 leaves a strip of the paper's own white at the bottom.
    // The page clips what lies beyond.
    painter.fillRect(QRectF(-kBleed, -kBleed, kPageWidth + 2 * kBleed, kPageHeight + 2 * kBleed),
                     background);
    Canvas canvas(&painter, painter.device());
    layoutPage(canvas, content, layout, scale);
    if (paidStamp)
        drawPaidStamp(painter, layout);
}

} // namespace

void paintInvoicePage(QPainter &painter, const InvoicePdfContent &content, InvoiceTemplate layout,
                      const QColor &background, bool paidStamp)
{
    paintAtScale(painter, content, layout, background, paidStamp,
                 fittingScale(painter.device(), content, layout));
}

QByteArray renderInvoicePage(const InvoicePdfContent &content, InvoiceTemplate layout,
                             const QColor &background, bool paidStamp)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    writer.setTitle(QString());
    writer.setCreator(QStringLiteral("Brindlecourt"));
    // Measure first, so a document that cannot fit fails before anything is written.
    const double scale = fittingScale(&writer, content, layout);
    QPainter painter(&writer);
    paintAtScale(painter, content, layout, background, paidStamp, scale);
    painter.end();
    return bytes;
}

QImage renderInvoicePageImage(const InvoicePdfContent &content, InvoiceTemplate layout,
                              const QColor &background, bool paidStamp, double pixelsPerPoint)
{
    QImage image(int(std::ceil(kPageWidth * pixelsPerPoint)),
                 int(std::ceil(kPageHeight * pixelsPerPoint)), QImage::Format_ARGB32_Premultiplied);
    // Fonts measure in points at 72 dots per inch, as on the PDF page.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(background);
    QPainter painter(&image);
    painter.scale(pixelsPerPoint, pixelsPerPoint);
    paintInvoicePage(painter, content, layout, background, paidStamp);
    painter.end();
    return image;
}

} // namespace invoicing
