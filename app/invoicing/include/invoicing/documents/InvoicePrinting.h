#pragma once

// Printing a generated PDF: the route chooser, then the system print dialog or the direct
// Wi-Fi print screen.

#include "invoicing/PageStack.h"

#include <devices/PrintOptionsSheet.h>
#include <wifidevices/WifiPrintScreen.h>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace invoicing {

struct PrintContext
{
    QPointer<QWidget> screen; // the screen printing; nothing is printed once it is gone
    PageStack pages;
    // The chooser; tests and pictures answer it themselves.
    std::function<QCoro::Task<std::optional<devices::PrintRoute>>(QWidget *)> chooseRoute =
        &devices::PrintOptionsSheet::ask;
    // The Wi-Fi print screen's settings (tests keep its search off the network).
    wifidevices::WifiPrintScreenOptions wifiPrint;
};

// The chooser, then the chosen route. Dismissed, or the screen gone: nothing is printed.
// Failures of the print platform and of the Wi-Fi screen reach the caller.
QCoro::Task<void> printGeneratedPdf(PrintContext context, QByteArray pdf, QString documentName);

// The direct Wi-Fi print screen as a full page, through the app's one WifiPrintLauncher; its
// answer (true: a printer took the job).
QCoro::Task<std::optional<bool>> openWifiPrintScreen(PrintContext context, QByteArray pdf,
                                                     QString documentName);

// The system print dialog under the document name; its layout callback hands back the bytes
// unchanged (pdfBytesLayoutCallback), the document being laid out already.
QCoro::Task<void> printWithSystemDialog(QByteArray pdf, QString documentName);

} // namespace invoicing
