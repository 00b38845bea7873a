/*
 * Prints a finished PDF by the route the user picks: the Wi-Fi print screen or the system's print
 * dialog. The bytes are passed along as they are, without rendering the document again.
 */
#include "invoicing/documents/InvoicePrinting.h"

#include <shell/platform/Printing.h>

namespace invoicing {

QCoro::Task<void> printGeneratedPdf(PrintContext context, QByteArray pdf, QString documentName)
{
    if (!context.screen)
        co_return;
    auto choose = context.chooseRoute;
    const std::optional<devices::PrintRoute> route = co_await choose(context.screen);
    // The screen is tested again because it may have gone while the chooser was open. No chosen
    // route means nothing is printed.
    if (!context.screen || !route)
        co_return;
    if (*route == devices::PrintRoute::wifi)
        (void)co_await openWifiPrintScreen(context, pdf, documentName);
    else
        co_await printWithSystemDialog(pdf, documentName);
}

QCoro::Task<std::optional<bool>> openWifiPrintScreen(PrintContext context, QByteArray pdf,
                                                     QString documentName)
{
    wifidevices::PageNavigation navigation{context.pages.push, context.pages.pop};
    auto opening = wifidevices::WifiPrintLauncher::shared().openWifiPrintScreen(
        std::move(navigation), std::move(pdf), std::move(documentName), context.wifiPrint);
    std::optional<bool> answer = co_await std::move(opening);
    co_return answer;
}

QCoro::Task<void> printWithSystemDialog(QByteArray pdf, QString documentName)
{
    // The platform lays out A4 with 2 cm margins and is handed the finished bytes unchanged.
    const wifidevices::PdfLayoutCallback layout = wifidevices::pdfBytesLayoutCallback(std::move(pdf));
    // A4 in points, 210 by 297 mm at 72 points to the inch.
    const QSizeF a4(595.28, 841.89);
    (void)co_await shell::Printing::printPdf(layout(a4), std::move(documentName));
}

} // namespace invoicing
